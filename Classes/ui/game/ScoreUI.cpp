/*
 * Floats score numbers over the board by recycling labels: a score is added to the level total, an
 * idle label is taken from the pool or a new one built, and it is placed, given its font and
 * digits, and run with a clone of the shared timeline. When that clone reports "finish", the label
 * goes back to the pool. The constructor loads the layout bytes first, because onInitView and
 * addScoreNode build nothing without them.
 */
#include "ui/game/ScoreUI.h"

#include <algorithm>
#include <cstdio>

#include "data/GameData.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Random.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kLabelText = "root/txt";
constexpr float kSpacing = -2.f;

// Walks down one child name per slash: for "root/txt" the slash is at 4, so "root" is looked up
// first and then, from position 5, "txt" under it. A missing child ends the loop and gives null.
eng::Node* findPath(eng::Node* from, const std::string& path) {
    size_t pos = 0;
    while (from) {
        const size_t slash = path.find('/', pos);
        from = from->getChildByName(
            path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos));
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    return from;
}

}  // namespace

ScoreUI* ScoreUI::create() {
    return eng::createAutoreleased<ScoreUI>();
}

ScoreUI::ScoreUI() {
    setClassName("ScoreUI");
    UtilsDelegate::getInstance()->crashlyticsLog("ScoreUI");
    collect_data(kScoreCsb, scoreCsbData);
    // Parsed once: a big clear floats dozens of scores in one frame.
    scoreTimeline =
        scoreCsbData.isNull() ? nullptr : eng::LayoutLoader::createTimeline(scoreCsbData, kScoreCsb);
    if (scoreTimeline) scoreTimeline->retain();
}

ScoreUI::~ScoreUI() {
    if (scoreTimeline) scoreTimeline->release();
    UtilsDelegate::getInstance()->crashlyticsLog("~ScoreUI");
}

std::string ScoreUI::getFntPath(int fontIndex) {
    char path[64];
    // An index outside 0 to 7 falls back to font 0, so 8 and -1 both give the score0 folder.
    std::snprintf(path, sizeof(path), "res/game/img/fnt/score%d/",
                  (fontIndex >= 0 && fontIndex < 8) ? fontIndex : 0);
    return path;
}

void ScoreUI::onInitView() {
    BaseView::onInitView();
    if (scoreCsbData.isNull()) return;
    for (int i = 0; i < kPoolSize; ++i)
        if (eng::Node* label = addScoreNode()) push(label);
}

eng::Node* ScoreUI::addScoreNode() {
    if (scoreCsbData.isNull()) return nullptr;
    eng::Node* label = eng::LayoutLoader::createNode(scoreCsbData, kScoreCsb);
    addChild(label);
    if (eng::Node* txt = findPath(label, kLabelText)) convertToSpriteText(txt, getFntPath(0), "0", kSpacing);
    return label;
}

eng::Node* ScoreUI::pop() {
    if (scorePool.empty()) return nullptr;
    eng::Node* label = scorePool.back();
    scorePool.pop_back();
    label->setVisible(true);
    return label;
}

void ScoreUI::push(eng::Node* node) {
    if (!node) return;
    node->setVisible(false);
    node->stopAllActions();
    // A label that is already idle is not added twice, or two later pops would hand the same label
    // to two scores.
    if (std::find(scorePool.begin(), scorePool.end(), node) == scorePool.end()) scorePool.push_back(node);
}

void ScoreUI::playAddScoreAnim(eng::Node* ball, int score, int fontIndex, bool drop) {
    if (!ball || !ball->isRunning() || !ball->getParent()) return;
    eng::Vec2 at = convertToNodeSpace(ball->getParent()->convertToWorldSpace(ball->getPosition()));
    if (drop) {
        // Drops spread further sideways the more of them are in flight.
        const int k = GameData::getInstance(false)->getDropAddScoreAnimNum() * 10;
        // With a count of 5, k is 50 and the sideways distance lies between 130 and 180; from 19
        // on, the cap of 190 holds it to 320 at most.
        float dx = static_cast<float>(eng::Random::random_int(130, 130 + std::min(k, 190)));
        if (eng::Random::random_0_1() == 0) dx = -dx;
        const float dy = static_cast<float>(eng::Random::random_int(20, 100));
        at += eng::Vec2(dx, dy);
    }
    playAddScoreAnim(at, score, fontIndex);
}

void ScoreUI::playAddScoreAnim(const eng::Vec2& position, int score, int fontIndex) {
    // The score counts whether or not a label can be shown: a broken score layout costs the look,
    // never the player's stars.
    const LevelData* level = GameData::getInstance(false)->getLevelData();
    if (!(level && level->targetType == LEVEL_TARGET_COINS)) GameHub::get()->addScore(score);
    eng::Node* label = pop();
    // With the pool empty a new label is built; it is pushed once its animation finishes, so the
    // pool can grow past kPoolSize.
    if (!label) label = addScoreNode();
    if (!label) return;
    label->setVisible(true);
    label->setPosition(position);
    if (auto* text = dynamic_cast<SpriteText*>(findPath(label, kLabelText))) {
        text->setFontName(getFntPath(fontIndex));
        text->setString(std::to_string(score));
    }
    eng::Timeline* timeline = scoreTimeline ? scoreTimeline->clone() : nullptr;
    if (!timeline) {
        push(label);
        return;
    }
    timeline->setFrameEventCallFunc([this, label](const std::string& event) {
        if (event != "finish") return;
        push(label);
        GameData* data = GameData::getInstance(false);
        // Raising the count to at least 2 first keeps the result at 1 or more: 5 becomes 4, while
        // 1 and 0 both give 1.
        data->setDropAddScoreAnimNum(std::max(data->getDropAddScoreAnimNum(), 2) - 1);
    });
    label->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
}
