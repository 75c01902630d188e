#pragma once

#include <memory>
#include <string>

#include "ui/base/BaseDialog.h"

// The player's window onto the cloud save: log in with Facebook or Google Play, see the linked
// account, check the cloud copy against this device, restore the cloud copy (the home screen then
// restarts with the configuration reloaded) or log out (the local progress is erased and the game
// starts again from the loading screen).
class SyncDataDialog : public BaseDialog {
public:
    static SyncDataDialog* create();
    SyncDataDialog();
    ~SyncDataDialog() override;

    // What the status view shows: nothing, login succeeded or failed, download succeeded or failed.
    enum StatusKind { kNone = 0, kLoginOk = 1, kLoginFail = 2, kRestoreOk = 3, kRestoreFail = 4 };

    void onInitView() override;
    void onEnterView() override;
    void onExitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void onClickClose() override;

    void showLoginView();
    void showStatusView();
    void showLinkedView();
    void showCompareView();
    void showRestoreView();

    int getStatusKind() const { return statusKind_; }
    const std::string& getShownView() const { return shownView_; }  // the visible sub-view's name

    // The platform label shown for a saved login type ("FB" -> "Facebook").
    static std::string platformLabel(const std::string& loginType);

    static constexpr int kLoginFacebookTag = 200001;
    static constexpr int kStatusTag = 200002;
    static constexpr int kUploadTag = 200003;
    static constexpr int kLogoutTag = 200004;
    static constexpr int kCompareTag = 200006;
    static constexpr int kRestoreTag = 200007;
    static constexpr int kBackTag = 200008;
    static constexpr int kLoginGoogleTag = 200009;

private:
    eng::Node* switchTo(const char* name);
    void bindText(eng::Node* view, const char* path, const char* key);
    void bindPicture(eng::Node* view, const char* path, const char* key);
    void setNumber(eng::Node* view, const char* path, int value);
    void login(bool google);
    void upload();
    void restore();
    void logout();
    void restartHome();

    int statusKind_ = kNone;
    std::string shownView_;
    bool loginPending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers that outlive the dialog see false
};
