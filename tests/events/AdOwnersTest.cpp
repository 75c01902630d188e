// An ad's result belongs to the view that asked for it: one closed while its ad plays gets nothing
// when the ad ends, is not kept alive by its ad, and leaves no touch blocked.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "EventsFixture.h"
#include "data/LevelData.h"
#include "engine/ui/Widget.h"
#include "feature/challenge/CalendarDialog.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "feature/shop/EarnGoldUI.h"
#include "host/services/DesktopServices.h"
#include "sdk/AdsDelegate.h"
#include "ui/dialog/GetUI.h"
#include "ui/dialog/QuitDialog.h"
#include "ui/dialog/restartDialog.h"

namespace {

// Declared ahead because OwnerCase names the fixture in its function signatures, while the fixture
// in turn needs the complete OwnerCase as its parameter type.
class AdOwners;

// One row per view that can show an ad. The test runs resultReached after the owner should be
// destroyed, so a row's check has to read the fixture or the managers and not the owner.
struct OwnerCase {
    const char* name;
    const char* hostMethod;                        // the host call that shows the ad
    std::function<BaseView*(AdOwners&)> startAd;   // builds the owner on screen and starts its ad
    std::function<bool(AdOwners&)> resultReached;  // whether the ad's result did the owner's work
};

class AdOwners : public EventsFixture, public ::testing::WithParamInterface<OwnerCase> {
public:
    // For the cases of the table.
    using EventsFixture::advance;
    using EventsFixture::analyticsCount;
    using EventsFixture::countOf;
    using EventsFixture::mgr;
    using EventsFixture::tap;

    // The clock moves before the challenge manager is initialised, so the manager starts on the
    // test's day. Both kinds of ad are requested here and the short advance lets the loading
    // finish; the assertion stops a case that could not show its ad and would otherwise pass
    // without testing anything.
    void SetUp() override {
        EventsFixture::SetUp();
        moveClock(360.0 * 86400.0);  // 27 December 2026: the challenge table has past days
        ChallengeConfigMgr::getInstance(true)->init(nullptr);
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/home/plist/feature_btns.plist");
        loadRewardAd();
        AdsDelegate::getInstance()->loadInterstitialAds();
        advance(0.3f);
        ASSERT_TRUE(AdsDelegate::getInstance()->isInterstitialAdsLoaded());
        // The level is a fixture member, so the address given to GameData below stays valid for
        // the whole test body.
        level_.id = 3;
        level_.targetType = LEVEL_TARGET_CLEAR;
        GameData* data = GameData::getInstance(false);
        data->setCurLevelId(3);
        data->setLevelData(&level_);
    }

    // Returns the dialog with its own type, so a case can create, show and query it in one
    // expression. The half second runs before the return, so the caller gets a dialog that has had
    // time to open.
    template <typename T>
    T* showDialog(T* dialog) {
        mgr()->showDialog(dialog);
        advance(0.5f);
        return dialog;
    }
    // Counts recorded calls that end in the given text. With ".showRewardAd" (13 characters), a
    // call "Ads.showRewardAd" (16) is compared from position 3 and counts. The size check comes
    // first because the subtraction is unsigned and would wrap for a shorter call.
    int hostCalls(const std::string& method) {
        const auto& calls = services().calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.size() > method.size() &&
                   call.compare(call.size() - method.size(), method.size(), method) == 0;
        }));
    }
    // Set by the claim bar's callback. It lives in the fixture because it is read after the bar is
    // gone.
    bool multiplied = false;
    LevelData level_;
};

TEST_P(AdOwners, AnOwnerClosedWhileItsAdPlaysGetsNoResultAndIsNotKeptAlive) {
    const OwnerCase& c = GetParam();
    // A weak reference, since a strong one would itself keep the owner alive and defeat the check
    // below.
    eng::WeakRef<BaseView> owner = c.startAd(*this);
    ASSERT_NE(owner.get(), nullptr);
    advance(0.5f);
    // The leading dot makes the match cover a whole method name, not just the tail of a longer
    // one.
    ASSERT_EQ(hostCalls(std::string(".") + c.hostMethod), 1) << "the ad is on screen";

    // Closing the dialogs may already destroy the owner, so the weak reference is tested before
    // use. The button and the claim bar hang directly on the home node instead, and the next line
    // detaches them.
    mgr()->closeAllDialogs();
    if (owner && owner->getParent()) owner->removeFromParent();
    advance(5.f);  // the ad ends and its result is handed over

    EXPECT_EQ(owner.get(), nullptr) << "nothing keeps the closed owner alive";
    EXPECT_FALSE(c.resultReached(*this));
    EXPECT_FALSE(AdsDelegate::getInstance()->hasPendingRewardAd());
    EXPECT_FALSE(gameTouchBlocked());
}

INSTANTIATE_TEST_SUITE_P(
    Owners, AdOwners,
    ::testing::Values(
        OwnerCase{"FreeCoinsButton", "showRewardAd",
                  [](AdOwners& f) -> BaseView* {
                      EarnGoldUI* button = EarnGoldUI::create();
                      f.mgr()->getHomeRootNode()->addChild(button);
                      f.advance(0.1f);
                      f.tap(button->getCsbNode()->getSubNode("btn"));
                      return button;
                  },
                  [](AdOwners& f) {
                      // Either trace counts as a result: the logged reward, or a number of
                      // remaining uses that differs from a full day's.
                      return f.analyticsCount("logEventAdsReward item_1") > 0 ||
                             GameData::getInstance(false)->getAdsGoldRetainTimes() != EarnGoldUI::kDailyUses;
                  }},
        OwnerCase{"WinClaimBar", "showRewardAd",
                  [](AdOwners& f) -> BaseView* {
                      GetUI* bar = GetUI::create(2);
                      // The callback captures the fixture and not the bar, so it adds no reference
                      // that could keep the bar alive.
                      bar->multipliedCallback = [&f] { f.multiplied = true; };
                      f.mgr()->getHomeRootNode()->addChild(bar);
                      f.advance(0.1f);
                      bar->onBtnxCliecked();
                      return bar;
                  },
                  [](AdOwners& f) { return f.multiplied; }},
        OwnerCase{"ChallengeCalendar", "showRewardAd",
                  [](AdOwners& f) -> BaseView* {
                      // A week before the test's today, so starting it goes through a video. The
                      // date is set before the calendar is created, which takes its selection from
                      // it.
                      ChallengeConfigMgr::getInstance(false)->setCurDate(20261220);
                      CalendarDialog* calendar = f.showDialog(CalendarDialog::create());
                      f.tap(calendar->getPlayButton());
                      return calendar;
                  },
                  [](AdOwners& f) { return f.countOf("game_start_game") > 0; }},
        OwnerCase{"QuitConfirmation", "showFullAd",
                  [](AdOwners& f) -> BaseView* {
                      QuitDialog* quit = f.showDialog(QuitDialog::create());
                      // The handler is called directly with the button it would receive from a
                      // tap. The cast gives null if the node is missing or is no widget.
                      quit->onBtnClicked(
                          dynamic_cast<eng::ui::Widget*>(quit->getCsbNode()->getSubNode("root/btn_yes")));
                      return quit;
                  },
                  [](AdOwners& f) { return f.analyticsCount("logEventNameII game_back_lobby") > 0; }},
        OwnerCase{"RestartConfirmation", "showFullAd",
                  [](AdOwners& f) -> BaseView* {
                      restartDialog* restart = f.showDialog(restartDialog::create());
                      restart->onBtnClicked(
                          dynamic_cast<eng::ui::Widget*>(restart->getCsbNode()->getSubNode("root/btn_ryes")));
                      return restart;
                  },
                  [](AdOwners& f) {
                      // A restart can show up as the next level's dialog or as a logged retry, so
                      // both must be absent.
                      return f.mgr()->existDialog("NextLevelDialog") ||
                             f.analyticsCount("logEventNameIS level_retry") > 0;
                  }}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
