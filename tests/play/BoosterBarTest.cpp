/*
 * Runs a PropView on a started test level and checks its buttons, the notifications it posts and
 * the counts it leaves behind. SetUp fixes the unlock levels and gives three of each booster;
 * open() then builds the level, the bar and the shooter in that order, and a test acts through
 * tap(), raw touches or the shooter itself. Results are read from the bar's own count, from
 * GameData, from the saved keys and from countOf(). A bar count of -1 means unlimited and is drawn
 * as ">". Tests that load a booster ball call waitReady() first, because the bar ignores taps
 * while the shooter cannot act.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/QZUserDefault.h"
#include "engine/ui/Widget.h"
#include "tests/play/PlayFixture.h"
#include "ui/base/CsbNode.h"
#include "ui/base/SpriteText.h"
#include "ui/dialog/CCInt.h"
#include "ui/game/PropConfig.h"
#include "ui/game/PropView.h"

// The booster bar under the shooter: what each button shows, what a tap does, how a chosen
// booster's ball is loaded, shot or cancelled, and what reaches the saved counts.

namespace {

// Rows of 11 and 10 cells cycling through 1 to 4, so side-by-side cells in a row always differ.
const std::vector<std::vector<int>> kRows = {{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3},
                                             {2, 3, 4, 1, 2, 3, 4, 1, 2, 3}};

// Unless a test changes them, lightning unlocks at level 2, the bomb at 5, the clear colour at 8
// and the laser at 12. The level passed to open() therefore decides what is locked: at 3 only
// lightning is open, at 20 all four are and none is on its own unlock level.
class BoosterBar : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game/plist/prop.plist");
        PropConfig::getInstance(true)->loadConfig(nullptr);
        GameData* data = GameData::getInstance();
        data->setPropBombUnlockLv(5);
        data->setPropLightUnlockLv(2);
        data->setPropClearUnlockLv(8);
        data->setPropLaserUnlockLv(12);
        // addItemCount takes a difference, so 3 minus the present count brings each booster to
        // exactly 3 whatever was stored before: 5 gives -2, 0 gives +3.
        for (int id : {PropId::kBomb, PropId::kLightning, PropId::kClearColor, PropId::kLaser})
            data->addItemCount(id, 3 - data->getPropCountById(id));
    }
    void TearDown() override {
        // The bar leaves the scene before the base fixture is torn down. The parent check covers a
        // bar that has already been detached, and the null check a test that never made one.
        if (bar_ && bar_->getParent()) bar_->removeFromParent();
        bar_ = nullptr;
        PlayFixture::TearDown();
    }
    // The bar of level `levelId` (goal `goal`), in the scene, and the level started under it.
    PropView* open(int levelId, int goal = LEVEL_TARGET_CLEAR, int shots = 20) {
        // The level data is in place before PropView::create(), and the bar is registered with
        // GameMgr before the level starts, so neither the bar nor the shooter comes up without the
        // other's data.
        GameData* data = GameData::getInstance();
        data->setCurLevelId(levelId);
        level_ = LevelData();
        level_.id = levelId;
        level_.targetType = goal;
        data->setLevelData(&level_);
        bar_ = PropView::create();
        scene()->addChild(bar_, 10);
        bar_->setPosition(2000.f, 0.f);  // clear of the test board's aim points
        GameMgr::getInstance()->setPropView(bar_);
        // The id and goal are kept aside and written back after startLevel(), so level_ holds the
        // values the test asked for whatever startLevel() puts there.
        const int id = level_.id, target = level_.targetType;
        startLevel(kRows, shots);
        level_.id = id;
        level_.targetType = target;
        stepFrames(45);  // past the board's own opening call
        return bar_;
    }
    // Calls the click handler directly, without touch dispatch. A button with touch switched off
    // still reaches the handler, so a tap that does nothing was refused by the bar's own checks.
    void tap(int propId) { bar_->onBtnClicked(bar_->getPropButton(propId)); }
    // Null if the child is missing or is not a SpriteText; the tests use the result without
    // checking, so the button must have its "val" child.
    SpriteText* countText(int propId) const {
        return dynamic_cast<SpriteText*>(bar_->getPropButton(propId)->getChildByName("val"));
    }
    // False for a missing child as well as a hidden one, so EXPECT_FALSE(shown(...)) does not
    // prove that the child exists.
    bool shown(int propId, const char* child) const {
        eng::Node* n = bar_->getPropButton(propId)->getChildByName(child);
        return n && n->isVisible();
    }
    PropView* bar_ = nullptr;
};

// --- what the buttons show ---------------------------------------------------------------------------

TEST_F(BoosterBar, PaintsLockedCountedBuyAndUnlimitedButtons) {
    // Level 5 puts the buttons in different states: the bomb unlocks here and is unlimited despite
    // a count of 0, lightning (2) shows its 4, and the clear colour (8) and laser (12) show a lock
    // and their level instead of a count.
    GameData* data = GameData::getInstance();
    data->setPropBombCount(0);
    data->setPropLightingCount(4);
    open(5);  // the bomb's own level; the clear colour and the laser are still locked
    EXPECT_EQ(bar_->getPropCount(PropId::kBomb), -1);
    EXPECT_EQ(countText(PropId::kBomb)->getString(), ">");
    ASSERT_NE(bar_->getTipHand(), nullptr);
    EXPECT_EQ(countText(PropId::kLightning)->getString(), "4");
    EXPECT_TRUE(shown(PropId::kLightning, "val"));
    EXPECT_FALSE(shown(PropId::kLightning, "lock"));
    EXPECT_TRUE(shown(PropId::kClearColor, "lock"));
    EXPECT_TRUE(shown(PropId::kClearColor, "lv"));
    EXPECT_FALSE(shown(PropId::kClearColor, "val"));
    EXPECT_EQ(
        dynamic_cast<SpriteText*>(bar_->getPropButton(PropId::kLaser)->getChildByName("lv"))->getString(),
        "L12");
    EXPECT_EQ(bar_->getPendingTipKey(), "item_unlimited_bomb");
    // The bomb's saved count is the player's own and stays 0.
    EXPECT_EQ(QZUserDefault::getInstance()->getIntegerForKey("prop_bmob", 3), 0);
}

TEST_F(BoosterBar, OnlyTheFirstBoosterOfASharedUnlockLevelIsUnlimited) {
    // Bomb and laser now both unlock at 5. The bomb becomes -1 while the laser keeps its ordinary
    // 3.
    GameData::getInstance()->setPropLaserUnlockLv(5);
    open(5);
    EXPECT_EQ(bar_->getPropCount(PropId::kBomb), -1);
    EXPECT_EQ(bar_->getPropCount(PropId::kLaser), 3);
}

TEST_F(BoosterBar, ACoinLevelComparesTheBestLevelLessOneAndGivesNothingFree) {
    GameData* data = GameData::getInstance();
    // The 5 in use equals the bomb's unlock level, which on an ordinary level would make the bomb
    // unlimited. That makes it the number that shows a coin level giving nothing free.
    QZUserDefault::getInstance()->setIntegerForKey("cur_level_id", 6);  // best new level 6 -> 5 in use
    data->setCurLevelId(6);
    open(900, LEVEL_TARGET_COINS);
    EXPECT_EQ(bar_->getLevelInUse(), data->getBestNewLevelId() - 1);
    for (int id : {PropId::kBomb, PropId::kLightning, PropId::kClearColor, PropId::kLaser})
        EXPECT_NE(bar_->getPropCount(id), -1);
}

// --- taps ----------------------------------------------------------------------------------------------

TEST_F(BoosterBar, ALockedBoosterShowsOneTipThatAnotherReplacesAndATouchElsewhereCloses) {
    open(3);
    tap(PropId::kClearColor);
    eng::Node* tip = bar_->getUnlockTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getTag(), PropId::kClearColor);
    // A second tap on the same booster must keep the very same node, not build a new tip over it.
    // The tip's tag carries the booster id, which is how the replacement by the laser's tip is
    // recognised below.
    tap(PropId::kClearColor);
    EXPECT_EQ(bar_->getUnlockTip(), tip);
    tap(PropId::kLaser);
    ASSERT_NE(bar_->getUnlockTip(), nullptr);
    EXPECT_EQ(bar_->getUnlockTip()->getTag(), PropId::kLaser);
    stepFrames(30);
    touchDown(0, eng::Vec2(360.f, 900.f));
    touchUp(0, eng::Vec2(360.f, 900.f));
    EXPECT_EQ(bar_->getUnlockTip(), nullptr);
    stepFrames(30);
    // The laser was tapped while locked, and the closing touch must not count as a choice either,
    // so no selection was ever posted.
    EXPECT_EQ(countOf("noti_prop_laser_sel"), 0);
}

TEST_F(BoosterBar, SelectingLoadsTheBoosterBallWithOneShotMoreAndCancellingTakesItBack) {
    open(20);
    ShooterView* s = shooter();
    ASSERT_TRUE(waitReady());
    tap(PropId::kLaser);
    EXPECT_EQ(countOf("noti_prop_laser_sel"), 1);
    EXPECT_TRUE(bar_->isCancelPanelShown());
    ASSERT_NE(s->getShooterBall(), nullptr);
    EXPECT_EQ(s->getShooterBall()->getKindType(), BaseBall::KIND_PROP_LASER);
    // 20 shots plus one for the booster ball. Cancelling must take exactly that one back,
    // otherwise choosing and cancelling over and over would change the shots left.
    EXPECT_EQ(s->getRetainCount(), 21);
    // The ring's own balls are hidden while the booster ball is loaded. Places in the ring can be
    // null, hence the check.
    for (BaseBall* b : s->getBallVec()) {
        if (b) {
            EXPECT_FALSE(b->isVisible());
        }
    }
    bar_->onBtnClicked(bar_->getCancelButton());
    EXPECT_EQ(countOf("noti_prop_cancel"), 1);
    EXPECT_FALSE(bar_->isCancelPanelShown());
    EXPECT_EQ(s->getRetainCount(), 20);
    ASSERT_NE(s->getShooterBall(), nullptr);
    EXPECT_EQ(s->getShooterBall()->getKindType(), BaseBall::KIND_COLOR);
    EXPECT_EQ(bar_->getPropCount(PropId::kLaser), 3);  // nothing used
}

TEST_F(BoosterBar, ASecondBoosterInPlaceOfTheFirstGivesNoFreeShot) {
    open(20);
    ASSERT_TRUE(waitReady());
    // Drives the shooter directly, because the bar covers its buttons with the cancel panel after
    // a choice. The first switch takes 20 to 21; the second replaces one booster ball with another
    // and must leave 21, not 22.
    shooter()->switchToPropBall(BaseBall::KIND_PROP_BOMB);
    shooter()->switchToPropBall(BaseBall::KIND_PROP_LIGHTNING);
    EXPECT_EQ(shooter()->getRetainCount(), 21);
    EXPECT_EQ(shooter()->getShooterBall()->getKindType(), BaseBall::KIND_PROP_LIGHTNING);
}

// One booster's row: the button to tap, the ball kind it must load and the notification that
// firing must post.
struct ShotCase {
    int propId;
    int kind;
    const char* used;
    const char* event;
};

class BoosterShot : public BoosterBar, public ::testing::WithParamInterface<ShotCase> {};

// Follows one booster through its whole use: the tap raises the shots from 20 to 21, firing brings
// them back to 20, and the count goes from 3 to 2 in both the bar and GameData. The ring must then
// supply a colour ball again.
TEST_P(BoosterShot, FiringCountsOneUseSavesItAndBringsBackTheBar) {
    const ShotCase c = GetParam();
    open(20);
    ASSERT_TRUE(waitReady());
    tap(c.propId);
    ASSERT_EQ(shooter()->getShooterBall()->getKindType(), c.kind);
    // The angle is half of pi in radians, straight up, well away from the flat angles at which a
    // release does not shoot.
    ASSERT_TRUE(shooter()->shootAt(1.5707963f));
    EXPECT_EQ(countOf(c.used), 1);
    EXPECT_EQ(shooter()->getRetainCount(), 20);  // a booster costs no shot
    EXPECT_EQ(bar_->getPropCount(c.propId), 2);
    EXPECT_EQ(GameData::getInstance()->getPropCountById(c.propId), 2);
    EXPECT_FALSE(bar_->isCancelPanelShown());
    EXPECT_TRUE(bar_->getPropEnable());
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(shooter()->getShooterBall()->getKindType(), BaseBall::KIND_COLOR);
}

// The booster id becomes the test's name suffix. GoogleTest needs these suffixes to be unique, so
// two rows may not share an id.
INSTANTIATE_TEST_SUITE_P(EachBooster, BoosterShot,
                         ::testing::Values(ShotCase{PropId::kBomb, BaseBall::KIND_PROP_BOMB,
                                                    "noti_prop_bomb_used", "item_use_holylight"},
                                           ShotCase{PropId::kLightning, BaseBall::KIND_PROP_LIGHTNING,
                                                    "noti_prop_lighting_used", "item_use_thunder"},
                                           ShotCase{PropId::kClearColor, BaseBall::KIND_PROP_CLEAR_COLOR,
                                                    "noti_prop_clear_color_used", "item_use_darkball"},
                                           ShotCase{PropId::kLaser, BaseBall::KIND_PROP_LASER,
                                                    "noti_prop_laser_used", "item_use_beam"}),
                         [](const auto& c) { return std::to_string(c.param.propId); });

TEST_F(BoosterBar, TheUnlimitedBoosterIsUsedWithoutTouchingTheSavedCount) {
    GameData::getInstance()->setPropLaserCount(2);
    // Level 12 is the laser's unlock level, so the saved 2 is set aside and the bar works from -1.
    // The tap must select at once, without the buy dialog.
    open(12);
    ASSERT_TRUE(waitReady());
    tap(PropId::kLaser);
    EXPECT_EQ(countOf("noti_prop_laser_sel"), 1);
    EXPECT_FALSE(GameMgr::getInstance()->existDialog("PropDialog"));
    ASSERT_TRUE(shooter()->shootAt(1.5707963f));
    EXPECT_EQ(countOf("noti_prop_laser_used"), 1);
    EXPECT_EQ(bar_->getPropCount(PropId::kLaser), -1);
    EXPECT_EQ(countText(PropId::kLaser)->getString(), ">");
    // The fallback of 3 differs from the expected 2, so a key that was never written fails here
    // instead of passing by chance.
    EXPECT_EQ(QZUserDefault::getInstance()->getIntegerForKey("prop_laser", 3), 2);
    EXPECT_FALSE(bar_->isCancelPanelShown());
}

TEST_F(BoosterBar, NoneLeftOpensTheBuyDialogAndABoughtPackIsAddedAndSelected) {
    GameData::getInstance()->setPropLightingCount(0);
    open(20);
    ASSERT_TRUE(waitReady());
    EXPECT_FALSE(shown(PropId::kLightning, "val"));
    tap(PropId::kLightning);
    EXPECT_TRUE(GameMgr::getInstance()->existDialog("PropDialog"));
    EXPECT_EQ(countOf("noti_prop_lighting_sel"), 0);
    // Stands in for the dialog's purchase by posting the notification that carries the pack size.
    // The bar must add it to 0, save the 3 and select the booster without a second tap.
    postCountNotification("noti_prop_lighting_add", 3);
    EXPECT_EQ(bar_->getPropCount(PropId::kLightning), 3);
    EXPECT_EQ(GameData::getInstance()->getPropLightingCount(), 3);
    EXPECT_EQ(countOf("noti_prop_lighting_sel"), 1);
    EXPECT_TRUE(bar_->isCancelPanelShown());
}

TEST_F(BoosterBar, TapsAreIgnoredWhileTheShooterCannotActOrIsNotThereYet) {
    // Repeats part of open() by hand, since open() would also start the level and the first tap
    // has to come before any shooter exists.
    GameData::getInstance()->setCurLevelId(20);
    level_ = LevelData();
    level_.id = 20;
    GameData::getInstance()->setLevelData(&level_);
    bar_ = PropView::create();
    scene()->addChild(bar_, 10);
    GameMgr::getInstance()->setPropView(bar_);
    tap(PropId::kBomb);  // no shooter yet
    EXPECT_EQ(countOf("noti_prop_bomb_sel"), 0);
    startLevel(kRows, 20);
    ASSERT_TRUE(waitReady());
    shooter()->setOprateState(false);
    tap(PropId::kBomb);
    EXPECT_EQ(countOf("noti_prop_bomb_sel"), 0);
}

TEST_F(BoosterBar, AimingSwitchesTheButtonsOffAndAFlatReleaseSwitchesThemBackOn) {
    open(20);
    ASSERT_TRUE(waitReady());
    // Both the bar's flag and the button's touch state are checked, as they must change together.
    // The finger then drops from an angle of 1.2 to 0.05, almost flat, before it lifts.
    touchDown(0, aimPoint(1.2f));
    EXPECT_FALSE(bar_->getPropEnable());
    EXPECT_FALSE(bar_->getPropButton(PropId::kBomb)->isTouchEnabled());
    touchMove(0, aimPoint(0.05f));
    stepFrames(10);
    touchUp(0, aimPoint(0.05f));
    EXPECT_TRUE(bar_->getPropEnable());
    EXPECT_TRUE(bar_->getPropButton(PropId::kBomb)->isTouchEnabled());
}

TEST_F(BoosterBar, TheTopInfoRefreshReadsTheSavedCounts) {
    open(5);
    // Writes GameData behind the bar's back; the notification is what makes the bar read it again.
    // The bomb is on its unlimited level here, yet after the refresh the bar is expected to hold
    // its saved count.
    GameData::getInstance()->setPropLaserCount(9);
    eng::NotificationCenter::getInstance()->postNotification("game_update_top_info");
    EXPECT_EQ(bar_->getPropCount(PropId::kLaser), 9);
    EXPECT_EQ(bar_->getPropCount(PropId::kBomb), GameData::getInstance()->getPropBombCount());
}

TEST_F(BoosterBar, HideFoldsTheBarAwayAtItsTimelineEvent) {
    open(20);
    EXPECT_TRUE(bar_->isVisible());
    bar_->hide();
    // The bar is hidden by an event in its animation, so frames have to run before visibility is
    // checked.
    stepFrames(60);
    EXPECT_FALSE(bar_->isVisible());
}

}  // namespace
