// The star chests: the table, the progress the home button shows, and the opening dialog, which
// changes nothing until the claim and then saves the chest and grants it once.
#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "engine/base/MissRecorder.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "feature/reward/RewardItemNode.h"
#include "feature/starbox/SatrBoxEarnDialog.h"
#include "feature/starbox/StarBoxDataMgr.h"
#include "feature/starbox/StarBoxPreviewDialog.h"
#include "feature/starbox/StarBoxUI.h"
#include "ui/base/CsbNode.h"
#include "ui/base/SpriteText.h"

namespace {

// The stars are the price of each chest and not a running total: the first opens at 10, the second
// at 10 + 20 = 30 and the third at 60. Chest 1 lists coins twice, to show where the amounts are
// added up and where they are not.
const char* kChests = R"([
  {"id": 1, "star": 10, "reward1": 1, "num1": 100, "reward2": 101, "num2": 1, "reward3": 1, "num3": 50},
  {"id": 2, "star": 20, "reward1": 102, "num1": 2},
  {"id": 3, "star": 30, "reward1": 1, "num1": 500}
])";

// The tests first set the stars with winStars(), then open a dialog or ask for the progress. Both
// go by the saved stars and the number of the last chest opened.
class StarBox : public RewardsFixture {
protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/home/plist/dialog_starbox.plist");
        // Uses the small table above in place of the game's own, so that the numbers in the tests
        // stay fixed.
        StarBoxDataMgr::getInstance(true)->initWithData(kChests);
        // Starting from no coins makes gold() equal to what was granted.
        GameData::getInstance(false)->setCurGold(0);
    }
    // Stars won: one level per three stars, the rest on a last level.
    void winStars(int stars) {
        // Eight stars give "332". With no stars the state stays empty. GameData is rebuilt at the
        // end so that it takes up the new state.
        std::string state;
        for (; stars >= 3; stars -= 3) state += '3';
        if (stars > 0) state += static_cast<char>('0' + stars);
        QZUserDefault::getInstance()->setStringForKey("level_finish_state", state);
        GameData::getInstance(true);
    }
    StarBoxProgress progressAt(int stars, int lastOpened = 0) {
        winStars(stars);
        // Comes after winStars(), which replaces the GameData object this value is set on.
        GameData::getInstance(false)->setLastEarnStarBoxId(lastOpened);
        return StarBoxDataMgr::getInstance(false)->computeProgress(StarBoxDataMgr::savedStarCount());
    }
    // The scene has a child of this name while touches on the game are blocked.
    bool gameTouchBlocked() { return mgr()->getScene()->getChildByName("invalid_touch_node") != nullptr; }
    SatrBoxEarnDialog* openChest() {
        SatrBoxEarnDialog* dialog = SatrBoxEarnDialog::create();
        mgr()->showDialog(dialog);
        advance(2.5f);  // the box opens and the rewards line up
        return dialog;
    }
    bool closesWithin(float seconds) {
        // Advances frame by frame and stops as soon as the dialog is gone, so the limit can be
        // generous without slowing the test.
        for (float t = 0.f; t < seconds && mgr()->existDialog("SatrBoxEarnDialog"); t += kFrame)
            advance(kFrame);
        return !mgr()->existDialog("SatrBoxEarnDialog");
    }
};

void postNoti(const std::string& name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}

struct ProgressCase {
    const char* name;
    int stars, lastOpened;
    // Chests filled by the stars, the chest being filled, the stars in it, the stars it needs, and
    // the filled chests still to open. With 12 stars, 10 fill chest 1 and 2 go towards the 20 of
    // chest 2, which gives 1, 2, 2, 20 and 1.
    int full, current, progress, need, earnable;
};
void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.name;
}
class ChestProgress : public StarBox, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ChestProgress, FollowsTheStarsWonAndTheChestsOpened) {
    const ProgressCase& c = GetParam();
    const StarBoxProgress p = progressAt(c.stars, c.lastOpened);
    EXPECT_EQ(p.full, c.full);
    EXPECT_EQ(p.current, c.current);
    EXPECT_EQ(p.progress, c.progress);
    EXPECT_EQ(p.need, c.need);
    EXPECT_EQ(p.earnable, c.earnable);
}

// Exactly 10 stars fill chest 1. While it is unopened the count steps back to show 10 of 10; once
// opened it moves on to 0 of 20. The same happens with 30 stars at chest 2. With 66 stars all 60
// are used, so there is no current chest and the fields are 0. With 5 stars and two chests saved
// as opened, earnable stays at 0 and does not become negative.
INSTANTIATE_TEST_SUITE_P(Chests, ChestProgress,
                         ::testing::Values(ProgressCase{"none_yet", 0, 0, 0, 1, 0, 10, 0},
                                           ProgressCase{"twelve", 12, 0, 1, 2, 2, 20, 1},
                                           ProgressCase{"exactly_ten_steps_back", 10, 0, 1, 1, 10, 10, 1},
                                           ProgressCase{"ten_with_chest_one_opened", 10, 1, 1, 2, 0, 20, 0},
                                           ProgressCase{"thirty_with_one_opened", 30, 1, 2, 2, 20, 20, 1},
                                           ProgressCase{"thirty_with_two_opened", 30, 2, 2, 3, 0, 30, 0},
                                           ProgressCase{"every_chest_passed", 66, 0, 3, 0, 0, 0, 3},
                                           ProgressCase{"saved_beyond_the_stars", 5, 2, 0, 1, 5, 10, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(StarBox, TheTableReadsItsChestsAndKeepsThemInOrder) {
    StarBoxDataMgr* boxes = StarBoxDataMgr::getInstance(false);
    ASSERT_EQ(boxes->getStarBoxDatas().size(), 3u);
    // The table keeps the two coin entries apart; they are added up later, in the opening dialog.
    EXPECT_EQ(boxes->getStarBoxData(1).items, (PropRewardList{{1, 100}, {101, 1}, {1, 50}}));
    EXPECT_EQ(boxes->getStarBoxData(4).id, 0) << "an unknown id answers an empty chest";
    // The second load replaces the first. Id 7 is ignored in favour of the position, a star count
    // of 0 or of text becomes 1, a reward without its number is dropped, and the bare 3 is
    // skipped.
    boxes->initWithData(R"([{"id": 7, "star": 0, "reward1": 1}, 3, {"star": "x", "reward1": 1, "num1": 5}])");
    ASSERT_EQ(boxes->getStarBoxDatas().size(), 2u);
    EXPECT_EQ(boxes->getStarBoxData(1).star, 1) << "a chest needs at least one star";
    EXPECT_TRUE(boxes->getStarBoxData(1).items.empty());
    EXPECT_EQ(boxes->getStarBoxData(2).items, (PropRewardList{{1, 5}})) << "ids follow the file order";
    boxes->initWithData("not json");
    // A text that cannot be parsed empties the list, so the two chests read before do not linger.
    EXPECT_TRUE(boxes->getStarBoxDatas().empty());
}

TEST_F(StarBox, TheButtonCountsLandingStarsAndShowsTheWaitingChests) {
    winStars(12);
    StarBoxUI* button = StarBoxUI::create();
    mgr()->getHomeRootNode()->addChild(button);
    // 12 stars less the 10 of chest 1 leave 2 towards chest 2.
    EXPECT_EQ(button->getNumberLabel()->getString(), "2/20");
    EXPECT_EQ(button->getBadge()->getString(), "!");
    EXPECT_TRUE(button->getBadge()->isVisible());
    EXPECT_EQ(StarBoxDataMgr::getInstance(false)->getCanEarnRewardCnt(), 1);
    // 12 + 18 = 30 stars fill chests 1 and 2 exactly, hence two waiting chests and a full 20/20.
    // These stars are counted by the button alone and are not saved.
    for (int i = 0; i < 18; ++i) button->addOneStar();  // a flight of stars lands: 30 in all
    EXPECT_EQ(button->getBadge()->getString(), "2");
    EXPECT_EQ(button->getNumberLabel()->getString(), "20/20");
    winStars(2);
    // The button does not watch the saved stars; this notification makes it read them again and
    // forget the ones it had added itself.
    postNoti("noti_update_starbox_status");
    EXPECT_EQ(button->getNumberLabel()->getString(), "2/10") << "recounted from the saved stars";
    EXPECT_FALSE(button->getBadge()->isVisible());
    EXPECT_TRUE(eng::MissRecorder::getInstance()->getMisses().empty());
}

TEST_F(StarBox, TheOpeningSumsTheRewardsPerItemCoinsFirst) {
    winStars(12);
    SatrBoxEarnDialog* dialog = openChest();
    // The two coin entries of chest 1 become 100 + 50 = 150. The map is sorted by id, which puts
    // coins, id 1, in front.
    EXPECT_EQ(dialog->getRewardCounts(), (std::map<int, int>{{1, 150}, {101, 1}}));
    ASSERT_EQ(dialog->getItemNodes().size(), 2u);
    // Two items stand 200 units apart, centred on x = 0.
    EXPECT_EQ(dialog->getItemNodes()[0]->getPosition(), eng::Vec2(-100.f, 355.f));
    EXPECT_EQ(dialog->getItemNodes()[1]->getPosition(), eng::Vec2(100.f, 355.f));
    EXPECT_EQ(gold(), 0) << "nothing is granted before the claim";
    EXPECT_EQ(GameData::getInstance(false)->getLastEarnStarBoxId(), 0);
    EXPECT_TRUE(StarBoxDataMgr::getInstance(false)->getUnlockStarBoxState());
    EXPECT_FALSE(gameTouchBlocked()) << "the buttons are in";
}

TEST_F(StarBox, ThePlainClaimSavesTheChestAndGrantsItOnce) {
    winStars(12);
    SatrBoxEarnDialog* dialog = openChest();
    tap(dialog->getCsbNode()->getSubNode("root/btn_get"));
    // The claim grants first and animates afterwards, so the flights have no part in the balance.
    EXPECT_EQ(gold(), 150) << "granted at the claim, before the flights";
    EXPECT_EQ(GameData::getInstance(false)->getPropLaserCount(), 3 + 1);
    EXPECT_EQ(GameData::getInstance(false)->getLastEarnStarBoxId(), 1);
    // The stars used grow by the price of the chest, 10, not by the 12 the player has.
    EXPECT_EQ(GameData::getInstance(false)->getUsedStarCnt(), 10);
    ASSERT_TRUE(closesWithin(6.f));
    EXPECT_EQ(gold(), 150);
    EXPECT_EQ(countOf("noti_update_starbox_status"), 1);
    EXPECT_FALSE(gameTouchBlocked());
    // 12 stars still fill one chest, but that one is now opened: 1 - 1 = 0.
    EXPECT_EQ(StarBoxDataMgr::getInstance(false)->computeProgress(12).earnable, 0);
}

TEST_F(StarBox, TheDoubledClaimRelabelsAndGrantsTwiceAfterTheAd) {
    winStars(12);
    // The ad is made ready before the dialog opens, so the doubled claim has one to show.
    loadRewardAd();
    SatrBoxEarnDialog* dialog = openChest();
    tap(dialog->getCsbNode()->getSubNode("root/btn_double"));
    advance(1.5f);  // the ad plays out
    advance(1.f);
    // The label changes from 150 to 300 before the dialog leaves, so the player sees the doubled
    // amount.
    EXPECT_EQ(RewardItemNode::countLabel(dialog->getItemNodes()[0])->getString(), "*300");
    ASSERT_TRUE(closesWithin(8.f));
    EXPECT_EQ(gold(), 300);
    // The doubling covers the prop as well as the coins: 3 at the start and 2 * 1 from the chest.
    EXPECT_EQ(GameData::getInstance(false)->getPropLaserCount(), 3 + 2);
    EXPECT_EQ(GameData::getInstance(false)->getLastEarnStarBoxId(), 1);
}

TEST_F(StarBox, ClosingBeforeTheClaimOrAFailedAdKeepsTheChest) {
    winStars(12);
    // The host now reports the ad as cancelled, so the doubled claim must end without a reward.
    config().reward.show = host::HostConfig::Show::Cancelled;
    loadRewardAd();
    SatrBoxEarnDialog* dialog = openChest();
    tap(dialog->getCsbNode()->getSubNode("root/btn_double"));
    advance(2.f);
    // After the failed ad touches must be free again, otherwise the close button tapped below
    // could not be reached.
    EXPECT_FALSE(gameTouchBlocked());
    EXPECT_TRUE(mgr()->existDialog("SatrBoxEarnDialog"));
    tap(dialog->getCsbNode()->getSubNode("root/btn_close"));
    advance(0.5f);
    EXPECT_FALSE(mgr()->existDialog("SatrBoxEarnDialog"));
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(GameData::getInstance(false)->getLastEarnStarBoxId(), 0);
    EXPECT_FALSE(gameTouchBlocked());
}

TEST_F(StarBox, AChestNotYetFilledNeverOpens) {
    // Four stars are short of the 10 that chest 1 needs. Even a tap on the claim must grant
    // nothing and save no chest.
    winStars(4);
    SatrBoxEarnDialog* dialog = openChest();
    tap(dialog->getCsbNode()->getSubNode("root/btn_get"));
    advance(1.f);
    EXPECT_FALSE(mgr()->existDialog("SatrBoxEarnDialog"));
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(GameData::getInstance(false)->getLastEarnStarBoxId(), 0);
}

TEST_F(StarBox, ThePreviewShowsTheNextChestOrThatEveryChestIsOpen) {
    winStars(4);
    StarBoxPreviewDialog* preview = StarBoxPreviewDialog::create();
    mgr()->showDialog(preview);
    advance(0.5f);
    eng::Node* row = preview->getCsbNode()->getSubNode("root/item");
    // The preview shows the rewards as the table lists them, so chest 1 has three entries here and
    // two in the opening dialog.
    ASSERT_EQ(row->getChildren().size(), 3u);
    EXPECT_EQ(row->getChildren()[0]->getPosition().x, -146.f);
    EXPECT_FALSE(preview->getCsbNode()->getSubNode("root/nomore")->isVisible());
    EXPECT_FALSE(gameTouchBlocked());
    mgr()->closeAllDialogs();
    step();

    winStars(66);
    GameData::getInstance(false)->setLastEarnStarBoxId(3);
    // The three chests cost 10 + 20 + 30 = 60 stars, which leaves 66 - 60 = 6 available.
    GameData::getInstance(false)->setUsedStarCnt(60);
    preview = StarBoxPreviewDialog::create();
    mgr()->showDialog(preview);
    advance(0.5f);
    EXPECT_TRUE(preview->getCsbNode()->getSubNode("root/nomore")->isVisible());
    EXPECT_EQ(preview->getProgress().available, 6);
}

}  // namespace
