#include "ui/base/BaseDialog.h"

#include "data/QZUserDefault.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseOf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "ui/base/DialogResMgr.h"
#include "ui/base/GameHub.h"
#include "ui/base/TouchBind.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

BaseDialog::BaseDialog() {
    setClassName("BaseDialog");
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (QZUserDefault::getInstance()->getBoolForKey("debug_mode", false) && scene) {
        // The developer log runs a second later from the scene, when this dialog may be gone (a
        // refused duplicate is released at the end of this frame): it keeps only what it prints.
        const int type = dialogType_;
        scene->runAction(eng::Sequence::create(
            eng::DelayTime::create(1.f), eng::CallFunc::create([type] {
                eng::log("BaseDialog = %d, %s", type,
                         eng::TextureCache::getInstance()->getCachedTextureInfo().c_str());
            }),
            nullptr));
    }
}

BaseDialog::~BaseDialog() {
    if (releaseCallBack_) {
        auto callback = std::move(releaseCallBack_);
        releaseCallBack_ = nullptr;
        callback(dialogType_);
    }
}

void BaseDialog::onInitView() {
    BaseView::onInitView();
}

void BaseDialog::onInitListners() {
    BaseView::onInitListners();
}

void BaseDialog::bindCsb(const std::string& path, bool autoBind) {
    BaseView::bindCsb(path, autoBind);
}

void BaseDialog::onEnter() {
    BaseView::onEnter();
    // Entering again (a dialog moved to another parent) must not stack more listeners: every
    // touch binding of the dialog is made once.
    const bool firstEnter = !touchesBound_;
    if (firstEnter) {
        touchesBound_ = true;
        bind_touch_events(
            this, true, [](eng::Touch*, eng::Event*) { return true; }, nullptr, nullptr, nullptr);
    }
    eng::Node* root = getBoundRoot();
    if (root) {
        if (popAnim_) {
            root->setScale(0.5f);
            root->runAction(eng::Sequence::create(eng::EaseBackOut::create(eng::ScaleTo::create(0.35f, 1.f)),
                                                  eng::CallFunc::create([this] { onEnterAnimFinish(); }),
                                                  nullptr));
        }
        if (firstEnter) {
            eng::Node* button = root->getChildByName("btn_close");
            if (!button) {
                eng::Node* inner = root->getChildByName("root");
                if (inner) button = inner->getChildByName("btn_close");
            }
            if (button) {
                closeButton_ = button;
                // A layout button already reports its click through onBtnClicked; binding a second
                // click on it would close (and run a subclass's close work) twice per tap.
                if (!dynamic_cast<eng::ui::Widget*>(button))
                    bind_click_event(
                        button, true, [this] { onClickClose(); }, true);
            }
        }
    }
    DialogResMgr::getInstance()->addReleaseCallBack(this);
    if (firstEnter && isLayoutMissing()) {
        eng::log("BaseDialog: %s has no layout; it takes its way on without one", getClassName().c_str());
        delay_func([this] { onLayoutMissing(); }, 0.f, this);
    }
}

void BaseDialog::onLayoutMissing() {
    showToast(getLocalString("layout_missing_tip"));
    onClickClose();
}

void BaseDialog::onBtnClicked(eng::ui::Widget* button) {
    BaseView::onBtnClicked(button);
    if (!button) return;
    if (isCloseButton(button)) onClickClose();
}

bool BaseDialog::isCloseButton(const eng::ui::Widget* button) {
    return button && (button->getName() == "btn_close" || button->getTag() == kCloseTag);
}

void BaseDialog::onClickClose() {
    close();
}

void BaseDialog::close() {
    GameHub::get()->closeDialog(this, nullptr);
}

void BaseDialog::setMaskOpacity(int opacity) {
    if (opacity == maskOpacity_) return;
    maskOpacity_ = opacity;
    // Only an open dialog sets the shared mask: a dialog still being built (or refused as a
    // duplicate) must not change the darkness of the dialogs already shown.
    GameHub* mgr = GameHub::get();
    eng::Node* mask = mgr->getDialogMask();
    if (mask && mgr->existDialog(this)) mask->setOpacity(static_cast<uint8_t>(opacity & 0xFF));
}
