#include "ui/game/LaserLine.h"

#include "GameMgr.h"
#include "ui/game/TopView.h"

LaserLine* LaserLine::create() {
    auto* line = new LaserLine();
    if (!line->init()) {
        delete line;
        return nullptr;
    }
    line->autorelease();
    return line;
}

void LaserLine::setVisible(bool visible) {
    eng::Node::setVisible(visible);
    if (TopView* top = GameMgr::getInstance()->getTopView()) top->setOpacity(visible ? 128 : 255);
}

void LaserLine::setLength(float length) {
    length_ = length < 0.f ? kDefaultLength : length;
}
