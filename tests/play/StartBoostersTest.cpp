/*
 * Runs a live shooter through level starts, revives and bonus shots, and checks its children, its
 * counts and the notifications it posts. Tests that choose boosters write the flags and level
 * number to the GameData singleton before startLevel, because the shooter takes the flags over as
 * the level starts. After that, time moves only when a test steps frames, so each wait is a
 * bounded number of frames. The helpers of the fixture read the shooter's child list and ball
 * places directly and so see leftovers that the counters would not show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameMgr.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "tests/play/PlayFixture.h"
#include "ui/base/SpriteText.h"
#include "ui/game/PropConfig.h"

// What the shooter plays at a level's start (the chosen start boosters, then the extra shots), the
// shots a revive or the +3 ball adds, and the level-2 hand.

namespace {

// Rows of 11 and 10 entries that cycle through 1 to 4, so no two neighbours within a row are
// equal.
const std::vector<std::vector<int>> kRows = {{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3},
                                             {2, 3, 4, 1, 2, 3, 4, 1, 2, 3}};

class StartBoosters : public PlayFixture {
protected:
    // The base fixture comes first. Level 30 is only a starting value: a test that needs another
    // level sets it again before startLevel.
    void SetUp() override {
        PlayFixture::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game/plist/energycontainer.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game/plist/energyblast.plist");
        GameData::getInstance()->setCurLevelId(30);  // every start booster unlocked
    }
    // Picks icons by tag alone, so it relies on the booster ids lying between kSlot and kLightBall
    // and on no other child using a tag in that range. The result keeps child order, which the row
    // test reads as left to right.
    std::vector<eng::Node*> icons() const {
        std::vector<eng::Node*> out;
        for (eng::Node* child : shooter()->getChildren())
            if (child->getTag() >= PropId::kSlot && child->getTag() <= PropId::kLightBall)
                out.push_back(child);
        return out;
    }
    // The vector can hold null for an empty place, so its size is not the number of balls.
    int balls() const {
        int n = 0;
        for (BaseBall* b : shooter()->getBallVec()) n += b != nullptr;
        return n;
    }
    // Flying pictures carrying a spark trail, and the trails left in the shooter.
    int flyingWithTrails() const {
        // Hidden children are left out. A child without a "fly_trail" gives a null cast and is not
        // counted.
        int n = 0;
        for (eng::Node* child : shooter()->getChildren())
            if (child->isVisible() &&
                dynamic_cast<eng::ParticleSystemQuad*>(child->getChildByName("fly_trail")))
                ++n;
        return n;
    }
    // Unlike flyingWithTrails, this ignores visibility, so a hidden trail that was never removed
    // still counts.
    int trails() const {
        int n = 0;
        for (eng::Node* child : shooter()->getChildren()) {
            n += dynamic_cast<eng::ParticleSystemQuad*>(child) != nullptr;
            n += dynamic_cast<eng::ParticleSystemQuad*>(child->getChildByName("fly_trail")) != nullptr;
        }
        return n;
    }
    // Compares totals only: each add needs its sub by the time of the call, and zero of both
    // passes too.
    void expectTurnHoldsMet() const {
        EXPECT_EQ(countOf("game_add_drop_ball"), countOf("game_sub_drop_ball"));
        EXPECT_EQ(countOf("game_add_clear_ball"), countOf("game_sub_clear_ball"));
    }
};

TEST_F(StartBoosters, NothingChosenIsReadyAtOnce) {
    startLevel(kRows, 20);
    EXPECT_EQ(countOf("noti_shooter_ready_finish"), 1);
    EXPECT_FALSE(shooter()->isStartPropAnimPending());
    EXPECT_TRUE(icons().empty());
    EXPECT_TRUE(waitReady(0.5f));
}

TEST_F(StartBoosters, ThreeIconsStandInARowAndEachPlaysItsStep) {
    GameData* data = GameData::getInstance();
    data->setEnergyNeedLevelId(1);
    data->setPropEnergyUseState(true);
    data->setPropLightBallUseState(true);
    data->setPropSlotUseState(true);
    startLevel(kRows, 20);
    const std::vector<eng::Node*> row = icons();
    ASSERT_EQ(row.size(), 3u);
    // The row has its own order, which differs from the order in which the flags were set above.
    const int order[] = {PropId::kEnergy, PropId::kLightBall, PropId::kSlot};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row[i]->getTag(), order[i]);
        // The three x positions are -150, 0 and 150, centred on the shooter.
        EXPECT_FLOAT_EQ(row[i]->getPositionX(), -150.f + 150.f * i);
        EXPECT_FLOAT_EQ(row[i]->getPositionY(), 350.f);
    }
    EXPECT_FALSE(shooter()->canOprate());
    // The flags are the shooter's now: a later level starts with none.
    EXPECT_FALSE(data->getPropEnergyUseState());
    // Fatal on failure, because the checks below dereference the shooter's ball.
    ASSERT_TRUE(waitReady(6.f));
    // One notification for the whole chain of three boosters, not one for each.
    EXPECT_EQ(countOf("noti_shooter_ready_finish"), 1);
    EXPECT_EQ(countOf("noti_game_add_lightball"), 1);
    // Three waiting places with the slot booster, against two in the test where the slot is
    // skipped.
    EXPECT_EQ(shooter()->getWaitBallCount(), 3);
    EXPECT_TRUE(shooter()->getExistEnergy());
    EXPECT_EQ(shooter()->getShooterBall()->getKindType(), BaseBall::KIND_ENERGY);
    EXPECT_EQ(balls(), 4);                       // three places and the energy ball
    EXPECT_EQ(shooter()->getRetainCount(), 21);  // the energy ball's own shot
    EXPECT_TRUE(icons().empty());
    expectTurnHoldsMet();
    stepFrames(60);
    EXPECT_EQ(trails(), 0) << "the icons' trails are gone with them";
}

TEST_F(StartBoosters, AStartBoosterAboveTheLevelIsSkippedAndForgotten) {
    GameData* data = GameData::getInstance();
    // Replaces the 30 from SetUp. The flag must be cleared even though the booster is not played,
    // or it would carry over into a later level.
    data->setCurLevelId(3);  // the slot opens at 21
    data->setPropSlotUseState(true);
    startLevel(kRows, 20);
    EXPECT_TRUE(icons().empty());
    EXPECT_EQ(countOf("noti_shooter_ready_finish"), 1);
    EXPECT_EQ(shooter()->getWaitBallCount(), 2);
    EXPECT_FALSE(data->getPropSlotUseState());
}

TEST_F(StartBoosters, ThreeAndFiveExtraShotsFlyInOneByOne) {
    GameData* data = GameData::getInstance();
    data->setPropAdd3UseState(true);
    data->setPropAdd5UseState(true);
    startLevel(kRows, 20);
    EXPECT_EQ(countOf("noti_shooter_ready_finish"), 0);
    EXPECT_TRUE(shooter()->isStartPropAnimPending());
    // Despite its name, most holds the count after the previous frame, so the check in the loop
    // allows a rise of at most one per frame.
    int most = 20, steps = 0, trailed = 0;
    // The cap of 600 frames ends the loop if the animation never finishes, and the count check
    // below then fails instead of the test hanging.
    while (shooter()->isStartPropAnimPending() && steps++ < 600) {
        step();
        // One shot at a time, never two in a frame.
        EXPECT_LE(shooter()->getRetainCount(), most + 1);
        most = shooter()->getRetainCount();
        trailed = std::max(trailed, flyingWithTrails());
    }
    // 20 from the level, plus 3, plus 5.
    EXPECT_EQ(shooter()->getRetainCount(), 28);
    EXPECT_EQ(countOf("noti_shooter_ready_finish"), 1);
    EXPECT_TRUE(waitReady(1.f));
    // The peak of trails seen in a single frame, so at least three shots were in the air together.
    EXPECT_GE(trailed, 3) << "the shots fly in with their trails";
    stepFrames(60);
    EXPECT_EQ(trails(), 0) << "each trail fades and goes once its shot is in";
}

TEST_F(StartBoosters, ARevivedLevelHoldsTheTurnUntilItsFiveShotsAreInAndRefillsTheRing) {
    startLevel(kRows, 20);
    ASSERT_TRUE(waitReady());
    // Dropping the count to zero also empties the ring, which gives the revive something to
    // refill.
    shooter()->setRetainCount(0);
    EXPECT_EQ(balls(), 0);
    GameData::getInstance()->setIsGameOver(true);
    clearPosts();
    eng::NotificationCenter::getInstance()->postNotification("revive_use_gold_revive");
    EXPECT_FALSE(GameData::getInstance()->getIsGameOver());
    // Stops at the first frame with a count above zero. Finding 5 there means the revive adds its
    // shots in one go, unlike the start boosters.
    for (int i = 0; i < 600 && shooter()->getRetainCount() == 0; ++i) step();
    ASSERT_EQ(shooter()->getRetainCount(), 5);
    EXPECT_EQ(countOf("game_add_clear_ball"), 1);
    EXPECT_EQ(countOf("game_sub_clear_ball"), 0);  // still held for a second
    EXPECT_EQ(balls(), 2);
    for (int i = 0; i < 2; ++i) {
        BaseBall* b = shooter()->getBallVec()[i];
        EXPECT_FLOAT_EQ(b->getScale(), ShooterView::placeScale(i));  // no scale-in
        EXPECT_EQ(b->getPosition(), ShooterView::ringPlace(2, i));
    }
    // 70 frames are about 1.17 s, enough to outlast the one-second hold.
    stepFrames(70);
    EXPECT_EQ(countOf("game_sub_clear_ball"), 1);
    EXPECT_EQ(countOf("revive_revive_finish"), 1);
    EXPECT_EQ(GameData::getInstance()->getCurGameReviveCnt(), 1);
}

TEST_F(StartBoosters, ThePlusThreeBallMeetsTheBoardsDropHold) {
    startLevel(kRows, 20);
    ASSERT_TRUE(waitReady());
    clearPosts();
    // The test posts this add itself, in place of the board, so the totals at the end can match
    // only if a sub answers it.
    eng::NotificationCenter::getInstance()->postNotification("game_add_drop_ball");
    eng::NotificationCenter::getInstance()->postNotification("add_3_ball");
    stepFrames(120);
    EXPECT_EQ(shooter()->getRetainCount(), 23);
    expectTurnHoldsMet();
}

TEST_F(StartBoosters, LevelTwoShowsTheHandOnceAndTheFirstTouchTakesItAwayAndStillAims) {
    GameData::getInstance()->setCurLevelId(2);
    startLevel(kRows, 20);
    ASSERT_NE(shooter()->getTipHand(), nullptr);
    ASSERT_TRUE(waitReady());
    // One touch must do both jobs: remove the hand and begin the aim.
    touchDown(0, aimPoint(1.3f));
    EXPECT_EQ(shooter()->getTipHand(), nullptr);
    EXPECT_TRUE(shooter()->isTouchHolding());
    touchUp(0, aimPoint(0.05f));
    // Posted again by hand to show that a later ready signal does not bring the hand back.
    eng::NotificationCenter::getInstance()->postNotification("noti_shooter_ready_finish");
    EXPECT_EQ(shooter()->getTipHand(), nullptr);
}

}  // namespace
