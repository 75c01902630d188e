/*
 * Plays the shooter on a real board with touches and stepped frames. A touch becomes an angle, the
 * angle goes into a short history, and lifting the finger either fires along the oldest entry,
 * swaps the ring if the shooter itself was tapped, or does nothing. A shot is announced by a
 * notification, which the fixture's spy catches, and the turn comes back once the board is done
 * with the ball. A test that goes on after a shot therefore waits, mostly through waitReady,
 * before it acts again. The ring's geometry is checked apart, through static functions that need
 * no scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/Action.h"
#include "engine/platform/Director.h"
#include "tests/play/PlayFixture.h"
#include "ui/base/CsbNode.h"
#include "ui/base/SpriteText.h"
#include "ui/game/LaserLine.h"
#include "ui/game/PropView.h"

// The shooter on a real board: its ring, the swap, the touch-to-angle rule with its history, what a
// release does, and the hand-over of each turn.
namespace {

constexpr float kPi = 3.14159265358979f;

// The tests are written in degrees and the shooter works in radians: deg(60) is about 1.047.
float deg(float d) {
    return d * kPi / 180.f;
}

// --- the ring's geometry (no scene) ----------------------------------------------------------------

struct PlaceCase {
    // places is the number of balls sharing the ring, and index 0 is the front. The point is
    // relative to the ring's centre.
    int places, index;
    float x, y;
};
class RingPlaces : public ::testing::TestWithParam<PlaceCase> {};
TEST_P(RingPlaces, LieOnTheRingClockwiseFromTheFront) {
    const PlaceCase c = GetParam();
    const eng::Vec2 p = ShooterView::ringPlace(c.places, c.index);
    EXPECT_NEAR(p.x, c.x, 0.01f);
    EXPECT_NEAR(p.y, c.y, 0.01f);
}
// The ring's radius is 60. With three places 120 degrees apart, index 1 lies at 60 * cos(30) =
// 51.96 and -60 * sin(30) = -30. Two balls use the first two of these three places and leave the
// left one empty; four balls stand 90 degrees apart.
INSTANTIATE_TEST_SUITE_P(TwoThreeFour, RingPlaces,
                         ::testing::Values(PlaceCase{2, 0, 0, 60}, PlaceCase{2, 1, 51.96f, -30},
                                           PlaceCase{3, 1, 51.96f, -30}, PlaceCase{3, 2, -51.96f, -30},
                                           PlaceCase{4, 1, 60, 0}, PlaceCase{4, 2, 0, -60},
                                           PlaceCase{4, 3, -60, 0}));

TEST(RingGeometry, NewBallsScaleInAtTheLastPlaceAndPlacesShrinkBackwards) {
    // The place for n balls is the last one of a ring of n, the same point as ringPlace(n, n - 1).
    EXPECT_NEAR(ShooterView::scaleInPlace(2).x, 51.96f, 0.01f);
    EXPECT_NEAR(ShooterView::scaleInPlace(2).y, -30.f, 0.01f);
    EXPECT_NEAR(ShooterView::scaleInPlace(3).x, -51.96f, 0.01f);  // with an energy ball in the ring
    EXPECT_NEAR(ShooterView::scaleInPlace(3).y, -30.f, 0.01f);
    EXPECT_NEAR(ShooterView::scaleInPlace(4).x, -60.f, 0.01f);
    EXPECT_NEAR(ShooterView::scaleInPlace(4).y, 0.f, 0.01f);
    // Each place further back is 0.15 smaller: 1, 0.85, 0.7, 0.55.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(ShooterView::placeScale(i), 1.f - 0.15f * i);
}

// --- on a board -----------------------------------------------------------------------------------

const std::vector<std::vector<int>> kRows = {
    {1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3}, {2, 2, 3, 3, 1, 1, 2, 2, 3, 3}, {3, 3, 1, 1, 2, 2, 3, 3, 1, 1, 2}};

// Adds a booster bar to the level, and a spy that remembers the last ball fired and the point it
// left from.
class Shooter : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // The handler runs while the shot is being announced, so firedFrom_ is the ball's world
        // position before any frame has moved it. The tests count on this when they check fired_
        // right after lifting the finger.
        eng::NotificationCenter::getInstance()->addObserver(
            &spy_,
            [this](eng::Ref* ball) {
                fired_ = dynamic_cast<BaseBall*>(ball);
                if (fired_) firedFrom_ = fired_->getParent()->convertToWorldSpace(fired_->getPosition());
            },
            "shooter_shooter_ball");
        // Has to come after the base SetUp, which destroys the GameMgr instance that the bar is
        // registered with.
        bar_ = PropView::create();
        scene()->addChild(bar_);
        GameMgr::getInstance()->setPropView(bar_);
    }
    void TearDown() override {
        // The observer captures this, so it is taken off before the fixture goes away.
        eng::NotificationCenter::getInstance()->removeAllObservers(&spy_);
        PlayFixture::TearDown();
    }
    // Holds a finger at an aim for some frames and lifts it there.
    void release(float radians, int held = 10) {
        // The default of 10 frames is more than the 7 steps the history keeps, so the oldest
        // entry, the one that is fired, already holds this angle.
        touchDown(0, aimPoint(radians));
        stepFrames(held);
        touchUp(0, aimPoint(radians));
    }
    // The centre lies 60 below the aim origin and so gives no angle: down and up there are a tap
    // and not a shot.
    void tapRing() {
        touchDown(0, ringCentre());
        step();
        touchUp(0, ringCentre());
    }
    // Serves only as the key under which the observer is added and removed.
    struct Spy : eng::Ref {};
    Spy spy_;
    // Takes no reference on the ball, so it may be used only while the ball is alive. A test that
    // fires twice sets it back to null in between, or the first ball would pass for the second.
    BaseBall* fired_ = nullptr;
    eng::Vec2 firedFrom_;
    PropView* bar_ = nullptr;
};

TEST_F(Shooter, ALevelStartsWithTwoBallsInTheRingAndItsShotsOnTheCounter) {
    ShooterView* s = startLevel(kRows, 20);
    ASSERT_NE(s, nullptr);
    const auto ring = s->getBallVec();
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_EQ(s->getShooterBall(), ring[0]);
    EXPECT_EQ(s->getRetainCount(), 20);
    EXPECT_EQ(s->getRetainText()->getString(), "20");
    EXPECT_EQ(s->getShooterState(), ShooterView::STATE_READY);
    EXPECT_TRUE(s->canOprate());
    // The second ball must stand where ringPlace(2, 1) puts it, at the scale of place 1.
    EXPECT_NEAR(ring[1]->getPosition().x, 51.96f, 0.01f);
    EXPECT_FLOAT_EQ(ring[1]->getScale(), 0.85f);
}

TEST_F(Shooter, ATouchBelowTheDeadZoneAimsNowhere) {
    ShooterView* s = startLevel(kRows, 20);
    // The aim origin is the front ball's place, 60 above the centre. The limit looks at height
    // alone and still belongs to the dead zone: 65 above the origin gives 0, while 65.5 gives
    // about 33 degrees.
    const eng::Vec2 origin = s->convertToWorldSpace(eng::Vec2(0.f, 60.f));
    EXPECT_FLOAT_EQ(s->aimAngleAt(origin + eng::Vec2(100.f, 65.f)), 0.f);  // exactly 125 above the centre
    EXPECT_NEAR(s->aimAngleAt(origin + eng::Vec2(100.f, 65.5f)), std::atan2(65.5f, 100.f), 1e-5f);
    EXPECT_FLOAT_EQ(s->aimAngleAt(origin + eng::Vec2(0.f, -200.f)), 0.f);
    EXPECT_NEAR(s->aimAngleAt(origin + eng::Vec2(-300.f, 300.f)), deg(135.f), 1e-4f);
}

TEST_F(Shooter, AimingShowsTheLineBetweenTwentyAndOneSixtyDegrees) {
    ShooterView* s = startLevel(kRows, 20);
    touchDown(0, aimPoint(deg(60.f)));
    stepFrames(2);
    EXPECT_TRUE(s->getLaserLine()->isVisible());
    EXPECT_NEAR(s->getLaserLine()->getRadian(), deg(60.f), 1e-4f);
    EXPECT_EQ(s->getShooterState(), ShooterView::STATE_AIM);
    EXPECT_FALSE(bar_->getPropEnable());
    // At this distance 15 degrees is about 104 above the origin, clear of the dead zone, so the
    // line hides because of the angle itself.
    touchMove(0, aimPoint(deg(15.f)));
    stepFrames(2);
    EXPECT_FALSE(s->getLaserLine()->isVisible());
    touchMove(0, aimPoint(deg(150.f)));
    stepFrames(2);
    EXPECT_TRUE(s->getLaserLine()->isVisible());
    touchUp(0, aimPoint(deg(5.f)));  // fires at the aim of a few steps before, 150 degrees
    EXPECT_FALSE(s->getLaserLine()->isVisible());
    EXPECT_TRUE(waitReady());
}

TEST_F(Shooter, TheAimKeepsItsLastSevenStepsAndAReleaseFiresTheOldest) {
    ShooterView* s = startLevel(kRows, 20);
    touchDown(0, aimPoint(deg(60.f)));
    // Nine frames are more than the history holds, so it must drop old entries and stay at 7.
    stepFrames(9);
    EXPECT_EQ(s->getRadianHistory().size(), 7u);
    // A flick just before lifting: the shot still goes where the finger rested.
    touchMove(0, aimPoint(deg(120.f)));
    // Two frames at the new aim push out two old entries, which leaves five at 60 degrees and two
    // at 120. The front, being the oldest, is still 60.
    stepFrames(2);
    EXPECT_NEAR(s->getRadianHistory().front(), deg(60.f), 1e-4f);
    EXPECT_NEAR(s->getRadianHistory().back(), deg(120.f), 1e-4f);
    touchUp(0, aimPoint(deg(120.f)));
    ASSERT_NE(fired_, nullptr);
    // The heading is measured from the point of firing to where the ball is three frames later, so
    // it shows the real flight and not a stored angle.
    stepFrames(3);
    const eng::Vec2 now = fired_->getParent()->convertToWorldSpace(fired_->getPosition());
    const float heading = std::atan2(now.y - firedFrom_.y, now.x - firedFrom_.x);
    EXPECT_NEAR(heading, deg(60.f), deg(3.f));
    EXPECT_TRUE(waitReady());
}

// One release and what must follow it. With fires and swaps both false, the release only gives the
// bar back.
struct ReleaseCase {
    const char* name;
    int shots;      // the level's shots; 2 with one shot fired leaves a ring of one
    bool lastBall;  // fire once and end the turn first
    bool onRing;    // the release is a tap on the shooter
    float degrees;  // otherwise the aim held and released
    bool fires, swaps;
};
// gtest finds this function by its name and argument, and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}
// Shooter already brings in testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in that base a second time.
class Releases : public Shooter, public ::testing::WithParamInterface<ReleaseCase> {};
TEST_P(Releases, FireSwapOrGiveTheBarBack) {
    const ReleaseCase c = GetParam();
    ShooterView* s = startLevel(kRows, c.shots);
    // Of two shots one is used up here, so the turn comes back with a single ball in the ring and
    // nothing to swap it with. fired_ is cleared so that the later check sees only the release
    // under test.
    if (c.lastBall) {
        release(deg(90.f));
        ASSERT_NE(fired_, nullptr);
        fired_ = nullptr;
        ASSERT_TRUE(waitReady());
        ASSERT_EQ(s->getBallVec().size(), 1u);
    }
    const int before = s->getRetainCount();
    const int airBefore = countOf("game_record_air_balls");
    BaseBall* front = s->getShooterBall();
    if (c.onRing)
        tapRing();
    else
        release(deg(c.degrees));
    EXPECT_EQ(fired_ != nullptr, c.fires);
    EXPECT_EQ(s->getRetainCount(), before - (c.fires ? 1 : 0));
    // A shot changes the front ball too, so a new front counts as a swap only where no shot was
    // expected.
    EXPECT_EQ(s->getShooterBall() != front && !c.fires, c.swaps);
    if (!c.fires && !c.swaps) {
        // Nothing follows the release: the booster bar and the ready state come back at once.
        EXPECT_TRUE(bar_->getPropEnable());
        EXPECT_EQ(s->getShooterState(), ShooterView::STATE_READY);
        EXPECT_TRUE(s->canOprate());
    }
    // An aim of 15 degrees must be counted here although it fires nothing. For 5 and 175 degrees
    // the count is not checked.
    if (!c.onRing && c.degrees > 10.f && c.degrees < 170.f) {
        EXPECT_EQ(countOf("game_record_air_balls"), airBefore + 1);
    }
    if (c.swaps) {
        EXPECT_EQ(s->getShooterState(), ShooterView::STATE_SWAP);
        // Twelve frames are 0.2 s at 60 a second, by which time the swing must be over.
        stepFrames(12);
        EXPECT_EQ(s->getShooterState(), ShooterView::STATE_READY);
        EXPECT_TRUE(bar_->getPropEnable());
    }
    EXPECT_FALSE(s->isTouchHolding());
    EXPECT_FALSE(s->getLaserLine()->isVisible());
    if (c.fires) {
        EXPECT_TRUE(waitReady());  // the shot lands and the turn comes back
    }
}
// At a distance of 400, both 5 and 175 degrees lie about 35 above the origin, inside the dead
// zone, so they give no angle. 15 degrees gives an angle, but one under the 20 from which the line
// is shown.
INSTANTIATE_TEST_SUITE_P(
    Table, Releases,
    ::testing::Values(ReleaseCase{"aimed_up_fires", 20, false, false, 90.f, true, false},
                      ReleaseCase{"tap_swaps", 20, false, true, 0.f, false, true},
                      ReleaseCase{"tap_on_the_last_ball_keeps_the_bar", 2, true, true, 0.f, false, false},
                      ReleaseCase{"fifteen_degrees_fires_nothing", 20, false, false, 15.f, false, false},
                      ReleaseCase{"five_degrees_fires_nothing", 20, false, false, 5.f, false, false},
                      ReleaseCase{"one_seventy_five_fires_nothing", 20, false, false, 175.f, false, false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(Shooter, ASwapOfTwoBallsSwingsTheFrontRoundToTheBack) {
    ShooterView* s = startLevel(kRows, 20);
    const auto before = s->getBallVec();
    tapRing();
    // Read before any frame is stepped after the tap, while the swing has only begun.
    EXPECT_FALSE(s->canOprate());  // the ring is moving
    stepFrames(12);
    const auto after = s->getBallVec();
    ASSERT_EQ(after.size(), 2u);
    // The balls trade indices as well as places, so getShooterBall and the next shot follow the
    // new order.
    EXPECT_EQ(after[0], before[1]);
    EXPECT_EQ(after[1], before[0]);
    EXPECT_NEAR(after[0]->getPosition().x, 0.f, 0.05f);
    EXPECT_NEAR(after[0]->getPosition().y, 60.f, 0.05f);
    EXPECT_NEAR(after[1]->getPosition().x, 51.96f, 0.05f);
    EXPECT_NEAR(after[1]->getPosition().y, -30.f, 0.05f);
    EXPECT_FLOAT_EQ(after[0]->getScale(), 1.f);
    EXPECT_FLOAT_EQ(after[1]->getScale(), 0.85f);
    EXPECT_TRUE(s->canOprate());
}

TEST_F(Shooter, EachTurnMovesTheRingOnAndTopsItUp) {
    ShooterView* s = startLevel(kRows, 20);
    // Kept to show that this very ball moves up to the front, and not a new one like it.
    BaseBall* second = s->getBallVec()[1];
    release(deg(90.f));
    ASSERT_NE(fired_, nullptr);
    EXPECT_EQ(s->getRetainCount(), 19);
    // The front stays empty from the shot until the turn comes back, which keeps a second release
    // from firing in the same turn.
    EXPECT_EQ(s->getShooterBall(), nullptr);
    EXPECT_FALSE(s->canOprate());  // nothing to fire until the board hands the turn back
    ASSERT_TRUE(waitReady());
    const auto ring = s->getBallVec();
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_EQ(ring[0], second);
    EXPECT_EQ(s->getShooterBall(), second);
    EXPECT_NE(ring[1], nullptr);
    EXPECT_EQ(s->getShooterState(), ShooterView::STATE_READY);
    EXPECT_TRUE(bar_->getPropEnable());
    EXPECT_EQ(s->getAnimWaiting(), 0);
}

TEST_F(Shooter, TheLastShotEmptiesTheRingAndMakesNoNewBall) {
    ShooterView* s = startLevel(kRows, 1);
    // The ring holds two balls although there is one shot. Firing it takes the spare away along
    // with the fired ball, so the ring is empty at once.
    EXPECT_EQ(s->getBallVec().size(), 2u);  // filled before the count is set
    release(deg(90.f));
    ASSERT_NE(fired_, nullptr);
    EXPECT_EQ(s->getRetainCount(), 0);
    EXPECT_TRUE(s->getBallVec().empty());
    // Four seconds at 60 frames each give the turn time to end, and even then no ball may be
    // added.
    stepFrames(240);
    EXPECT_TRUE(s->getBallVec().empty());
    EXPECT_FALSE(s->canOprate());
}

TEST_F(Shooter, TheCounterTurnsRedAtFiveShotsAndBackAboveIt) {
    ShooterView* s = startLevel(kRows, 20);
    const std::string many = "res/game/img/shooter/fnt/r1/", few = "res/game/img/shooter/fnt/r2/";
    EXPECT_EQ(s->getRetainText()->getFontName(), many);
    // 6 and 5 are the two sides of the limit. The second 5 shows that setting the same count again
    // does not change the font back, and the 8 that the switch works in both directions.
    s->setRetainCount(6);
    EXPECT_EQ(s->getRetainText()->getFontName(), many);
    s->setRetainCount(5);
    EXPECT_EQ(s->getRetainText()->getFontName(), few);
    EXPECT_EQ(s->getRetainText()->getString(), "5");
    s->setRetainCount(5);
    EXPECT_EQ(s->getRetainText()->getFontName(), few);
    s->setRetainCount(8);
    EXPECT_EQ(s->getRetainText()->getFontName(), many);
}

TEST_F(Shooter, AMetGoalStopsEveryAim) {
    ShooterView* s = startLevel({{1}}, 20);
    EXPECT_TRUE(s->canOprate());
    // The goal is met by setting the count instead of shooting, so the board is asked first
    // whether it agrees.
    GameMgr::getInstance()->setRetainTaskBall(0);  // the board counted no colour ball left
    ASSERT_TRUE(board_->isTaskFinish());
    EXPECT_FALSE(s->canOprate());
    touchDown(0, aimPoint(deg(90.f)));
    // The touch must be turned away when the finger comes down, not just ignored when it lifts.
    EXPECT_FALSE(s->isTouchHolding());
}

TEST_F(Shooter, TheRemainingShotsBannerShowsAtExactlyFiveLeft) {
    ShooterView* s = startLevel(kRows, 7);
    // Counts the direct children of the running scene that were built from the banner's file; the
    // comparison adds 1 or 0 for each.
    auto banners = [this] {
        int n = 0;
        for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren())
            if (auto* csb = dynamic_cast<CsbNode*>(child))
                n += csb->getCsbPath() == "res/game/ui/Animation/anim72_RemainBub.csb";
        return n;
    };
    release(deg(90.f));
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(s->getRetainCount(), 6);
    EXPECT_EQ(banners(), 0);
    release(deg(80.f));
    // Stops at the first frame with a banner, up to ten seconds. A fixed wait could miss it,
    // because the banner removes itself later.
    for (int i = 0; i < 600 && banners() == 0; ++i) step();
    EXPECT_EQ(s->getRetainCount(), 5);
    EXPECT_EQ(banners(), 1);
    stepFrames(200);  // it takes itself away at its timeline's event
    EXPECT_EQ(banners(), 0);
}

TEST_F(Shooter, ANewPlayerIsOfferedColourBlindModeOnceAtTenShotsLeft) {
    // One shot from 11 brings the counter to the 10 at which the offer is made.
    ShooterView* s = startLevel(kRows, 11);
    EXPECT_FALSE(GameData::getInstance()->getAlreadyColorBlindTip());
    release(deg(90.f));
    // The dialog need not be there in the frame of the release, so the loop gives it up to 600
    // frames and ends as soon as it exists.
    for (int i = 0; i < 600 && !GameMgr::getInstance()->existDialog("TipsDialog"); ++i) step();
    EXPECT_EQ(s->getRetainCount(), 10);
    EXPECT_TRUE(GameMgr::getInstance()->existDialog("TipsDialog"));
    EXPECT_TRUE(GameData::getInstance()->getAlreadyColorBlindTip());
}

}  // namespace
