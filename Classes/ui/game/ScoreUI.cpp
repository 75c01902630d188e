#include "ui/game/ScoreUI.h"

#include "GameMgr.h"
#include "data/GameData.h"
#include "engine/scene/Label.h"

ScoreUI* ScoreUI::create() {
    auto* layer = new ScoreUI();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ScoreUI::init() {
    if (!eng::Node::init()) return false;
    for (int i = 0; i < kPoolSize; ++i) {
        eng::Label* label = eng::Label::create();
        label->setVisible(false);
        addChild(label);
        pool_.push_back(label);
    }
    return true;
}

void ScoreUI::playAddScoreAnim(eng::Node* node, int score, int, bool) {
    if (!node || !node->isRunning()) return;
    const LevelData* level = GameData::getInstance(false)->getLevelData();
    const bool coinsLevel = level && level->targetType == 3;
    if (!coinsLevel) GameMgr::getInstance()->addScore(score);
}
