// The reward dialog: granted when built, claimed as it is or doubled by a rewarded ad, and closed
// once every reward has flown, with touches given back on every path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "engine/scene/Scene.h"
#include "feature/reward/RewardDialog.h"
#include "feature/reward/RewardItemNode.h"
#include "host/services/DesktopServices.h"
#include "ui/base/CsbNode.h"
#include "ui/base/SpriteText.h"

namespace {

class RewardDialogTest : public RewardsFixture {
protected:
    // The defaults give a plain claim with no doubling. The false passed to create() turns off the
    // automatic claim, so a test has to tap.
    RewardDialog* open(std::vector<PropRewardInfo> rewards, int multiple = 1, int claimLabel = 0) {
        RewardDialog* dialog = RewardDialog::create(std::move(rewards), multiple, false, claimLabel);
        EXPECT_NE(dialog, nullptr);
        dialog->setFromSource("test");
        mgr()->showDialog(dialog);
        return dialog;
    }
    // Blocked touches show up as a node of this name in the scene, so its absence means the player
    // can press again.
    bool gameTouchBlocked() { return mgr()->getScene()->getChildByName("invalid_touch_node") != nullptr; }
    eng::Node* button(RewardDialog* d, const char* path) { return d->getCsbNode()->getSubNode(path); }
    // Steps until the dialog has left the stack, at most `seconds`; true when it did.
    bool closesWithin(float seconds) {
        // The check comes before each frame, so a dialog already gone returns at once; 6 seconds
        // allow about 360 frames. The check after the loop covers what the last frame did.
        for (float t = 0.f; t < seconds; t += kFrame) {
            if (!mgr()->existDialog("RewardDialog")) return true;
            advance(kFrame);
        }
        return !mgr()->existDialog("RewardDialog");
    }
};

// A reward is a pair of item id and count. Id 1 adds to the gold and id 101 to the laser count,
// the two balances compared here.
struct ClaimCase {
    const char* name;
    std::vector<PropRewardInfo> rewards;
    int goldAfter;   // from 1000
    int laserAfter;  // from 3
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures in
// place of the struct's raw bytes.
void PrintTo(const ClaimCase& c, std::ostream* os) {
    *os << c.name;
}

class PlainClaim : public RewardDialogTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(PlainClaim, GrantsOnceWhenBuiltAndClosesAfterTheFlights) {
    const ClaimCase& c = GetParam();
    GameData::getInstance(false)->setCurGold(1000);
    RewardDialog* dialog = open(c.rewards);
    EXPECT_EQ(gold(), c.goldAfter) << "granted when built";
    EXPECT_EQ(GameData::getInstance(false)->getPropLaserCount(), c.laserAfter);
    // The grant is already in the balance while the bar still shows 1000: what is shown and what
    // is owned differ on purpose until the coins fly.
    EXPECT_EQ(dialog->getShownGold(), 1000) << "the bar counts up from the balance before";
    advance(1.5f);  // the items are in and the buttons shown
    // Touches count as free both when there is no blocker node and when the node carries no user
    // data.
    EXPECT_FALSE(dialog->getTouchBlocker() && dialog->getTouchBlocker()->getUserData())
        << "touches are back once the buttons are in";
    tap(dialog->getClaimButton());
    EXPECT_TRUE(gameTouchBlocked()) << "the claim blocks touches while the rewards fly";
    ASSERT_TRUE(closesWithin(6.f)) << "a reward with nothing to fly still counts as shown";
    // The claim only plays the flights; checking the balances again after closing catches a second
    // grant on that path.
    EXPECT_EQ(gold(), c.goldAfter) << "nothing is granted twice";
    EXPECT_EQ(GameData::getInstance(false)->getPropLaserCount(), c.laserAfter);
    EXPECT_FALSE(gameTouchBlocked());
    EXPECT_GE(countOf("game_update_top_info"), 1);
}

// The last case ends at 1000 + 50 gold and 3 + 1 lasers; ids 2 and 104 must leave both balances
// alone. The zero-coin and unknown-item cases have little or nothing to fly and must still close.
INSTANTIATE_TEST_SUITE_P(
    Rewards, PlainClaim,
    ::testing::Values(ClaimCase{"coins", {{1, 300}}, 1300, 3}, ClaimCase{"five_coins", {{1, 5}}, 1005, 3},
                      ClaimCase{"zero_coins_then_a_booster", {{1, 0}, {101, 2}}, 1000, 5},
                      ClaimCase{"unknown_item", {{9999, 4}}, 1000, 3},
                      ClaimCase{"coins_and_boosters", {{1, 50}, {101, 1}, {2, 1}, {104, 3}}, 1050, 4}),
    [](const auto& c) { return std::string(c.param.name); });

// Items sit 200 apart, three to a row, and each row is centred by itself. Two items stand at -100
// and 100; with four, the first three fill the row at y 200 and the last stands alone at x 0 in
// the row at y 0. One row sits at y 100, midway between the two.
TEST_F(RewardDialogTest, ItemsLandInRowsOfThreeCentredOnTheDialog) {
    struct Layout {
        int n;
        std::vector<eng::Vec2> slots;
    };
    for (const Layout& l : {Layout{1, {{0, 100}}}, Layout{2, {{-100, 100}, {100, 100}}},
                            Layout{4, {{-200, 200}, {0, 200}, {200, 200}, {0, 0}}}}) {
        std::vector<PropRewardInfo> rewards(l.n, PropRewardInfo{101, 1});
        RewardDialog* dialog = open(rewards);
        // The wait grows with the number of items, as they come in one after another: four items
        // get 0.2 x 4 + 0.5 = 1.3 s.
        advance(0.2f * l.n + 0.5f);
        ASSERT_EQ(dialog->getItemNodes().size(), static_cast<size_t>(l.n));
        for (int i = 0; i < l.n; ++i) {
            EXPECT_EQ(dialog->getItemNodes()[i]->getPosition(), l.slots[i]) << l.n << " items, item " << i;
            EXPECT_EQ(RewardItemNode::rewardOf(dialog->getItemNodes()[i]), (PropRewardInfo{101, 1}));
        }
        // The dialog is closed and a frame stepped before the next layout opens, so the dialogs do
        // not pile up.
        mgr()->closeAllDialogs();
        step();
    }
}

TEST_F(RewardDialogTest, TheDoubledClaimAddsTheExtraAfterTheAdAndShowsTheDoubledCounts) {
    loadRewardAd();
    GameData::getInstance(false)->setCurGold(1000);
    int earned = 0;
    RewardDialog* dialog = open({{1, 100}, {101, 2}}, 2, 0);
    dialog->multipleEarnedCallback = [&earned] { ++earned; };
    advance(1.5f);
    // The single reward is paid at build time, before any ad; the ad later adds only the
    // difference, 100 more, to reach 1200.
    EXPECT_EQ(gold(), 1100);
    tap(button(dialog, "root/btns/btnx"));
    advance(1.5f);  // the stand-in ad plays to its end
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(gold(), 1200);
    // Two lasers came when the dialog was built and two after the ad, so 3 becomes 7.
    EXPECT_EQ(GameData::getInstance(false)->getPropLaserCount(), 3 + 4);
    advance(1.f);  // the shake has relabelled the items
    EXPECT_EQ(RewardItemNode::countLabel(dialog->getItemNodes()[0])->getString(), "*200");
    EXPECT_EQ(RewardItemNode::countLabel(dialog->getItemNodes()[1])->getString(), "*4");
    ASSERT_TRUE(closesWithin(8.f));
    EXPECT_EQ(gold(), 1200);
    EXPECT_FALSE(gameTouchBlocked());
    // The ad reward is logged once for each item id, not once for the whole ad.
    EXPECT_EQ(analyticsCount("logEventAdsReward item_1"), 1);
    EXPECT_EQ(analyticsCount("logEventAdsReward item_101"), 1);
}

TEST_F(RewardDialogTest, AnAdThatDoesNotPayLeavesTheRewardAsItIsAndTouchesFree) {
    // The round without an ad has to come first, as the second round loads one. The gold is reset
    // in each round, so both expect 1000 + 100.
    for (bool loaded : {false, true}) {
        if (loaded) {
            config().reward.show = host::HostConfig::Show::Cancelled;
            loadRewardAd();
        }
        GameData::getInstance(false)->setCurGold(1000);
        RewardDialog* dialog = open({{1, 100}}, 2, 0);
        advance(1.5f);
        tap(button(dialog, "root/btns/btnx"));
        advance(2.f);
        EXPECT_EQ(gold(), 1100) << (loaded ? "cancelled ad" : "no ad");
        EXPECT_FALSE(gameTouchBlocked()) << (loaded ? "cancelled ad" : "no ad");
        EXPECT_TRUE(mgr()->existDialog("RewardDialog")) << "the dialog stays for a plain claim";
        tap(dialog->getClaimButton());
        ASSERT_TRUE(closesWithin(6.f));
        EXPECT_EQ(gold(), 1100);
    }
}

TEST_F(RewardDialogTest, AnAdResultAfterTheDialogLeftGrantsNothing) {
    loadRewardAd();
    GameData::getInstance(false)->setCurGold(1000);
    RewardDialog* dialog = open({{1, 100}}, 2, 0);
    advance(1.5f);
    tap(button(dialog, "root/btns/btnx"));
    // The dialog is closed right after the tap, while the ad is still running; the 3 s that follow
    // let its result arrive with no dialog left to take it. The 1100 is the grant made at build
    // time.
    mgr()->closeAllDialogs();
    advance(3.f);
    EXPECT_EQ(gold(), 1100);
    EXPECT_FALSE(gameTouchBlocked());
}

TEST_F(RewardDialogTest, TheDelayedClaimButtonTakesTouchesOnlyOnceFadedIn) {
    // The last argument selects the delayed claim button, which is hidden at 1.9 s, visible but
    // not yet accepting taps at 2.4 s, and usable a second later.
    RewardDialog* dialog = open({{1, 20}}, 2, 1);
    eng::Node* claim = dialog->getClaimButton();
    ASSERT_NE(claim, nullptr);
    advance(1.9f);
    EXPECT_FALSE(claim->isVisible());
    advance(0.5f);
    EXPECT_TRUE(claim->isVisible());
    tap(claim);
    EXPECT_TRUE(mgr()->existDialog("RewardDialog")) << "still fading in";
    advance(1.f);
    tap(claim);
    EXPECT_TRUE(closesWithin(6.f));
}

TEST_F(RewardDialogTest, AnAutomaticClaimNeedsNoTouch) {
    GameData::getInstance(false)->setCurGold(0);
    RewardDialog* dialog = RewardDialog::create({{1, 40}, {102, 1}}, 2, true, 0);
    mgr()->showDialog(dialog);
    // No tap is sent; the dialog must run through the claim and leave by itself. The gold then
    // shows a single grant, without the doubling.
    EXPECT_TRUE(closesWithin(8.f));
    EXPECT_EQ(gold(), 40);
}

TEST_F(RewardDialogTest, AGrantedRewardIsShownWithoutBeingAddedAgain) {
    GameData::getInstance(false)->setCurGold(1500);  // 500 already added by the caller
    RewardDialog* dialog = RewardDialog::createGranted({{1, 500}}, 1, false, 0);
    mgr()->showDialog(dialog);
    // The bar starts from the balance less the reward, 1500 - 500 = 1000, so it still counts up
    // although nothing is added.
    EXPECT_EQ(dialog->getShownGold(), 1000);
    advance(1.5f);
    tap(dialog->getClaimButton());
    ASSERT_TRUE(closesWithin(6.f));
    EXPECT_EQ(gold(), 1500);
}

}  // namespace
