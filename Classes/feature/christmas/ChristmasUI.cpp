/*
 * Drives the event's home button: a clock on a timer, a dot and a looping tip while a gift can be
 * bought, and the animated collection of a waiting sweet. Notifications start the collection and
 * refresh the tip. collecting_ keeps the two apart: while it is set the dot still updates, but the
 * tip cannot replace the running animation.
 */
#include "feature/christmas/ChristmasUI.h"

#include "data/LocalDay.h"
#include "engine/layout/Timeline.h"
#include "feature/christmas/ChristmasDialog.h"
#include "feature/christmas/ChristmasMgr.h"
#include "ui/base/CsbNode.h"
#include "ui/base/SpriteText.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

ChristmasUI* ChristmasUI::create() {
    auto* view = new ChristmasUI();
    return eng::autoreleaseOrDelete(view, view->init());
}

ChristmasUI::ChristmasUI() {
    setClassName("ChristmasUI");
    csbPath = "res/home/ui/ChristmasUI.csb";
    setUsedPlistVec({"res/home/plist/events"});
}

void ChristmasUI::onInitView() {
    BaseView::onInitView();
    if (CsbNode* csb = getCsbNode()) {
        clock_ = convertToSpriteText(csb->getSubNode("btn/anim/clock/txt"), "res/home/img/challenge/fnt/", "",
                                     -2.f);
        dot_ = csb->getSubNode("btn/anim/dot");
    }
    // Fills in the clock at once; the timer's first call comes only after an interval.
    onUpdateClock(0.f);
    schedule(schedule_selector(ChristmasUI::onUpdateClock), kClockInterval);
}

void ChristmasUI::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(ChristmasUI::onPlayColllectSweetsAnim),
                   "noti_play_collect_sweets_anim");
    addNotiListner(callfuncO_selector(ChristmasUI::onStatusUpdate), "noti_christmas_status_update");
}

void ChristmasUI::onEnterView() {
    BaseView::onEnterView();
    checkAndPlayTip();
}

void ChristmasUI::onUpdateClock(float) {
    const long remaining = ChristmasMgr::getInstance(false)->getEndTime() - static_cast<long>(gameNow());
    const std::string text = ChristmasMgr::clockText(remaining);
    // The text is empty only for a negative remainder, so at 0 s the clock still reads "00:00" and
    // the button hides on a later tick.
    if (text.empty()) {
        setVisible(false);
        return;
    }
    if (clock_) clock_->setString(text);
}

void ChristmasUI::onStatusUpdate(eng::Ref*) {
    checkAndPlayTip();
}

void ChristmasUI::checkAndPlayTip() {
    CsbNode* csb = getCsbNode();
    const bool can = ChristmasMgr::getInstance(false)->canEarnGift();
    if (dot_) dot_->setVisible(can);
    if (!csb || collecting_) return;
    if (can)
        csb->play("tip", true);
    else
        csb->gotoFrame(0);
}

void ChristmasUI::onPlayColllectSweetsAnim(eng::Ref*) {
    ChristmasMgr* mgr = ChristmasMgr::getInstance(false);
    if (!mgr->getWaitGetSweetState() || collecting_) return;
    CsbNode* csb = getCsbNode();
    // The fallback makes this expression a temporary list, which the const reference keeps alive
    // to the end of the method.
    const auto& animations = csb && csb->getCsbTimeline() ? csb->getCsbTimeline()->getAnimations()
                                                          : std::vector<eng::Timeline::Animation>{};
    // With the last gift earned, or no animation to play, the sweet is credited at once.
    if (mgr->isFinalGiftEarned() || animations.empty()) {
        mgr->setWaitGetSweetState(false);
        mgr->addOneSweets();
        postNoti("noti_map_ready_finish");
        checkAndPlayTip();
        return;
    }
    collecting_ = true;
    csb->play(animations.front().name, false, [this](const std::string& event) {
        ChristmasMgr* christmas = ChristmasMgr::getInstance(false);
        // The saved waiting flag is cleared only at this point of the animation, together with the
        // credit, so a game left earlier still has its sweet waiting.
        if (event == "get") {
            christmas->setWaitGetSweetState(false);
            christmas->addOneSweets();
            Audio::getInstance()->playEffect("audio/e_CollectCandy");
        } else if (event == "finish") {
            delay_func(
                [this] {
                    // Must be cleared first, since checkAndPlayTip leaves the animation alone
                    // while it is set.
                    collecting_ = false;
                    checkAndPlayTip();
                    postNoti("noti_map_ready_finish");
                },
                0.5f, this);
        }
    });
}

void ChristmasUI::onBtnClicked(eng::ui::Widget*) {
    showDialog(ChristmasDialog::create());
}
