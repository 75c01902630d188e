/*
 * Checks single pieces of the level start and the side controls on small boards built by
 * makeBoard, without launching the whole game. The boards have one row, so the opening slide is
 * over almost at once and the tests can look straight at what follows it. The banner cases go from
 * the load animation to the shooter's arrival, and the panel cases create a CheckUI under both
 * values of the debug setting.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "data/QZUserDefault.h"
#include "engine/ui/Widget.h"
#include "game/board/CheckUI.h"
#include "ui/base/CsbNode.h"

// The pieces of the level start and the side controls on a board of their own.
namespace {

struct BannerCase {
    int targetType;
    const char* layout;
};

class GoalBanner : public BoardFixture, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(GoalBanner, ShowsTheLayoutOfTheLevelsGoalThenBringsTheShooter) {
    const BannerCase& c = GetParam();
    makeBoard({"R B Y R B Y R B Y R B"}, c.targetType, {}, false);
    board_->playGameBroadLoadAnim();
    stepFrames(2);  // a slide of less than a unit
    CsbNode* banner = nullptr;
    // The banner is told from the board's other layout nodes by its z-order, so a change of that
    // number must be made here too.
    for (eng::Node* child : board_->getChildren())
        if (auto* csb = dynamic_cast<CsbNode*>(child); csb && csb->getLocalZOrder() == 1000006) banner = csb;
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getCsbPath(), c.layout);
    EXPECT_NE(banner->getSubNode("anim_StartingGoal/txt/title"), nullptr);
    EXPECT_EQ(board_->getShooterView(), nullptr);
    // A second and a half covers the banner's stay; the shooter may only appear once it is over.
    stepFrames(90);
    EXPECT_NE(board_->getShooterView(), nullptr);
    // A second opening makes nothing new.
    BoardShooter* shooter = board_->getShooterView();
    // The steps of the opening are called again by hand. The same pointer afterwards shows that
    // the shooter was not built twice.
    board_->onTargetTypeAnimFinish();
    board_->showShooter();
    board_->addPowerSlotView();
    EXPECT_EQ(board_->getShooterView(), shooter);
}

// Goal types 0, 1 and 7 share one layout; type 3 has its own.
INSTANTIATE_TEST_SUITE_P(Goals, GoalBanner,
                         ::testing::Values(BannerCase{0, "res/game/ui/Animation/anim11_GoalBanner.csb"},
                                           BannerCase{1, "res/game/ui/Animation/anim11_GoalBanner.csb"},
                                           BannerCase{3, "res/game/ui/Animation/anim101_GoalBanner3.csb"},
                                           BannerCase{7, "res/game/ui/Animation/anim11_GoalBanner.csb"}));

TEST_F(BoardFixture, ALevelThatFitsOnScreenSlidesByLessThanAUnit) {
    makeBoard({"R B Y R B Y R B Y R B"}, 0, {}, false);
    // Read before the animation starts, so the difference below is the whole length of the slide.
    const float before = board_->getBallParent()->getPositionY();
    board_->playGameBroadLoadAnim();
    stepFrames(2);
    EXPECT_LT(board_->getLatestMapY() - before, 1.f);
    EXPECT_FALSE(board_->isSliding());
}

TEST_F(BoardFixture, AnAbsorbedBallBeforeTheVortexExistsCallsBackAtOnce) {
    makeBoard({"R B Y R B Y R B Y R B"}, 0, {}, false);
    int calls = 0;
    board_->playAbsorbBallAnim(board_->getBall(0, 0), [&calls] { ++calls; });
    // Checked without stepping a frame: the callback has to run inside the call, or whoever waits
    // for it would hang when there is no vortex to fly to.
    EXPECT_EQ(calls, 1);
}

class DeveloperButtons : public BoardFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(DeveloperButtons, ShowOnlyInDebugMode) {
    // Written before the panel is created, so the panel finds it whenever it reads it.
    QZUserDefault::getInstance()->setBoolForKey("debug_mode", GetParam());
    CheckUI* panel = CheckUI::create();
    ASSERT_NE(panel, nullptr);
    scene()->addChild(panel);
    EXPECT_TRUE(panel->getCsbNode()->getSubNode("btn")->isVisible());
    EXPECT_EQ(panel->getCsbNode()->getSubNode("btn_win")->isVisible(), GetParam());
    EXPECT_EQ(panel->getCsbNode()->getSubNode("btn_fail")->isVisible(), GetParam());
    // Drops earlier posts, so the counts below come from the two clicks alone.
    clearPosts();
    // The handler is called directly, so both notifications are expected even in the case where
    // the buttons are hidden.
    panel->onBtnClicked(dynamic_cast<eng::ui::Widget*>(panel->getCsbNode()->getSubNode("btn_win")));
    panel->onBtnClicked(dynamic_cast<eng::ui::Widget*>(panel->getCsbNode()->getSubNode("btn_fail")));
    EXPECT_EQ(countOf("tool_one_key_pass"), 1);
    EXPECT_EQ(countOf("noti_tool_one_key_fail"), 1);
    panel->removeFromParent();
    // The setting lives in a singleton and would otherwise stay on for later tests.
    QZUserDefault::getInstance()->setBoolForKey("debug_mode", false);
}

INSTANTIATE_TEST_SUITE_P(DebugMode, DeveloperButtons, ::testing::Bool());

}  // namespace
