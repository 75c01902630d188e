#pragma once

#include <functional>

#include "ui/base/BaseView.h"

namespace eng {
namespace ui {
class LoadingBar;
class TextBMFont;
}  // namespace ui
}  // namespace eng

class CsbNode;

// The start-up screen: the animated logo with its light sweep, a progress bar, the preload of the
// first screen's resources, then the configuration chain, the consent steps and the first screen
// (level 1 for a new player, the home screen for a returning one).
class LoadingView : public BaseView {
public:
    static LoadingView* create();
    LoadingView();
    ~LoadingView() override;

    void onInitView() override;
    void onEnterView() override;
    void onExitView() override;

    virtual int getTempLoadingStartDay() const { return TempLoadingStartDay; }
    virtual void setTempLoadingStartDay(int day);
    virtual int getTempLoadingEndDay() const { return TempLoadingEndDay; }
    virtual void setTempLoadingEndDay(int day);
    virtual const std::function<void()>& getReleaseCallBack() const { return ReleaseCallBack; }
    virtual void setReleaseCallBack(std::function<void()> callback) { ReleaseCallBack = std::move(callback); }

    void updatePerState(float percent);
    void onUpdateBar(float dt);
    int getProgress() const { return progress_; }

    // The steps after the configuration chain; they outlive the screen, so they are free of it.
    static void onCMPCheckCompleted(bool flag);
    static void authGDPRC();
    static void startConsentSequence();
    static void enterFirstScreen();
    static int getDay();

private:
    int TempLoadingStartDay = 0;
    int TempLoadingEndDay = 0;
    std::function<void()> ReleaseCallBack;
    int progress_ = 0;
    bool chainStarted_ = false;
    eng::Node* barNode_ = nullptr;
    eng::ui::LoadingBar* bar_ = nullptr;
    eng::ui::TextBMFont* percentText_ = nullptr;
    CsbNode* logo_ = nullptr;
};
