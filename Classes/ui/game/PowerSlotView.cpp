#include "ui/game/PowerSlotView.h"

#include "data/GameData.h"
#include "ui/base/CsbNode.h"

PowerSlotView* PowerSlotView::create() {
    auto* view = new PowerSlotView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

PowerSlotView::PowerSlotView() {
    setClassName("PowerSlotView");
}

bool PowerSlotView::isVisible() const {
    const CsbNode* layout = getCsbNode();
    return layout ? layout->isVisible() : BaseView::isVisible();
}

void PowerSlotView::setVisible(bool visible) {
    if (CsbNode* layout = getCsbNode())
        layout->setVisible(visible);
    else
        BaseView::setVisible(visible);
}

void PowerSlotView::postState() {
    postNoti("game_update_energy_state");
}

void PowerSlotView::chargeFullPower() {
    energy_ = 100.f;
    postState();
}

bool PowerSlotView::hasSwallow(float amount) {
    if (GameData::getInstance(false)->getIsGameOver() || !isVisible() || energy_ >= 100.f) return false;
    energy_ += amount;
    if (energy_ >= 100.f) postState();
    return true;
}

void PowerSlotView::showSlot() {
    GameData* data = GameData::getInstance(false);
    const int need = data->getEnergyNeedLevelId();
    if (need == -1 || data->getCurLevelId() < need) return;
    originVisible_ = true;
    setVisible(true);
    postState();
}

void PowerSlotView::hideSlot() {
    setVisible(false);
    postState();
}
