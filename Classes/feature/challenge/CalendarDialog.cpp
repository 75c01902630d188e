/*
 * Shows the challenge calendar, one page per month, and starts the level of the chosen day. Dates
 * are integers such as 20240315; dividing by 100 gives the month, 202403, which is the tag of its
 * page. Pages start empty, and updateView2 fills the shown month and its neighbours through
 * updateMonth, once per month. A tap on a cell goes through selectDate and then updateFocus, which
 * moves the single marker and refreshes the play button. After a win, playChallengeFinishAnim
 * books the day, flies a coin to its cell and moves the selection on.
 */
#include "feature/challenge/CalendarDialog.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "data/LevelDataMgr.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/events/NotificationCenter.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "feature/challenge/CalendarRules.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "feature/challenge/ChallengeLevelStart.h"
#include "sdk/AdsDelegate.h"
#include "sdk/RewardedAd.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/Audio.h"
#include "utils/CStrinCfg.h"
#include "utils/CsbActMgr.h"
#include "utils/Global_Func.h"

namespace {

// Two digit sets for the day numbers: updateDay uses the first for days that can be played and the
// second for the others.
constexpr const char* kOpenFont = "res/dialog/challenge/img/cal/fnt/open/";
constexpr const char* kCloseFont = "res/dialog/challenge/img/cal/fnt/close/";
constexpr const char* kMarkerLayout = "res/dialog/challenge/ui/location.csb";

ChallengeConfigMgr* challenge() {
    return ChallengeConfigMgr::getInstance(false);
}

// Anything over 31 characters is cut off. With "%04d-%02d", 2024 and 3 give "2024-03".
std::string format2(const char* fmt, int a, int b) {
    char text[32];
    std::snprintf(text, sizeof text, fmt, a, b);
    return text;
}

}  // namespace

CalendarDialog* CalendarDialog::create() {
    auto* dialog = new CalendarDialog();
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

CalendarDialog::CalendarDialog() {
    setClassName("CalendarDialog");
    csbPath = "res/dialog/challenge/ui/CalendarDialog.csb";
    setPopAnim(false);
    setMaskOpacity(0);
    setUsedPlistVec({"res/dialog/challenge/plist/challenge"});
    // Read once, so the dialog keeps the same idea of today even if it stays open past midnight.
    today_ = ChallengeConfigMgr::getTodayDate();
    selectedDate_ = challenge()->getCurDate();
    AdsDelegate::getInstance()->setAttribution("challenge");
}

CalendarDialog::~CalendarDialog() {
    // Balances the retain in onInitView; the marker may have no parent at this moment.
    if (focusMarker_) focusMarker_->release();
    // The delegate is shared and outlives the dialog, so the listener installed for the video is
    // dropped here.
    AdsDelegate::getInstance()->rewardAdsShowedListener = nullptr;
}

void CalendarDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    pageView_ = dynamic_cast<eng::ui::PageView*>(csb->getSubNode("root/pv"));
    leftButton_ = csb->getSubNode("root/btn_l");
    rightButton_ = csb->getSubNode("root/btn_r");
    playButton_ = csb->getSubNode("root/btn_play");
    tipNode_ = csb->getSubNode("root/tip");
    statusText_ = convertToSpriteText(csb->getSubNode("root/status/txt"),
                                      "res/dialog/challenge/img/cal/fnt/get/", "", -1.f);
    dateText_ =
        convertToSpriteText(csb->getSubNode("root/date"), "res/dialog/challenge/img/cal/fnt/date/", "", -2.f);
    // The day to show is chosen first, so the calendar opens on its month with its cell focused.
    const int chosen = CalendarRules::selectDate(*challenge(), selectedDate_, today_);
    selectDate(chosen);
    if (pageView_) {
        pageView_->removeAllPages();
        pageView_->setBounceEnabled(true);
        // A page per month of the table up to this one; none for an empty table or one that starts
        // later, and none for the months after a table that has ended.
        for (int month : CalendarRules::pageMonths(*challenge(), today_)) {
            eng::ui::Layout* page = eng::ui::Layout::create();
            page->setTag(month);
            page->setCascadeOpacityEnabled(true);
            page->setContentSize(pageView_->getContentSize());
            pageView_->addPage(page);
        }
        int index = 0;
        // The page is set before the listener below is attached, so opening on a later month does
        // not run updateView2 early. If the month has no page, the view stays where it is.
        if (pageOfMonth(selectedDate_ / 100, &index)) pageView_->setCurrentPageIndex(index);
        pageIndex_ = static_cast<int>(pageView_->getCurrentPageIndex());
        pageView_->addEventListener([this](eng::Ref*, eng::ui::PageView::EventType) {
            const int shown = static_cast<int>(pageView_->getCurrentPageIndex());
            // Events that leave the page unchanged are ignored; updateView2 runs once for each new
            // page.
            if (shown == pageIndex_) return;
            pageIndex_ = shown;
            updateView2();
        });
    }
    // Has to exist before updateView2, which builds the cells and puts the marker on the selected
    // one.
    focusMarker_ = CsbActMgr::getInstance()->createNode(kMarkerLayout);
    // The marker moves from cell to cell, and removeFromParent would otherwise drop the last
    // reference to it.
    if (focusMarker_) focusMarker_->retain();
    if (GameHub::get()->getWinSize().height < 1440.f)
        for (const char* path : {"root/title", "root/btn_close"})
            if (eng::Node* node = csb->getSubNode(path)) node->setPositionY(567.f);
    updateView2();
    if (selectedDate_ == 0) updateSelectDate();
    lanTextMap["dpr_ti_challenge"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/title"));
    lanTextMap["label_btn_challenge"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/btn_play/sig"));
    lanTextMap["challenge_complete_all"] = dynamic_cast<eng::ui::Text*>(tipNode_);
    // Fills the keys cal_week_0 to cal_week_6 from the nodes w0 to w6. The map has to be complete
    // before onChangeLanguage runs below.
    for (int day = 0; day < 7; ++day) {
        char key[16], path[16];
        std::snprintf(key, sizeof key, "cal_week_%d", day);
        std::snprintf(path, sizeof path, "root/w%d", day);
        lanTextMap[key] = dynamic_cast<eng::ui::Text*>(csb->getSubNode(path));
    }
    onChangeLanguage(nullptr);
}

eng::ui::Layout* CalendarDialog::currentPage() const {
    if (!pageView_) return nullptr;
    return dynamic_cast<eng::ui::Layout*>(pageView_->getItem(pageView_->getCurrentPageIndex()));
}

// Returns null when no page has this tag, which includes month 0 from an empty selection. The
// index is written only on a match, so a caller's starting value survives a miss.
eng::ui::Layout* CalendarDialog::pageOfMonth(int yearMonth, int* index) const {
    if (!pageView_) return nullptr;
    const auto& pages = pageView_->getItems();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->getTag() == yearMonth) {
            if (index) *index = static_cast<int>(i);
            return dynamic_cast<eng::ui::Layout*>(pages[i]);
        }
    return nullptr;
}

// Counts the cells already on the page, so updateMonth has to fill it first. With 31 cells and 12
// days in state 2 the text is "12/31".
void CalendarDialog::setStatusFor(eng::ui::Layout* page) {
    if (!page || !statusText_) return;
    int finished = 0, days = 0;
    for (eng::Node* cell : page->getChildren()) {
        if (cell->getTag() < 10000000) continue;  // the focus marker
        ++days;
        // The comparison adds 1 for a finished day and 0 otherwise.
        finished += challenge()->getChallengeState(cell->getTag()) == 2;
    }
    statusText_->setString(format2("%d/%d", finished, days));
}

// Refreshes everything that depends on the shown page. It runs when the dialog opens and after
// each page change.
void CalendarDialog::updateView2() {
    eng::ui::Layout* page = currentPage();
    if (!page) {
        // No month to show: no page, no play button.
        if (playButton_) playButton_->setVisible(false);
        if (tipNode_) tipNode_->setVisible(false);
        for (eng::Node* arrow : {leftButton_, rightButton_})
            if (auto* w = dynamic_cast<eng::ui::Widget*>(arrow)) w->setEnabled(false);
        if (statusText_) statusText_->setString("0/0");
        return;
    }
    updateMonth(page);
    setStatusFor(page);
    if (dateText_) dateText_->setString(format2("%04d-%02d", page->getTag() / 100, page->getTag() % 100));
    const int index = static_cast<int>(pageView_->getCurrentPageIndex());
    const int last = static_cast<int>(pageView_->getItems().size()) - 1;
    // The months on both sides are filled in advance, so a swipe does not bring in an empty page.
    if (index > 0) updateMonth(dynamic_cast<eng::ui::Layout*>(pageView_->getItem(index - 1)));
    if (index < last) updateMonth(dynamic_cast<eng::ui::Layout*>(pageView_->getItem(index + 1)));
    updateBtnChallengeStatus();
    if (auto* w = dynamic_cast<eng::ui::Widget*>(leftButton_)) w->setEnabled(index > 0);
    if (auto* w = dynamic_cast<eng::ui::Widget*>(rightButton_)) w->setEnabled(index < last);
}

void CalendarDialog::updateMonth(eng::ui::Layout* page) {
    // A month is filled once. Later visits do not run updateDay again, so code that changes a
    // day's state has to call it for that cell.
    if (!page || monthCells_.count(page->getTag())) return;
    const int month = page->getTag();
    // Creates the map entry at once, which is what marks the month as filled for the check above.
    auto& days = monthCells_[month];
    const int weekday = CalendarRules::weekdayOfFirst(month);
    const int count = CalendarRules::daysInMonth(month / 100, month % 100);
    for (int d = 1; d <= count; ++d) {
        // Month 202403 and day 5 give the date 20240305, which newItem stores as the cell's tag.
        eng::ui::Widget* cell = newItem(month * 100 + d);
        cell->setPosition(CalendarRules::cellPosition(weekday, d));
        page->addChild(cell);
        days[d] = cell;
        cells_.push_back(cell);
        // Comes after the cell has joined the page, because for the selected date it also attaches
        // the focus marker.
        updateDay(cell);
    }
}

eng::ui::Widget* CalendarDialog::newItem(int date) {
    eng::ui::Widget* cell = eng::ui::Widget::create();
    // A plain widget keeps no size of its own unless told to: without one the cell would take no tap
    // and would draw half a cell off its grid place.
    cell->ignoreContentAdaptWithSize(false);
    cell->setContentSize(eng::Size(CalendarRules::kCellWidth, CalendarRules::kCellHeight));
    cell->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    cell->setCascadeOpacityEnabled(true);
    cell->setTag(date);
    cell->setTouchEnabled(true);
    // Touches go on to the page view as well, so a swipe that begins on a day can still turn the
    // page.
    cell->setSwallowTouches(false);
    const eng::Vec2 centre(CalendarRules::kCellWidth / 2.f, CalendarRules::kCellHeight / 2.f);
    // Coin and number share the centre of the cell; updateDay shows one and hides the other.
    if (eng::Sprite* coin =
            eng::Sprite::createWithSpriteFrameName("res/dialog/challenge/img/cal/date_coin.png")) {
        coin->setTag(kCoinTag);
        coin->setPosition(centre);
        cell->addChild(coin);
    }
    char day[8];
    std::snprintf(day, sizeof day, "%d", date % 100);
    if (SpriteText* number = SpriteText::create(kOpenFont, day, -3.f)) {
        number->setTag(kNumberTag);
        number->setPosition(centre);
        cell->addChild(number);
    }
    cell->addClickEventListener([this, cell](eng::Ref*) {
        Audio::getInstance()->playEffect("audio/e_Button");
        // The date is stored first because updateFocus refreshes the play button, which reads
        // selectedDate_.
        selectDate(cell->getTag());
        updateFocus(cell);
    });
    return cell;
}

// A finished day shows the coin and takes no tap. Another day can be tapped if it is not later
// than today and has level data; otherwise it shows the closed digits.
void CalendarDialog::updateDay(eng::ui::Widget* cell) {
    const int date = cell->getTag();
    eng::Node* coin = cell->getChildByTag(kCoinTag);
    auto* number = dynamic_cast<SpriteText*>(cell->getChildByTag(kNumberTag));
    if (challenge()->getChallengeState(date) == 2) {
        if (coin) coin->setVisible(true);
        if (number) number->setVisible(false);
        cell->setTouchEnabled(false);
    } else {
        if (coin) coin->setVisible(false);
        const bool playable = date <= today_ && LevelDataMgr::getInstance(false)->getLevelDataByDate(date);
        if (number) {
            number->setVisible(true);
            number->setFontName(playable ? kOpenFont : kCloseFont);
        }
        cell->setTouchEnabled(playable);
    }
    // Last, because updateFocus takes the marker's visibility from the touch flag set above.
    if (date == selectedDate_) updateFocus(cell);
}

void CalendarDialog::updateFocus(eng::ui::Widget* cell) {
    // If the marker already sits on this cell, its animation keeps running instead of starting
    // over. The parent is checked too, since the marker can be detached while focusedCell_ still
    // names the cell.
    if (!focusMarker_ || !cell || (focusedCell_ == cell && focusMarker_->getParent() == cell)) return;
    focusMarker_->removeFromParent();
    focusMarker_->setVisible(cell->isTouchEnabled());
    focusMarker_->setPosition(CalendarRules::kCellWidth / 2.f, CalendarRules::kCellHeight / 2.f);
    // The negative order puts the marker behind the coin and the number.
    cell->addChild(focusMarker_, -1);
    focusedCell_ = cell;
    // The timeline from the previous cell has to stop, or two would drive the marker together.
    focusMarker_->stopAllActions();
    if (eng::Timeline* line = CsbActMgr::getInstance()->createTimeLine(kMarkerLayout)) {
        focusMarker_->runAction(line);
        line->gotoFrameAndPlay(0, true);
    }
    updateBtnChallengeStatus();
}

// Keeps the dialog and the challenge manager on the same date. Zero stands for no day selected.
void CalendarDialog::selectDate(int date) {
    selectedDate_ = date;
    challenge()->setCurDate(date);
}

void CalendarDialog::updateBtnChallengeStatus() {
    if (!playButton_) return;
    eng::ui::Layout* page = currentPage();
    if (!page) {
        playButton_->setVisible(false);
        return;
    }
    // With a day selected the play button shows, and without one the tip takes its place. The ad
    // sign is for days other than today, and the label moves from x 195 to 218 to make room for
    // it.
    if (selectedDate_ != 0) {
        playButton_->setVisible(true);
        if (tipNode_) tipNode_->setVisible(false);
        const bool isToday = selectedDate_ == today_;
        if (eng::Node* ad = playButton_->getChildByName("ad")) ad->setVisible(!isToday);
        if (eng::Node* sig = playButton_->getChildByName("sig")) sig->setPositionX(isToday ? 195.f : 218.f);
    } else {
        playButton_->setVisible(false);
        if (tipNode_) tipNode_->setVisible(true);
    }
    // The button works only while the selected day's month is on screen: with 20240315 selected,
    // page 202403 enables it and page 202402 greys it out.
    const bool onItsMonth = page->getTag() == selectedDate_ / 100;
    if (auto* w = dynamic_cast<eng::ui::Widget*>(playButton_)) w->setEnabled(onItsMonth);
    node_gray(playButton_, !onItsMonth);
}

// Blocks further taps on an arrow for the given time, so a quick second tap does not start another
// scroll while the first is running.
void CalendarDialog::delayOprate(eng::Node* button, float seconds) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(button);
    if (!widget) return;
    widget->setTouchEnabled(false);
    delay_func([widget] { widget->setTouchEnabled(true); }, seconds, this);
}

void CalendarDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button || isCloseButton(button)) {
        BaseDialog::onBtnClicked(button);  // closing may destroy this dialog: nothing after it
        return;
    }
    if (!pageView_) return;
    const std::string& name = button->getName();
    const int index = static_cast<int>(pageView_->getCurrentPageIndex());
    const int last = static_cast<int>(pageView_->getItems().size()) - 1;
    if (name == "btn_l" && index > 0) {
        // The arrows are set for the page being scrolled to, ahead of the listener. Going left
        // from index 1 leads to 0, so the left arrow goes off at once.
        if (auto* w = dynamic_cast<eng::ui::Widget*>(rightButton_)) w->setEnabled(true);
        if (auto* w = dynamic_cast<eng::ui::Widget*>(leftButton_)) w->setEnabled(index - 1 > 0);
        pageView_->scrollToPage(index - 1);
        delayOprate(button, 0.5f);
    } else if (name == "btn_r" && index < last) {
        if (auto* w = dynamic_cast<eng::ui::Widget*>(leftButton_)) w->setEnabled(true);
        if (auto* w = dynamic_cast<eng::ui::Widget*>(rightButton_)) w->setEnabled(index + 1 < last);
        pageView_->scrollToPage(index + 1);
        delayOprate(button, 0.5f);
    } else if (name == "btn_play") {
        onPlayClicked();
    }
}

void CalendarDialog::onPlayClicked() {
    const int date = selectedDate_;
    // Blocks input from here on, so a second tap cannot start the level twice; it is lifted again
    // if the date has no level.
    forbidTouch(true);
    LevelData* level = challenge_start::levelFor(date);
    if (!level) {
        forbidTouch(false);
        return;
    }
    auto start = [this, level] {
        // Must be cleared before close, or removeView would leave for the map just as the level
        // starts.
        exitOnClose_ = false;
        challenge_start::play(level);
        close();
    };
    if (date == today_) {
        start();
        return;
    }
    // A past day is played after the video whatever its result, and at once when none is ready.
    const bool withAd = AdsDelegate::getInstance()->isRewardAdsLoaded();
    challenge_start::logStart(date, "calendar", withAd ? "with_ad" : "without_ad");
    RewardedAdTips tips;
    tips.failToast = false;
    // The same function is passed for both outcomes, and the failure toast is off because the
    // level starts anyway.
    showRewardedAd(this, "challenge", start, start, tips,
                   [] { AdsDelegate::getInstance()->rewardAdsShowedListener = [](const std::string&) {}; });
}

// Picks the date but does not move the marker to it; calcNextFocusItem does that. Only when no day
// is left does it detach the marker.
void CalendarDialog::updateSelectDate() {
    const int chosen = CalendarRules::selectDate(*challenge(), selectedDate_, today_);
    if (chosen == 0) {
        selectDate(0);
        if (focusMarker_) focusMarker_->removeFromParent();
        // Forgetting the cell keeps playChallengeFinishAnim from booking a day that is no longer
        // selected.
        focusedCell_ = nullptr;
        updateBtnChallengeStatus();
        return;
    }
    selectDate(chosen);
}

void CalendarDialog::calcNextFocusItem() {
    updateSelectDate();
    if (selectedDate_ == 0) return;
    eng::ui::Layout* page = pageOfMonth(selectedDate_ / 100);
    // The next day may lie in a month that was never shown, and getCell finds cells only in filled
    // months. A null page is ignored.
    updateMonth(page);
    if (eng::ui::Widget* cell = getCell(selectedDate_)) updateFocus(cell);
}

void CalendarDialog::updateMonthFinishState() {
    // Uses the page last recorded in pageIndex_. If a scroll changes the page, updateView2 writes
    // the count again for the new one.
    if (pageView_) setStatusFor(dynamic_cast<eng::ui::Layout*>(pageView_->getItem(pageIndex_)));
}

// Returns null for a month that has not been filled yet, even if the date itself is valid.
eng::ui::Widget* CalendarDialog::getCell(int date) const {
    auto month = monthCells_.find(date / 100);
    if (month == monthCells_.end()) return nullptr;
    auto day = month->second.find(date % 100);
    return day == month->second.end() ? nullptr : day->second;
}

std::string CalendarDialog::getStatusText() const {
    return statusText_ ? statusText_->getString() : std::string();
}

std::string CalendarDialog::getDateText() const {
    return dateText_ ? dateText_->getString() : std::string();
}

void CalendarDialog::onEnterView() {
    BaseDialog::onEnterView();
    if (!removeCallback) return;
    // Opened by the win dialog: fades in over it, then takes its place; closing goes to the map.
    exitOnClose_ = true;
    // Lets the fade reach the children; without it they would show at full strength from the
    // start.
    setCascadeOpacityEnabled(true);
    setOpacity(0);
    runAction(eng::Sequence::create(eng::FadeIn::create(0.32f), eng::CallFunc::create([] {
                                        // The win dialog is closed only after the 0.32 second
                                        // fade, so it stays visible behind the calendar until
                                        // then.
                                        GameHub::get()->closeDialog("ChallengeSuccessDialog", nullptr);
                                    }),
                                    nullptr));
}

void CalendarDialog::playChallengeFinishAnim(eng::Sprite* coin) {
    forbidTouch(true);
    // The day is booked as shown at once, so leaving mid-flight loses nothing.
    const int date = focusedCell_ ? focusedCell_->getTag() : selectedDate_;
    challenge()->setChallengeState(date, 2);
    eng::ui::Widget* cell = focusedCell_;
    // Without a picture to fly or a cell to fly to, the same updates are made at once and input is
    // released.
    if (!coin || !coin->getSpriteFrame() || !cell) {
        if (cell) updateDay(cell);
        calcNextFocusItem();
        updateMonthFinishState();
        forbidTouch(false);
        return;
    }
    // Coin and cell have different parents, so both positions go through world space into the
    // dialog's own space before the flight is laid out.
    const eng::Vec2 p0 = convertToNodeSpace(coin->getParent()->convertToWorldSpace(coin->getPosition()));
    const eng::Vec2 p1 = convertToNodeSpace(cell->getParent()->convertToWorldSpace(cell->getPosition()));
    eng::Node* holder = eng::Node::create();
    // The holder does not pass opacity on, so the dialog's fade-in does not dim the flying coin.
    holder->setCascadeOpacityEnabled(false);
    addChild(holder, 100);
    eng::Sprite* copy = eng::Sprite::createWithSpriteFrame(coin->getSpriteFrame());
    copy->setPosition(p0);
    holder->addChild(copy);
    // The coin waits, rises by 86, flies to the cell and pulses there. The steps before the first
    // callback add up to about 1.58 seconds, and the glow after it takes another 0.5.
    copy->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.33f),
        eng::Spawn::create(eng::MoveBy::create(0.25f, eng::Vec2(0.f, 86.f)),
                           eng::ScaleTo::create(0.25f, 0.866f), nullptr),
        eng::ScaleTo::create(0.083f, 0.738f),
        eng::Spawn::create(eng::MoveTo::create(0.416f, p1), eng::ScaleTo::create(0.416f, 0.228f), nullptr),
        eng::ScaleTo::create(0.25f, 0.283f), eng::ScaleTo::create(0.25f, 0.228f),
        eng::CallFunc::create([this, copy, cell] {
            // The cell keeps showing its number until now, although the day was booked at the
            // start, so its coin appears just as the copy arrives.
            updateDay(cell);
            // Additive blending turns the copy into a glow over the cell's own coin; it starts at
            // zero opacity for the fade in and out that follow.
            copy->setBlendFunc({eng::blend::ONE, eng::blend::ONE});
            copy->setOpacity(0);
            updateBtnChallengeStatus();
        }),
        eng::FadeIn::create(0.25f), eng::FadeOut::create(0.25f), eng::CallFunc::create([this, cell] {
            if (challenge()->getChallengeState(cell->getTag()) == 2) {
                // The selection moves on after the glow, and the view then scrolls to the month of
                // the new day, which may differ from the one shown.
                calcNextFocusItem();
                forbidTouch(false);
                int index = 0;
                if (selectedDate_ != 0 && pageOfMonth(selectedDate_ / 100, &index))
                    pageView_->scrollToPage(index);
                updateMonthFinishState();
            }
        }),
        eng::RemoveSelf::create(), nullptr));
}

void CalendarDialog::removeView() {
    // Copied first, because the base call may destroy the dialog and no member may be read after
    // it.
    const bool toMap = exitOnClose_;
    BaseDialog::removeView();
    // Here, when the calendar closes itself, and not when it is destroyed: a teardown of every
    // dialog (a level starting, the editor) must not send the player back to the map.
    if (toMap) GameHub::get()->exitGame(nullptr);
    // Sent on every close, whether or not the player goes back to the map.
    eng::NotificationCenter::getInstance()->postNotification("forbid_oprate_end");
}
