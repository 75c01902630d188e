// The wheel mid-turn, the Christmas tree and the challenge calendar drawn for real; the pictures
// are left in the test output to be looked at, and nothing they ask for may be missing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EventsFixture.h"
#include "engine/base/MissRecorder.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/PageView.h"
#include "feature/challenge/CalendarDialog.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "feature/challenge/ChallengeSuccessDialog.h"
#include "feature/challenge/ChallengeUI.h"
#include "feature/christmas/ChristmasDialog.h"
#include "feature/christmas/ChristmasGiftEarnDialog.h"
#include "feature/christmas/ChristmasMgr.h"
#include "feature/christmas/ChristmasUI.h"
#include "feature/spin/SpinConfigMgr.h"
#include "feature/spin/SpinDialog.h"
#include "feature/spin/SpinUI.h"
#include "tests/support/GlSurface.h"

namespace {

// Draws the event dialogs on a real GL surface. Each test sets up its state, lets frames pass,
// saves pictures with shot() and ends by checking that misses() is empty.
class EventShots : public EventsFixture {
protected:
    void SetUp() override {
        EventsFixture::SetUp();
        if (!eng_test::openGlSurface()) ENG_TEST_NO_GL_SURFACE();
        user_ = std::make_unique<eng_test::GlSurfaceUser>();
        eng_test::drawScenesOnSurface();
        // Frames and textures cached by earlier tests are dropped here, so loadSheets() loads them
        // again now that the surface is open.
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        loadSheets();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/home/plist/dialog_spin.plist");
        // Cleared after the sheets are loaded, so a test answers only for what is missed from here
        // on, the background below included.
        eng::MissRecorder::getInstance()->clear();
        if (eng::Sprite* bg = eng::Sprite::create("res/common/img/gamebg1.jpg"))
            mgr()->getHomeRootNode()->addChild(bg);
    }
    void TearDown() override {
        // Dialogs are closed and given one step while the surface is still held. user_ lets go of
        // it before the base fixture tears down the rest.
        mgr()->closeAllDialogs();
        step();
        user_.reset();
        EventsFixture::TearDown();
    }
    void shot(const std::string& name) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        // A failed ASSERT leaves only shot(), not the calling test, which goes on to its next step
        // with the failure recorded.
        ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
        // Every fourth byte from index 3 is alpha. Setting it to 255 makes the PNG opaque,
        // whatever blending left in the frame.
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/" + name + ".png";
        EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;
    }
    // Puts each recorded miss on a line of its own with its kind, name and place. An empty text
    // means no miss, so the tests use it both as the condition and as the failure message.
    std::string misses() const {
        std::string list;
        for (const auto& m : eng::MissRecorder::getInstance()->getMisses())
            list += "\n  " + std::string(eng::MissRecorder::kindName(m.kind)) + " \"" + m.what + "\" (" +
                    m.where + ")";
        return list;
    }
    std::unique_ptr<eng_test::GlSurfaceUser> user_;
};

TEST_F(EventShots, TheWheelMidTurnAndItsPrize) {
    SpinConfigMgr::refillForToday();
    GameData::getInstance(false)->setCurGold(1250);
    SpinDialog* wheel = SpinDialog::create();
    mgr()->showDialog(wheel);
    advance(0.6f);
    shot("spin_wheel");
    tap(node(wheel, "root/btn_spin"));
    // The wheel is caught two seconds after the tap, and the prize six seconds later, eight in
    // all.
    advance(2.f);
    shot("spin_mid_turn");
    advance(6.f);
    shot("spin_prize");
    EXPECT_TRUE(misses().empty()) << misses();
}

TEST_F(EventShots, TheChristmasTreeWithItsGifts) {
    ChristmasMgr* christmas = ChristmasMgr::getInstance(false);
    // Gifts 1 to 3 are marked earned and the fourth current, which is the one tapped below as
    // gift4.
    for (int i = 0; i < 3; ++i) christmas->setEarnState(i, 2);
    christmas->setEarnState(3, 1);
    christmas->setSweetsCnt(5);
    // The states are written first and the configs loaded again after them, so the dialog is built
    // from the new chain and not from the one SetUp loaded.
    ChristmasMgr::getInstance(true)->loadLocalConfigs(nullptr);
    auto* dialog = ChristmasDialog::create();
    mgr()->showDialog(dialog);
    advance(3.f);
    shot("christmas_tree");
    tap(node(dialog, "root/tree/gifts/gift4/btn"));
    advance(3.f);
    shot("christmas_gift");
    // The first dialog is closed and given a step to go before the second is prepared, so the two
    // do not overlap in the next picture.
    mgr()->closeAllDialogs();
    step();
    ChristmasMgr::getInstance(true)->loadLocalConfigs(nullptr);
    ChristmasMgr::getInstance(false)->setEarnState(3, 0);
    ChristmasMgr::getInstance(false)->setEarnState(0, 0);
    // States 3 and 0 are put back to 0 before this reload, and the dialog is created only after it
    // and the new sweet count.
    ChristmasMgr::getInstance(true)->loadLocalConfigs(nullptr);
    ChristmasMgr::getInstance(false)->setSweetsCnt(1);
    mgr()->showDialog(ChristmasDialog::create());
    advance(1.5f);
    shot("christmas_tutorial");
    EXPECT_TRUE(misses().empty()) << misses();
}

TEST_F(EventShots, TheCalendarAfterAChallengeWin) {
    // The clock starts from 1 January 2026, so 360 days lead to 27 December, the date chosen as
    // current below.
    moveClock(360.0 * 86400.0);
    ChallengeConfigMgr* challenge = ChallengeConfigMgr::getInstance(true);
    // SetUp ran init() under the earlier date, so the manager is fetched and loaded again after
    // the clock has moved.
    challenge->init(nullptr);
    // All seven days lie before the 27th, which itself gets no state here.
    for (int d : {20261201, 20261202, 20261205, 20261210, 20261211, 20261219, 20261224})
        challenge->setChallengeState(d, 2);
    challenge->setCurDate(20261227);
    auto* win = ChallengeSuccessDialog::create(25);
    mgr()->showDialog(win);
    // Touch is allowed by hand because the tap on btn_next below depends on it.
    mgr()->forbidTouch(false);
    advance(1.f);
    shot("challenge_win");
    tap(node(win, "root/btn_next"));
    // Two pictures follow the tap, at three seconds for the flight and at six for the calendar at
    // rest.
    advance(3.f);
    shot("challenge_calendar_flight");
    advance(3.f);
    shot("challenge_calendar");
    EXPECT_TRUE(misses().empty()) << misses();
}

// From January on the calendar holds two months: the page of December waits beside January's and
// must not show outside the dialog; every day of the month shows whole, and a day takes a finger.
TEST_F(EventShots, TheCalendarInJanuaryShowsOnlyItsOwnPage) {
    moveClock(374.0 * 86400.0);  // 2027-01-10
    ChallengeConfigMgr* challenge = ChallengeConfigMgr::getInstance(true);
    challenge->init(nullptr);
    // One day falls in December and two in January, so both pages have a day with a state.
    for (int d : {20261228, 20270102, 20270105}) challenge->setChallengeState(d, 2);
    auto* calendar = CalendarDialog::create();
    ASSERT_NE(calendar, nullptr);
    mgr()->showDialog(calendar);
    advance(1.5f);
    auto* pages = dynamic_cast<eng::ui::PageView*>(node(calendar, "root/pv"));
    ASSERT_NE(pages, nullptr);
    // This has to be an ASSERT, since the page at index 1 is read below.
    ASSERT_EQ(pages->getItems().size(), 2u);
    EXPECT_TRUE(pages->isClippingEnabled());
    // The page view's lower left corner in world space together with its size gives the rectangle
    // that each coin must fit into.
    const eng::Rect view(pages->convertToWorldSpace(eng::Vec2::ZERO), pages->getContentSize());
    eng::Node* january = pages->getItems()[1];
    for (eng::Node* cell : january->getChildren()) {
        // Day cells carry their date as tag, such as 20270103, so a smaller tag on this page is
        // not a January day.
        if (cell->getTag() < 20270101) continue;      // the focus marker
        eng::Node* coin = cell->getChildByTag(1001);  // the widest thing a day draws
        ASSERT_NE(coin, nullptr);
        // Both corners are taken in the coin's own space and converted to world space, so the
        // scale and position of every parent count.
        const eng::Vec2 low = coin->convertToWorldSpace(eng::Vec2::ZERO);
        const eng::Vec2 high = coin->convertToWorldSpace(eng::Vec2(coin->getContentSize()));
        EXPECT_TRUE(view.containsPoint(low) && view.containsPoint(high)) << cell->getTag();
    }
    eng::Node* third = january->getChildByTag(20270103);
    ASSERT_NE(third, nullptr);
    tap(third);
    advance(0.5f);
    // The tap has to reach the manager, not just the picture: the chosen day becomes its current
    // date.
    EXPECT_EQ(challenge->getCurDate(), 20270103);
    shot("challenge_calendar_january");
    EXPECT_TRUE(misses().empty()) << misses();
}

// The focus marker pulses around the chosen day: on the outer columns (Sunday, Saturday) and the
// top row it stays inside the page view that clips the month, so it shows whole through its pulse.
TEST_F(EventShots, TheFocusMarkerShowsWholeAtTheMonthsEdges) {
    moveClock(374.0 * 86400.0);  // 2027-01-10
    ChallengeConfigMgr::getInstance(true)->init(nullptr);
    auto* calendar = CalendarDialog::create();
    ASSERT_NE(calendar, nullptr);
    mgr()->showDialog(calendar);
    advance(1.5f);
    auto* pages = dynamic_cast<eng::ui::PageView*>(node(calendar, "root/pv"));
    ASSERT_NE(pages, nullptr);
    const eng::Rect view(pages->convertToWorldSpace(eng::Vec2::ZERO), pages->getContentSize());
    // The newest month is the last page, which is January at this date.
    eng::Node* january = pages->getItems().back();
    for (int day : {1, 3, 9}) {  // Friday on the top row, Sunday, Saturday
        // The tag is built from the day: 20270100 + 3 gives 20270103.
        eng::Node* cell = january->getChildByTag(20270100 + day);
        ASSERT_NE(cell, nullptr) << day;
        tap(cell);
        // The tap gets one step to take effect before the marker is looked for under the cell.
        step();
        eng::Node* ring = nullptr;
        // The ring sits two levels down, as a named child of one of the cell's children, so each
        // child is asked in turn. It stays null when the marker did not move to this day.
        for (eng::Node* child : cell->getChildren())
            if (eng::Node* found = child->getChildByName("ring")) ring = found;
        ASSERT_NE(ring, nullptr) << "no marker on day " << day;
        ASSERT_TRUE(ring->getParent()->isVisible()) << day;
        // The ring changes size as it pulses, so a single check could miss its widest moment. The
        // corners are measured again on each of the 40 steps, and the first one outside ends the
        // test.
        for (int frame = 0; frame < 40; ++frame) {  // one pulse
            const eng::Vec2 low = ring->convertToWorldSpace(eng::Vec2::ZERO);
            const eng::Vec2 high = ring->convertToWorldSpace(eng::Vec2(ring->getContentSize()));
            ASSERT_TRUE(view.containsPoint(low) && view.containsPoint(high))
                << "day " << day << " frame " << frame << ": the marker spans (" << low.x << ", " << low.y
                << ") to (" << high.x << ", " << high.y << "), the page view (" << view.getMinX() << ", "
                << view.getMinY() << ") to (" << view.getMaxX() << ", " << view.getMaxY() << ")";
            step();
        }
        if (day == 3) shot("challenge_calendar_focus_sunday");
        if (day == 9) shot("challenge_calendar_focus_saturday");
        if (day == 1) shot("challenge_calendar_focus_top_row");
    }
    EXPECT_TRUE(misses().empty()) << misses();
}

TEST_F(EventShots, TheHomeButtons) {
    // 350 days from 1 January 2026 is 17 December, inside the Christmas window that opens on the
    // 12th.
    moveClock(350.0 * 86400.0);
    ChristmasMgr::getInstance(true)->loadLocalConfigs(nullptr);
    ChallengeConfigMgr::getInstance(true)->init(nullptr);
    // The buttons stand 200 apart: x takes -240, -40 and 160, and each is placed 55 to the left of
    // that.
    float x = -240.f;
    for (BaseView* button :
         std::vector<BaseView*>{SpinUI::create(), ChristmasUI::create(), ChallengeUI::create()}) {
        // Checked before use, since the lines below call the button at once.
        ASSERT_NE(button, nullptr);
        button->setPosition(x - 55.f, -55.f);
        button->setScale(2.f);
        mgr()->getHomeRootNode()->addChild(button);
        x += 200.f;
    }
    advance(0.5f);
    shot("event_home_buttons");
    EXPECT_TRUE(misses().empty()) << misses();
}

}  // namespace
