/*
 * Checks when the rate dialog may be offered and what happens once a player answers it. The table
 * cases feed a saved state and a best level straight to the offer rule, while the flow cases show
 * real dialogs and call their click handlers directly. Both rest on one saved number: its last
 * digit is the last star choice and the digits before it are the levels won at the last showing,
 * so 193 means three stars after 19 wins.
 */
#include <gtest/gtest.h>

#include <string>

#include "HomeFixture.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/RateDialog.h"

namespace {

struct OfferCase {
    int state;
    int best;
    bool offered;
};
class RateOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(RateOffer, FollowsTheSavedStateAndTheBestLevel) {
    EXPECT_EQ(RateDialog::isOffered(GetParam().state, GetParam().best), GetParam().offered);
}

// Best level is one more than the levels won: 193 was saved at 19 wins, so the next offer waits
// for 50 more, 69 wins or best level 70. With nothing recorded, 10 wins are enough.
INSTANTIATE_TEST_SUITE_P(
    States, RateOffer,
    ::testing::Values(OfferCase{0, 10, false}, OfferCase{0, 11, true},      // first offer at 11
                      OfferCase{9, 11, true}, OfferCase{5, 60, false},      // five stars: never
                      OfferCase{100, 60, false}, OfferCase{100, 61, true},  // shown at 11: again at 61
                      OfferCase{193, 69, false}, OfferCase{193, 70, true},  // three stars at 20
                      OfferCase{105, 70, false}));

class RateFlow : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        // These tests show the dialog without opening the home screen, so its sprite frames are
        // loaded here first.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/home/plist/rate.plist");
    }
    RateDialog* open(int best) {
        setLevels(100);
        // Needs best of at least 1, since a negative count would become a huge string length.
        won(std::string(best - 1, '3'));
        RateDialog* dialog = RateDialog::create();
        mgr()->showDialog(dialog);
        stepFrames(30);
        return dialog;
    }
    static void choose(RateDialog* dialog, int stars) {
        // Stars count from 1, the boxes from 0.
        dialog->onClickStar(dialog->getStarBoxes()[stars - 1]);
    }
    static std::string viewName(RateDialog* dialog) {
        auto* view = dynamic_cast<CsbNode*>(dialog->getCurrentView());
        // An empty name makes a comparison fail plainly where a null view would crash.
        return view ? view->getCsbPath() : "";
    }
};

TEST_F(RateFlow, ShowingRecordsTheBestLevelAndKeepsTheLastChoice) {
    setLevels(100);
    won(std::string(29, '3'));
    GameData::getInstance(false)->setRateState(193);
    mgr()->showDialog(RateDialog::create());
    stepFrames(5);
    // Showing alone replaces 19 wins with 29 and leaves the 3, before any star is touched.
    EXPECT_EQ(GameData::getInstance(false)->getRateState(), 293);
}

TEST_F(RateFlow, ThreeStarsAskForReasonsThenThank) {
    RateDialog* dialog = open(20);
    EXPECT_FALSE(dialog->getRateButton()->isEnabled());
    choose(dialog, 3);
    EXPECT_TRUE(dialog->getRateButton()->isEnabled());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dialog->getStarBoxes()[i]->isSelected(), i < 3) << i;
    dialog->onClickRate1(nullptr);
    EXPECT_EQ(GameData::getInstance(false)->getRateState(), 193);
    EXPECT_EQ(eventCount("rate_star"), 1);
    ASSERT_EQ(viewName(dialog), "res/dialog/rate/ui/FeedbackView.csb");
    // The reasons end at the first key without a translation.
    ASSERT_EQ(dialog->getReasonList()->getItems().size(), 5u);
    auto* first = dynamic_cast<eng::ui::Text*>(dialog->getReasonList()->getItems()[0]->getChildByName("txt"));
    EXPECT_EQ(first->getString(), "Levels are too hard");
    EXPECT_FALSE(dialog->getSendButton()->isEnabled());
    dialog->onClickFeedbackItem(dialog->getReasonList()->getItems()[1]);
    dialog->onClickFeedbackItem(dialog->getReasonList()->getItems()[3]);
    EXPECT_TRUE(dialog->getSendButton()->isEnabled());
    dialog->onClickRate2(nullptr);
    // Two reasons were picked, and two events are logged.
    EXPECT_EQ(eventCount("rate_low"), 2);
    EXPECT_EQ(viewName(dialog), "res/dialog/rate/ui/CloseView.csb");
    dialog->onClickClose1(nullptr);
    EXPECT_FALSE(mgr()->existDialog("RateDialog"));
}

TEST_F(RateFlow, FiveStarsCloseAndOpenTheStoreAndStay) {
    RateDialog* dialog = open(30);
    choose(dialog, 5);
    auto* text = dynamic_cast<eng::ui::Text*>(
        dynamic_cast<CsbNode*>(dialog->getCurrentView())->getSubNode("root/txt"));
    // The text already changes on choosing the star, before the rate button is pressed.
    EXPECT_EQ(text->getString(), "Thank you! Tell the store too?");
    dialog->onClickRate1(nullptr);
    EXPECT_FALSE(mgr()->existDialog("RateDialog"));
    EXPECT_EQ(methodCount("doRate"), 1);
    EXPECT_EQ(GameData::getInstance(false)->getRateState(), 295);
    // Later showings from the settings and a lower choice keep the five.
    RateDialog* again = RateDialog::create();
    mgr()->showDialog(again);
    stepFrames(5);
    choose(again, 2);
    again->onClickRate1(nullptr);
    // Only the last digit matters here: confirming two stars must not overwrite the five, which
    // would allow offers again.
    EXPECT_EQ(GameData::getInstance(false)->getRateState() % 10, 5);
}

}  // namespace
