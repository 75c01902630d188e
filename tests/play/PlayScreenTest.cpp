/*
 * Drives the floating score labels, the skip button and the whole play screen through the
 * fixture's running scene, frame by frame. The tests set a level first, then build a view, and
 * read the results from the GameMgr and GameData singletons, which the views write to as they run.
 * Button presses and booster choices travel as notifications: a test posts or triggers one and
 * checks the answer with countOf or on the nodes. A test that builds a GameView removes it from
 * the scene itself and leaves board_ null for the fixture's tear-down.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/platform/Random.h"
#include "engine/ui/Widget.h"
#include "tests/play/PlayFixture.h"
#include "ui/base/CsbNode.h"
#include "ui/game/GameView.h"
#include "ui/game/ScoreUI.h"
#include "ui/game/SkipUI.h"
#include "ui/game/TopView.h"

// The play screen around the board: floating scores, the skip button and the screen's own rules.
namespace {

// Sets a level without startLevel, so there is no board or shooter unless a test builds one.
class PlayScreen : public PlayFixture {
protected:
    // GameData is handed the address of the fixture's level_, so a second call changes the level
    // in place. TearDown hands it null before level_ goes away.
    void useLevel(int target) {
        level_ = LevelData();
        level_.id = 1;
        level_.targetType = target;
        level_.map = {{kindword::colorBall(1), kindword::colorBall(2)}};
        GameData::getInstance()->setLevelData(&level_);
    }
    ScoreUI* makeScores() {
        ScoreUI* scores = ScoreUI::create();
        scene()->addChild(scores);
        return scores;
    }
    eng::Node* makeBall(const eng::Vec2& at) {
        eng::Node* ball = eng::Node::create();
        ball->setPosition(at);
        scene()->addChild(ball);
        return ball;
    }
    // A finished label is expected to be hidden, so visibility tells which scores are in flight.
    // The result keeps the order of getChildren, which the drop test relies on when it takes
    // back() as the newest.
    std::vector<eng::Node*> shownLabels(ScoreUI* scores) {
        std::vector<eng::Node*> shown;
        for (eng::Node* child : scores->getChildren())
            if (child->isVisible()) shown.push_back(child);
        return shown;
    }
};

TEST_F(PlayScreen, ScoresBeyondThePoolGetNewLabelsThatJoinThePool) {
    useLevel(0);
    ScoreUI* scores = makeScores();
    EXPECT_EQ(scores->getIdleCount(), 50u);
    // No frame is stepped between the calls, so no label finishes early: the first 50 empty the
    // pool and the last 10 need new labels.
    for (int i = 0; i < 60; ++i) scores->playAddScoreAnim(eng::Vec2(0.f, 0.f), 10, i % 8);
    EXPECT_EQ(scores->getIdleCount(), 0u);
    EXPECT_EQ(shownLabels(scores).size(), 60u);
    stepFrames(60);  // every label reports "finish"
    EXPECT_EQ(scores->getIdleCount(), 60u);
    EXPECT_TRUE(shownLabels(scores).empty());
}

TEST_F(PlayScreen, EveryScoreCountsExceptOnACoinLevel) {
    // The scores of 20 and 30 add up to 50 for target 0 and to nothing for target 3, the coin
    // level. The second pass expects 0 right after the first reached 50, so a score must not carry
    // over to the next top view.
    for (int target : {0, 3}) {
        useLevel(target);
        TopView* bar = TopView::create();
        scene()->addChild(bar);
        GameMgr::getInstance()->setTopView(bar);
        ScoreUI* scores = makeScores();
        scores->playAddScoreAnim(makeBall(eng::Vec2(300.f, 600.f)), 20, 1, false);
        scores->playAddScoreAnim(makeBall(eng::Vec2(300.f, 600.f)), 30, 2, true);
        EXPECT_EQ(GameMgr::getInstance()->getCurScore(), target == 3 ? 0 : 50) << target;
        GameMgr::getInstance()->setTopView(nullptr);
    }
}

TEST_F(PlayScreen, ABallOutsideTheSceneFloatsNoScore) {
    useLevel(0);
    ScoreUI* scores = makeScores();
    // A node without a parent and a null node must both leave the pool untouched at 50.
    eng::Node* loose = eng::Node::create();
    scores->playAddScoreAnim(loose, 10, 1, false);
    scores->playAddScoreAnim(nullptr, 10, 1, false);
    EXPECT_EQ(scores->getIdleCount(), 50u);
}

TEST_F(PlayScreen, DropScoresSpreadSidewaysTheMoreThereAreInFlight) {
    useLevel(0);
    ScoreUI* scores = makeScores();
    const eng::Vec2 at(360.f, 640.f);
    for (int inFlight : {0, 19, 40}) {
        // The bound grows by 10 for each score in flight and stops growing at 190: 0 gives 130, 19
        // gives 320, and 40 also gives 320. With 0 in flight both bounds meet, so the label must
        // stand exactly 130 to one side.
        const float reach = 130.f + std::min(inFlight * 10, 190);
        for (int i = 0; i < 20; ++i) {
            // Set again in each pass, because the score that finished in the pass before has
            // changed the count.
            GameData::getInstance()->setDropAddScoreAnimNum(inFlight);
            scores->playAddScoreAnim(makeBall(at), 10, 3, true);
            eng::Node* label = shownLabels(scores).back();
            // The label's position is in the space of its parent, so the ball's point is converted
            // to that space before the two are compared.
            const eng::Vec2 d = label->getPosition() - scores->convertToNodeSpace(at);
            EXPECT_GE(std::fabs(d.x), 130.f);
            EXPECT_LE(std::fabs(d.x), reach);
            EXPECT_GE(d.y, 20.f);
            EXPECT_LE(d.y, 100.f);
            // Lets the label finish and hide, so that back() in the next pass can only be the new
            // one.
            stepFrames(60);
        }
    }
    // Each finished drop score lowers the count in flight, never below 1.
    GameData::getInstance()->setDropAddScoreAnimNum(0);
    scores->playAddScoreAnim(makeBall(at), 10, 3, true);
    stepFrames(60);
    EXPECT_EQ(GameData::getInstance()->getDropAddScoreAnimNum(), 1);
}

TEST_F(PlayScreen, TheSkipButtonAsksToSkipTheWinAnimationAndHides) {
    useLevel(0);
    SkipUI* skip = SkipUI::create();
    scene()->addChild(skip);
    auto* button = dynamic_cast<eng::ui::Widget*>(skip->getCsbNode()->getSubNode("root/btn"));
    ASSERT_NE(button, nullptr);
    skip->onBtnClicked(button);
    EXPECT_EQ(countOf("noti_game_skip_win_anim"), 1);
    EXPECT_FALSE(skip->isVisible());
}

TEST_F(PlayScreen, ThePlayScreenBuildsItsViewsAndCountsOneOpenADay) {
    useLevel(0);
    // A stored day other than today makes the coming view count as the first open of the day.
    GameData::getInstance()->setCurOpenAppYDay(0);
    // Compared as a difference, since the stored count may already be above zero.
    const int daysBefore = QZUserDefault::getInstance()->getIntegerForKey("play_day_count", 0);
    GameView* view = GameView::create();
    scene()->addChild(view);
    step();
    EXPECT_NE(GameMgr::getInstance()->getTopView(), nullptr);
    EXPECT_EQ(GameMgr::getInstance()->getGameBoard(), view->getGameBoard());
    EXPECT_NE(GameMgr::getInstance()->getPropView(), nullptr);
    EXPECT_EQ(GameData::getInstance()->getFreePropBombCount(), 1);
    EXPECT_EQ(GameData::getInstance()->getFreePropLaserCount(), 1);
    EXPECT_EQ(GameData::getInstance()->getCurOpenAppYDay(), localDayNumber());
    EXPECT_EQ(QZUserDefault::getInstance()->getIntegerForKey("play_day_count", 0), daysBefore + 1);
    EXPECT_EQ(view->getBackgroundPicture(), "res/common/img/gamebg1.jpg");
    // A second level the same day is no new open.
    view->removeFromParent();
    GameView* again = GameView::create();
    scene()->addChild(again);
    EXPECT_EQ(QZUserDefault::getInstance()->getIntegerForKey("play_day_count", 0), daysBefore + 1);
    // A chosen booster darkens the screen, a cancelled one lights it again.
    eng::NotificationCenter::getInstance()->postNotification("noti_prop_bomb_sel");
    eng::NotificationCenter::getInstance()->postNotification("noti_prop_cancel");
    EXPECT_EQ(countOf("noti_game_black_mask_on"), 1);
    EXPECT_EQ(countOf("noti_game_black_mask_off"), 1);
    again->removeFromParent();
    board_ = nullptr;
}

TEST_F(PlayScreen, AChosenBoosterDarkensAroundTheBoardUntilItIsUsedOrPutBack) {
    useLevel(0);
    GameView* view = GameView::create();
    scene()->addChild(view);
    // If an assertion ends the test early, TearDown still takes the board out of the scene through
    // this pointer.
    board_ = view->getGameBoard();
    step();
    eng::Node* mask = view->getBlackMask();
    ASSERT_NE(mask, nullptr) << "the mask's picture is in the play sheet";
    EXPECT_FALSE(mask->isVisible());
    // Under the board: the balls and the shooter stay bright.
    EXPECT_LT(mask->getLocalZOrder(), 1);
    // Both searches walk the same child list, so the smaller iterator is the earlier child. A mask
    // missing from the list would give end() and fail the check.
    const auto& kids = view->getChildren();
    EXPECT_LT(std::find(kids.begin(), kids.end(), mask),
              std::find(kids.begin(), kids.end(), view->getGameBoard()));
    // The second pass also shows that a mask hidden once can be shown again.
    for (const char* done : {"noti_prop_cancel", "noti_prop_clear_finish"}) {
        eng::NotificationCenter::getInstance()->postNotification("noti_prop_laser_sel");
        stepFrames(15);
        EXPECT_TRUE(mask->isVisible());
        EXPECT_EQ(mask->getOpacity(), 128);
        eng::NotificationCenter::getInstance()->postNotification(done);
        stepFrames(15);
        EXPECT_EQ(mask->getOpacity(), 0) << done;
        EXPECT_FALSE(mask->isVisible()) << done;
    }
    view->removeFromParent();
    board_ = nullptr;
}

}  // namespace
