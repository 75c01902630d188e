/*
 * Checks the score, star and goal logic of the top bar. The static helpers barPercent and goalText
 * are tested from tables without a scene, while the TopBar fixture builds a bar on fresh level
 * data and steps it frame by frame. A new score is stored at once but waits as pending, and timed
 * ticks move it into the shown number, fill the bar and queue a star at each threshold passed. The
 * expected values depend on 60 frames per second: the first tick comes at frame 6 and ten ticks
 * finish a count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Director.h"
#include "engine/ui/LoadingBar.h"
#include "tests/play/PlayFixture.h"
#include "ui/base/SpriteText.h"
#include "ui/game/TopView.h"

// The top bar: the score counting up, the star bar and its stars, and the goal counter.
namespace {

struct PercentCase {
    float shown, percent;
};
class BarPercent : public ::testing::TestWithParam<PercentCase> {};
TEST_P(BarPercent, FillsToTheMarksAtTheThresholds) {
    EXPECT_NEAR(TopView::barPercent(GetParam().shown, 1000, 2000, 3000), GetParam().percent, 1e-3f);
}
// The midpoints pin the marks. 500 of 1000 gives 12.5, so the first star sits at 25; 1500 gives
// 40, halfway from 25 to 55; 2500 gives 72.5, halfway from 55 to 90. Past the third star the bar
// creeps on and stops at 100, and a negative score gives 0.
INSTANTIATE_TEST_SUITE_P(Thresholds, BarPercent,
                         ::testing::Values(PercentCase{0, 0}, PercentCase{500, 12.5f},
                                           PercentCase{1500, 40.f}, PercentCase{2500, 72.5f},
                                           PercentCase{3000, 90.f}, PercentCase{3500, 95.f},
                                           PercentCase{9000, 100.f}, PercentCase{-50, 0}));

// Equal thresholds make a segment of zero width, where a plain division would give NaN for 0/0 or
// infinity otherwise.
TEST(BarPercentBroken, MissingOrEqualThresholdsNeverGiveNaNOrInfinity) {
    for (float v : {0.f, 10.f, 5000.f}) {
        const float p = TopView::barPercent(v, 0, 0, 0);
        EXPECT_TRUE(std::isfinite(p)) << v;
        EXPECT_GE(p, 0.f);
        EXPECT_LE(p, 100.f);
    }
    EXPECT_TRUE(std::isfinite(TopView::barPercent(1500.f, 1000, 2000, 2000)));
    // A third threshold of 0 lies below the second, so the last segment would have a negative
    // width.
    EXPECT_TRUE(std::isfinite(TopView::barPercent(2500.f, 1000, 2000, 0)));
}

// The target picks the format: 0 and 2 show what is left, while 1 and 3 show done out of total.
struct GoalCase {
    int target, left, total;
    const char* text;
};
class GoalCounter : public ::testing::TestWithParam<GoalCase> {};
TEST_P(GoalCounter, ReadsByTheGoal) {
    const GoalCase c = GetParam();
    EXPECT_EQ(TopView::goalText(c.target, c.left, c.total), c.text);
}
// For target 3 with a total of 0, the results fit a total of at least 1 and at least what is left:
// 1 left reads "0/1", 0 left reads "1/1" and 2 left reads "0/2".
INSTANTIATE_TEST_SUITE_P(Goals, GoalCounter,
                         ::testing::Values(GoalCase{0, 37, 0, "37"}, GoalCase{1, 5, 5, "0/5"},
                                           GoalCase{1, 0, 5, "5/5"}, GoalCase{2, 3, 0, "3"},
                                           GoalCase{3, 1, 0, "0/1"}, GoalCase{3, 0, 0, "1/1"},
                                           GoalCase{3, 2, 2, "0/2"}, GoalCase{3, 1, 2, "1/2"},
                                           GoalCase{3, 0, 2, "2/2"}, GoalCase{3, 2, 0, "0/2"}));

class TopBar : public PlayFixture {
protected:
    // The level data must be in GameData before the bar is created. It sits in a fixture member
    // because its address is handed over and the bar outlives this call.
    TopView* makeBar(int target = 0) {
        level_ = LevelData();
        level_.targetType = target;
        level_.stages = {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}};
        GameData::getInstance()->setLevelData(&level_);
        TopView* bar = TopView::create();
        scene()->addChild(bar);
        step();
        return bar;
    }
    // Reads the drawn text rather than a counter, so it lags behind getCurScore while ticks are
    // pending.
    int shown(TopView* bar) { return std::stoi(bar->getTxtScore()->getString()); }
};

TEST_F(TopBar, CountsUpInTenStepsAfterATenthOfASecond) {
    TopView* bar = makeBar();
    bar->setCurScore(100);
    EXPECT_EQ(bar->getCurScore(), 100);
    // The stored scores jump to the full value at once; only the text counts up.
    EXPECT_EQ(GameData::getInstance()->getCurScore(), 100);
    stepFrames(5);  // 0.083 s: nothing counted yet
    EXPECT_EQ(shown(bar), 0);
    std::vector<int> seen;
    // The first pass is frame 6, at 0.1 s. A late tick would put a 0 at the front of the list, and
    // repeated values are dropped, so the list holds just the distinct steps.
    for (int i = 0; i < 14; ++i) {
        step();
        if (seen.empty() || seen.back() != shown(bar)) seen.push_back(shown(bar));
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));  // ten ticks of 10
}

TEST_F(TopBar, MoreScoreWhileCountingRecomputesTheStep) {
    TopView* bar = makeBar();
    bar->setCurScore(100);
    stepFrames(11);  // the first tick at 0.1 s, then five more: 60 counted, 40 pending
    ASSERT_EQ(bar->getPendingScore(), 40);
    bar->addScore(35);
    EXPECT_EQ(bar->getScoreStep(), 8);  // ceil(75 / 10)
    // Nine ticks of 8 count 72 of the 75, and the tenth takes just the 3 that remain, so the text
    // ends on 135 and not past it.
    stepFrames(30);
    EXPECT_EQ(shown(bar), 135);
    EXPECT_EQ(bar->getPendingScore(), 0);
}

TEST_F(TopBar, StarsAreEarnedOnePerTickInOrder) {
    TopView* bar = makeBar();
    int stars = 0;
    struct Spy : eng::Ref {
    } spy;
    eng::NotificationCenter::getInstance()->addObserver(
        &spy, [&](eng::Ref*) { ++stars; }, TopView::kGetStarNoti);
    bar->setCurScore(2500);  // steps of 250: 1000 and 2000 are passed on different ticks
    stepFrames(6);
    for (int i = 0; i < 4; ++i) step();  // 1000 reached on the fourth step
    // At 250 a tick, 2000 needs the eighth tick, so only the first star can have been earned by
    // now.
    EXPECT_EQ(stars, 1);
    EXPECT_EQ(bar->getWaitFlyStars().front(), bar->getStar1());
    stepFrames(30);
    EXPECT_EQ(stars, 2);
    EXPECT_NEAR(bar->getBar()->getPercent(), 72.5f, 0.01f);
    // 6500 more gives a step of 650, so the first tick goes from 2500 to 3150 and passes the last
    // threshold at once.
    bar->setCurScore(9000);  // one tick can pass 3000 far: still star 3 only after star 2
    stepFrames(60);
    EXPECT_EQ(stars, 3);
    stepFrames(240);  // the stars fly into their slots and turn gold
    EXPECT_TRUE(bar->isStarGold(0));
    EXPECT_TRUE(bar->isStarGold(1));
    EXPECT_TRUE(bar->isStarGold(2));
    EXPECT_TRUE(bar->getWaitFlyStars().empty());
    // Posted once for all three stars, not once per star.
    EXPECT_EQ(countOf("game_fly_star_finish"), 1);
    // The observer captures a local counter and is keyed by a local object, so it must be removed
    // before both go out of scope.
    eng::NotificationCenter::getInstance()->removeAllObservers(&spy);
}

TEST_F(TopBar, TheGoalCompletesOnceAndTheCounterHides) {
    TopView* bar = makeBar(1);
    bar->setLoongAllNum(5);
    bar->setRetainNum(5);
    EXPECT_EQ(bar->getTxtState()->getString(), "0/5");
    bar->updateRetain(0);
    EXPECT_EQ(bar->getTxtState()->getString(), "5/5");
    EXPECT_TRUE(bar->isGoalDone());
    stepFrames(60);
    EXPECT_FALSE(bar->getTxtState()->isVisible());  // the check mark takes its place
    // Shown again by hand, so that a second run of the animation would give itself away by hiding
    // it. The count then leaves zero and returns to it.
    bar->getTxtState()->setVisible(true);
    bar->updateRetain(2);
    bar->updateRetain(0);
    stepFrames(60);
    EXPECT_TRUE(bar->getTxtState()->isVisible());  // no second goal-complete animation
}

TEST_F(TopBar, SlidesInFromAboveAndOutAgain) {
    TopView* bar = makeBar();
    const float h = eng::Director::getInstance()->getWinSize().height;
    bar->show();
    EXPECT_TRUE(bar->isVisible());
    // show() puts the bar 300 above its resting place at once, and the slide starts from there.
    EXPECT_FLOAT_EQ(bar->getPositionY(), h / 2.f + 300.f);
    stepFrames(31);
    EXPECT_FLOAT_EQ(bar->getPositionY(), h / 2.f);
    bar->hide();
    stepFrames(31);
    EXPECT_FLOAT_EQ(bar->getPositionY(), h / 2.f + 300.f);
    // The bar turns invisible only after the slide out, not when hide() is called.
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(TopBar, ACoinLevelCountsCoinsNotStars) {
    TopView* bar = makeBar(3);
    EXPECT_FALSE(bar->getStar1()->isVisible());
    bar->setCurScore(10);
    stepFrames(30);
    EXPECT_EQ(shown(bar), 10);
    EXPECT_TRUE(bar->getWaitFlyStars().empty());
    EXPECT_FLOAT_EQ(bar->getBar()->getPercent(), 0.f);  // no board: no coins counted, no division by zero
}

// A challenge board may hang two big coins: the counter reads done of all it started with.
TEST_F(TopBar, TwoBigCoinsAreCountedDoneOfTwo) {
    TopView* bar = makeBar(3);
    // No total is set, so the first count of 2 has to be remembered as the total. Without that, 1
    // left would read "0/1" instead of "1/2".
    bar->setRetainNum(2);
    EXPECT_EQ(bar->getTxtState()->getString(), "0/2");
    bar->setRetainNum(1);
    EXPECT_EQ(bar->getTxtState()->getString(), "1/2");
    EXPECT_FALSE(bar->isGoalDone());
    bar->setRetainNum(0);
    EXPECT_EQ(bar->getTxtState()->getString(), "2/2");
    EXPECT_TRUE(bar->isGoalDone());
}

}  // namespace
