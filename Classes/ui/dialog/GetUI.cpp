/*
 * Drives a claim bar from its show animation to a claim and then its hide animation, reporting
 * each stage to the owner through a callback. Touches are blocked while the bar appears and again
 * from the moment a button is pressed. They come back when the ad path fails or the button is
 * unknown, but not after a plain claim. The callbacks go through runOnce, so a repeated animation
 * event or press finds an empty one and does nothing.
 */
#include "ui/dialog/GetUI.h"

#include "engine/layout/Timeline.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "sdk/RewardedAd.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/LevelDialogText.h"

void runOnce(std::function<void()>& callback) {
    if (!callback) return;
    // The local keeps the closure alive during the call, even if that call destroys the object
    // holding the member.
    auto call = std::move(callback);
    callback = nullptr;
    call();
}

GetUI* GetUI::create(int multiple) {
    auto* view = new GetUI(multiple);
    return eng::autoreleaseOrDelete(view, view->init());
}

GetUI::GetUI(int multiple) : multiple_(multiple) {
    setClassName("GetUI");
    csbPath = "res/common/ui/getx.csb";
}

void GetUI::onInitView() {
    BaseView::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    // The factor is written with a leading star, so a multiple of 2 asks for the pictures of "*2".
    setDigitText(this, csb->getSubNode("btnx"), "txt", "res/dialog/stars/img/fnt_odds/",
                 "*" + std::to_string(multiple_), 0.f);
    lanSpriteMap["label_btn_claim"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("btn1/sig"));
    onChangeLanguage(nullptr);
}

void GetUI::show() {
    forbidTouch(true);
    CsbNode* csb = getCsbNode();
    auto finished = [this] {
        // Read before runOnce, which empties the callback. Touches are released just when a
        // callback was set, and the bar is used again afterwards, so shownCallback must not
        // destroy it.
        const bool had = static_cast<bool>(shownCallback);
        runOnce(shownCallback);
        if (had) forbidTouch(false);
    };
    // Without its animation the bar is shown at once rather than never becoming usable.
    if (!csb || !csb->existAnim("show")) {
        finished();
        return;
    }
    csb->play("show", false, [finished](const std::string& event) {
        if (event == "finish") finished();
    });
}

void GetUI::hide() {
    CsbNode* csb = getCsbNode();
    if (!csb || !csb->existAnim("hide")) {
        runOnce(hiddenCallback);
        return;
    }
    csb->play("hide", false, [this](const std::string& event) {
        if (event == "finish") runOnce(hiddenCallback);
    });
}

namespace {
constexpr int kClaimTag = 20001;   // "btn1"
constexpr int kDoubleTag = 20002;  // "btnx", the rewarded double
}  // namespace

void GetUI::onBtnClicked(eng::ui::Widget* button) {
    if (!button) return;
    // Blocked before the dispatch so that a second press cannot start the other claim while the
    // first is under way.
    forbidTouch(true);
    if (button->getTag() == kClaimTag)
        onBtn1Cliecked();
    else if (button->getTag() == kDoubleTag)
        onBtnxCliecked();
    else
        forbidTouch(false);
}

void GetUI::onBtn1Cliecked() {
    runOnce(claimCallback);
}

void GetUI::onBtnxCliecked() {
    UtilsDelegate::getInstance()->crashlyticsLog("GetUI::onBtnxCliecked");
    // The win dialog set the placement ("level_multi") when it built this bar.
    showRewardedAd(
        this, "", [this] { runOnce(multipliedCallback); }, [this] { forbidTouch(false); });
}
