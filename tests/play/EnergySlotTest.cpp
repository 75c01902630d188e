/*
 * Plays the energy slot inside a real level built by PlayFixture and checks it frame by frame.
 * Energy passes through two stages: hasSwallow commits an amount at once, and addArrivedCharge or
 * a landing dot later pours it into the drawn fill. Tests therefore commit first, let the energy
 * arrive, then step frames. Holds on the turn are checked by counting posted notifications, which
 * is why many tests clear the posts once the level has started. The last suite reuses the same
 * fixture for the button that depends on the slot's state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"
#include "tests/play/PlayFixture.h"
#include "ui/base/CsbNode.h"
#include "ui/game/PowerSlotView.h"

// The energy slot beside the shooter: what it takes, how its fill pours in, the energy ball it hands
// the shooter when full, and the ring ball a tap feeds it.

namespace {

// Neighbours in a row always differ in colour, so neither row starts with a run of one colour.
const std::vector<std::vector<int>> kRows = {{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3},
                                             {2, 3, 4, 1, 2, 3, 4, 1, 2, 3}};

class EnergySlot : public PlayFixture {
protected:
    // Both settings have to be in place before startLevel. A test that wants a level without the
    // slot overrides the id after this.
    void SetUp() override {
        PlayFixture::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game/plist/energycontainer.plist");
        GameData::getInstance()->setEnergyNeedLevelId(1);
    }
    // Looked up afresh on each call. It is null before a board exists or when the board's view is
    // of another type, so tests use it only after startLevel.
    PowerSlotView* slot() const {
        return board_ ? dynamic_cast<PowerSlotView*>(board_->getPowerSlotView()) : nullptr;
    }
    int count(const std::string& name) const { return countOf(name); }
    // Sends a real touch at the slot's own origin, so the hit test and touch routing are covered
    // too; calling onSlotTapped directly skips them.
    void tapSlot() {
        const eng::Vec2 at = slot()->convertToWorldSpace(eng::Vec2(0.f, 0.f));
        touchDown(1, at);
        touchUp(1, at);
    }
    // Every hold on the turn the slot or the shooter raised has been let go.
    void expectTurnHoldsMet() const {
        // Compares totals since the last clearPosts, so clear only while nothing is held: a hold
        // raised before the clear and released after it would unbalance the counts.
        EXPECT_EQ(count("game_add_drop_ball"), count("game_sub_drop_ball"));
        EXPECT_EQ(count("game_add_clear_ball"), count("game_sub_clear_ball"));
    }
};

// --- what the slot commits ---------------------------------------------------------------------------

struct CommitCase {
    const char* name;
    std::vector<float> amounts;
    // The plain sum, not clamped to 100: 90 + 18 stays 108.
    float committed;
    bool full;
};

class EnergyCommit : public EnergySlot, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(EnergyCommit, AddsUpAndCountsFullFromAHundred) {
    const CommitCase c = GetParam();
    startLevel(kRows, 20);
    ASSERT_NE(slot(), nullptr);
    // Even an amount that overshoots is accepted, because only a slot already full before the call
    // refuses: at 99 the 2 still goes in and makes 101.
    for (float a : c.amounts) EXPECT_TRUE(slot()->hasSwallow(a));
    EXPECT_FLOAT_EQ(slot()->getEnergy(), c.committed);
    EXPECT_EQ(slot()->fill(), c.full);
    // The shooter has to know at commit time, before anything is drawn, that an energy ball is
    // coming.
    EXPECT_EQ(shooter()->getWaitInsertEnergy(), c.full);
    // Committed energy is not drawn until it arrives.
    EXPECT_FLOAT_EQ(slot()->getShownEnergy(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(Table, EnergyCommit,
                         ::testing::Values(CommitCase{"OneClear", {1.f}, 1.f, false},
                                           CommitCase{"JustShort", {50.f, 49.f}, 99.f, false},
                                           CommitCase{"ExactlyFull", {82.f, 18.f}, 100.f, true},
                                           CommitCase{"DropPastFull", {99.f, 2.f}, 101.f, true},
                                           CommitCase{"FedBallPastFull", {90.f, 18.f}, 108.f, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(EnergySlot, RefusesEnergyWhenFullHiddenOrTheLevelIsOver) {
    startLevel(kRows, 20);
    ASSERT_TRUE(slot()->hasSwallow(100.f));
    EXPECT_FALSE(slot()->hasSwallow(1.f));  // full
    EXPECT_FLOAT_EQ(slot()->getEnergy(), 100.f);
    // Empties the slot, so being full cannot be the reason for the next refusal.
    slot()->onAddEngeryBallFinish();
    GameData::getInstance()->setIsGameOver(true);
    EXPECT_FALSE(slot()->hasSwallow(1.f));
    // Lowered again so the last refusal does not rest on it; GameData is a shared singleton.
    GameData::getInstance()->setIsGameOver(false);
    slot()->hideSlot();
    stepFrames(20);  // the container shrinks away
    EXPECT_FALSE(slot()->hasSwallow(1.f));
    EXPECT_FLOAT_EQ(slot()->getEnergy(), 0.f);
}

TEST_F(EnergySlot, ALevelWithoutAnEnergyLevelNeverShowsTheSlot) {
    // Replaces the id from SetUp, and must come before startLevel.
    GameData::getInstance()->setEnergyNeedLevelId(-1);
    startLevel(kRows, 20);
    EXPECT_FALSE(slot()->isVisible());
    EXPECT_FALSE(slot()->hasSwallow(18.f));
}

// --- the pour -----------------------------------------------------------------------------------------

TEST_F(EnergySlot, ArrivedEnergyPoursTwoAFrameAndHoldsTheTurnMeanwhile) {
    startLevel(kRows, 20);
    clearPosts();
    ASSERT_TRUE(slot()->hasSwallow(5.f));
    // Only what has arrived is poured; the commit above changes the total but draws nothing.
    slot()->addArrivedCharge(5.f);
    EXPECT_TRUE(slot()->isCharging());
    EXPECT_EQ(count("game_add_drop_ball"), 1);
    stepFrames(1);
    EXPECT_FLOAT_EQ(slot()->getShownEnergy(), 2.f);
    stepFrames(2);
    EXPECT_FLOAT_EQ(slot()->getShownEnergy(), 5.f);  // 2, 2, then the last 1
    // The fill is complete after three frames; the extra ones let the charging state end and the
    // hold be released.
    stepFrames(2);
    EXPECT_FALSE(slot()->isCharging());
    EXPECT_FLOAT_EQ(slot()->getPendingCharge(), 0.f);
    expectTurnHoldsMet();
}

TEST_F(EnergySlot, AClearedBallsDotFliesInAndPoursItsWorth) {
    startLevel(kRows, 20);
    clearPosts();
    BaseBall* ball = board_->getBall(0, 0);
    ASSERT_NE(ball, nullptr);
    // The dot carries energy to the drawing only, so its worth is committed separately beforehand.
    ASSERT_TRUE(slot()->hasSwallow(10.f));
    slot()->swallowClearDot(ball, true);
    EXPECT_EQ(slot()->getDotsInFlight(), 1);
    stepFrames(120);
    EXPECT_EQ(slot()->getDotsInFlight(), 0);
    EXPECT_FLOAT_EQ(slot()->getShownEnergy(), 10.f);
    expectTurnHoldsMet();
}

// --- full: the energy ball -------------------------------------------------------------------------

TEST_F(EnergySlot, AFullSlotHandsTheShooterAnEnergyBallWithOneMoreShot) {
    ShooterView* s = startLevel(kRows, 20);
    clearPosts();
    ASSERT_TRUE(slot()->hasSwallow(99.f));
    ASSERT_TRUE(slot()->hasSwallow(2.f));
    slot()->addArrivedCharge(101.f);
    // 49 frames at 2 each draw 98; the 50th reaches 100 with 1 of the 101 left over.
    stepFrames(49);
    EXPECT_FLOAT_EQ(slot()->getShownEnergy(), 98.f);
    stepFrames(1);
    EXPECT_FLOAT_EQ(slot()->getShownEnergy(), 100.f);  // clamped, the extra 1 dropped
    EXPECT_TRUE(slot()->getAddEnergyBalling());
    EXPECT_FALSE(s->canOprate());
    stepFrames(120);
    const auto ring = s->getBallVec();
    // The energy ball goes in at the front, ahead of the two balls already in the ring.
    ASSERT_EQ(ring.size(), 3u);
    ASSERT_NE(ring[0], nullptr);
    EXPECT_EQ(ring[0]->getKindType(), BaseBall::KIND_ENERGY);
    EXPECT_EQ(s->getShooterBall(), ring[0]);
    EXPECT_TRUE(s->getExistEnergy());
    EXPECT_FALSE(s->getWaitInsertEnergy());
    // The 20 shots of the level plus the one the energy ball brings.
    EXPECT_EQ(s->getRetainCount(), 21);
    // The slot starts empty and stays hidden until the energy ball is fired.
    EXPECT_FALSE(slot()->isVisible());
    EXPECT_FLOAT_EQ(slot()->getEnergy(), 0.f);
    EXPECT_FLOAT_EQ(slot()->getShownEnergy(), 0.f);
    EXPECT_FALSE(slot()->getAddEnergyBalling());
    EXPECT_TRUE(waitReady(2.f));
    expectTurnHoldsMet();
}

TEST_F(EnergySlot, AnAdFilledSlotPlaysTheSameEnergyBall) {
    ShooterView* s = startLevel(kRows, 20);
    clearPosts();
    // Fills the slot without any hasSwallow call, yet the hand-over must run the same way.
    slot()->chargeFullPower();
    EXPECT_TRUE(slot()->fill());
    stepFrames(120);
    ASSERT_FALSE(s->getBallVec().empty());
    EXPECT_EQ(s->getBallVec()[0]->getKindType(), BaseBall::KIND_ENERGY);
    EXPECT_EQ(s->getRetainCount(), 21);
    expectTurnHoldsMet();
}

// --- feeding it the ring ball ------------------------------------------------------------------------

TEST_F(EnergySlot, ATapFeedsTheCurrentBallWorthEighteen) {
    ShooterView* s = startLevel(kRows, 20);
    ASSERT_TRUE(waitReady());
    clearPosts();
    BaseBall* fed = s->getShooterBall();
    // Committed but never made to arrive, so afterwards 70 + 18 = 88 is committed while only the
    // fed ball's 18 is drawn.
    ASSERT_TRUE(slot()->hasSwallow(70.f));
    tapSlot();
    EXPECT_EQ(count("slot_request_shooter_ball"), 1);
    EXPECT_EQ(count("slot_swallow_shooter_ball"), 1);
    EXPECT_FLOAT_EQ(slot()->getEnergy(), 88.f);
    EXPECT_EQ(s->getRetainCount(), 19);
    EXPECT_NE(s->getShooterBall(), fed);
    stepFrames(120);
    EXPECT_FLOAT_EQ(slot()->getShownEnergy(), 18.f);
    EXPECT_TRUE(waitReady());
    EXPECT_EQ(s->getBallVec().size(), 2u);  // the turn ended and the ring was topped up
    expectTurnHoldsMet();
}

TEST_F(EnergySlot, ATapWhileAimingOrTurningDoesNothing) {
    ShooterView* s = startLevel(kRows, 20);
    ASSERT_TRUE(waitReady());
    for (ShooterView::StateType state : {ShooterView::STATE_AIM, ShooterView::STATE_SWAP}) {
        s->setShooterState(state);
        clearPosts();
        // Called directly, so the refusal comes from the shooter's state and not from a touch that
        // missed.
        slot()->onSlotTapped();
        EXPECT_EQ(count("slot_request_shooter_ball"), 0);
    }
    EXPECT_EQ(s->getRetainCount(), 20);
}

TEST_F(EnergySlot, AFeedThatFillsTheSlotStillEndsWithTheEnergyBall) {
    ShooterView* s = startLevel(kRows, 20);
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(slot()->hasSwallow(90.f));
    slot()->addArrivedCharge(90.f);
    // 90 takes 45 frames to pour, so the fill is at rest before the feed; the fed 18 then brings
    // the total to 108.
    stepFrames(60);
    clearPosts();
    slot()->onSlotTapped();
    EXPECT_TRUE(slot()->fill());
    stepFrames(240);
    const auto ring = s->getBallVec();
    ASSERT_FALSE(ring.empty());
    EXPECT_EQ(ring[0]->getKindType(), BaseBall::KIND_ENERGY);
    EXPECT_EQ(s->getRetainCount(), 20);  // one fed, one given back
    EXPECT_TRUE(waitReady());
    expectTurnHoldsMet();
}

}  // namespace

// --- the energy ad button beside the board ---------------------------------------------------------

namespace {

struct ButtonCase {
    const char* name;
    std::function<void(PowerSlotView*)> change;
    bool open;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ButtonCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class EnergyButton : public EnergySlot, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(EnergyButton, TakesTouchesOnlyWhileTheSlotShowsAndIsNotFull) {
    const ButtonCase& c = GetParam();
    startLevel(kRows, 20);
    stepFrames(30);  // the button has come in
    ASSERT_NE(board_->getEnergyButton(), nullptr) << "the button comes with the slot";
    eng::Node* button = board_->getEnergyButton()->getSubNode("btn");
    auto* widget = dynamic_cast<eng::ui::Widget*>(button);
    ASSERT_NE(widget, nullptr);
    c.change(slot());
    // Time for the button to follow the change and finish fading.
    stepFrames(20);
    EXPECT_EQ(widget->isTouchEnabled(), c.open);
    // A closed button stays faintly visible at a fifth of full opacity, 51 of 255.
    EXPECT_EQ(button->getOpacity(), c.open ? 255 : 51);
}

INSTANTIATE_TEST_SUITE_P(
    States, EnergyButton,
    ::testing::Values(ButtonCase{"Filling", [](PowerSlotView* s) { s->hasSwallow(60.f); }, true},
                      ButtonCase{"Full", [](PowerSlotView* s) { s->hasSwallow(100.f); }, false},
                      ButtonCase{"Hidden", [](PowerSlotView* s) { s->hideSlot(); }, false},
                      ButtonCase{"EmptiedAgain",
                                 [](PowerSlotView* s) {
                                     s->hasSwallow(100.f);
                                     s->onAddEngeryBallFinish();
                                     // A slot stays hidden after handing over its ball, so being
                                     // empty is not enough: it must also show before the button
                                     // opens.
                                     s->showSlot();
                                 },
                                 true}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
