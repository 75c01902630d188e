#pragma once

#include <functional>

#include "ui/base/BaseView.h"
#include "ui/base/GameDialogType.h"

// The base of every modal dialog: swallows every touch that reaches it, pops in, closes by its
// close button, carries the settings the dialog stack reads (mask opacity and fade-out) and the
// release callback that unloads its kind's resources after it is destroyed.
class BaseDialog : public BaseView {
public:
    BaseDialog();
    ~BaseDialog() override;

    void onEnter() override;
    void onInitView() override;
    void onInitListners() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void bindCsb(const std::string& path, bool autoBind) override;

    virtual bool getSupportBackKeyClose() const { return supportBackKeyClose_; }
    virtual void setSupportBackKeyClose(bool v) { supportBackKeyClose_ = v; }
    virtual bool getPopAnim() const { return popAnim_; }
    virtual void setPopAnim(bool v) { popAnim_ = v; }
    virtual bool getMaskFadeOut() const { return maskFadeOut_; }
    virtual void setMaskFadeOut(bool v) { maskFadeOut_ = v; }
    virtual int getMaskOpacity() const { return maskOpacity_; }
    virtual void setMaskOpacity(int opacity);
    virtual bool getExistStatusBar() const { return existStatusBar_; }
    virtual void setExistStatusBar(bool v) { existStatusBar_ = v; }
    virtual const std::function<void(GameDialogType)>& getReleaseCallBack() const { return releaseCallBack_; }
    virtual void setReleaseCallBack(std::function<void(GameDialogType)> cb) {
        releaseCallBack_ = std::move(cb);
    }
    virtual GameDialogType getDialogType() const { return dialogType_; }
    virtual void setDialogType(GameDialogType type) { dialogType_ = type; }
    virtual void onClickClose();
    virtual void onEnterAnimFinish() {}
    // Run once, the frame after a dialog whose layout is missing has entered, so the player is never
    // left behind a dialog without buttons: the base tells the player and closes the dialog as its
    // close button would; a dialog the game waits on takes its own way on.
    virtual void onLayoutMissing();

    void close();
    static constexpr int kCloseTag = 10001;  // the close button's tag in every dialog layout
    // The button the base handling closes the dialog for: named "btn_close" or tagged kCloseTag. After
    // passing such a click to BaseDialog::onBtnClicked the dialog may be gone.
    static bool isCloseButton(const eng::ui::Widget* button);

    // The close button the entering step bound, or null.
    eng::Node* getCloseButton() const { return closeButton_; }

private:
    bool supportBackKeyClose_ = true;
    bool popAnim_ = true;
    bool maskFadeOut_ = true;
    int maskOpacity_ = 200;
    bool existStatusBar_ = false;
    std::function<void(GameDialogType)> releaseCallBack_;
    GameDialogType dialogType_ = GAME_DIALOG_NONE;
    bool touchesBound_ = false;
    eng::Node* closeButton_ = nullptr;
};
