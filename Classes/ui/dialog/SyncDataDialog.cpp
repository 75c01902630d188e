/*
 * Runs the cloud-save window as a set of sub-views under one "base" node, of which switchTo shows
 * one at a time. Each show method switches first, then registers its translated nodes, then calls
 * onChangeLanguage to fill them. Button tags lead to login, upload, restore and logout; login and
 * restore leave their result in statusKind_, which picks the look of the status view and what its
 * button does next. The answers of login, upload and restore hold a copy of alive_ and test it
 * before they touch the dialog, because they may arrive after it is gone.
 */
#include "ui/dialog/SyncDataDialog.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/QZUserDefault.h"
#include "engine/platform/HttpClient.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "sdk/LoginSdk.h"
#include "sdk/LoginType.h"
#include "sdk/RemoteDataMgr.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/TipsDialog.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

namespace {

// Remembers whether the last login button pressed was the Google one, so a retry uses it again.
bool gLastLoginGoogle = false;

// switchTo goes through this list alone, so a view left out of it could be neither shown nor
// hidden.
const char* kViews[] = {"login_base", "status", "sync_step1", "sync_step2", "sync_step3"};

// One result's look: tips is the key of a text and button the key of a picture, both bound for
// translation, while icon and stat are sprite frames set directly.
struct StatusLook {
    const char* tips;
    const char* button;
    const char* icon;
    const char* stat;
};
// Indexed by StatusKind, so the rows must keep the order of that enum: kRestoreFail is 4 and takes
// the last row, "savedata_sync_fail" with the "dov_la_retry" button. Row 0 stands for kNone and
// keeps the index aligned; showStatusView returns before it would read those null pointers.
const StatusLook kStatusLooks[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {"savedata_link_suc", "label_btn_confirm", "res/dialog/SyncData/img/dse_icon_fb.png",
     "res/dialog/SyncData/img/complete.png"},
    {"savedata_link_fail", "dov_la_retry", "res/dialog/SyncData/img/dse_icon_fb.png",
     "res/dialog/SyncData/img/warnung.png"},
    {"savedata_sync_suc", "label_btn_confirm", "res/dialog/SyncData/img/dse_icon_download.png",
     "res/dialog/SyncData/img/complete.png"},
    {"savedata_sync_fail", "dov_la_retry", "res/dialog/SyncData/img/dse_icon_download.png",
     "res/dialog/SyncData/img/warnung.png"},
};

UtilsDelegate* utils() {
    return UtilsDelegate::getInstance();
}

}  // namespace

SyncDataDialog* SyncDataDialog::create() {
    return eng::createAutoreleased<SyncDataDialog>();
}

SyncDataDialog::SyncDataDialog() {
    setClassName("SyncDataDialog");
    setDialogType(GAME_DIALOG_SYNC_DATA);
    csbPath = "res/dialog/SyncData/ui/SyncDataDialog_0.csb";
    setUsedPlistVec({"res/dialog/SyncData/plist/SyncData"});
}

// All copies of alive_ share one bool, so this single write reaches every answer still on its way.
SyncDataDialog::~SyncDataDialog() {
    *alive_ = false;
}

// An unknown or empty type gives an empty label; type is read only after fromText has accepted the
// text.
std::string SyncDataDialog::platformLabel(const std::string& loginType) {
    LoginType type;
    return login_type::fromText(loginType, &type) ? login_type::toLabel(type) : "";
}

void SyncDataDialog::onInitView() {
    BaseDialog::onInitView();
    const RemoteDataMgr* cloud = RemoteDataMgr::getInstance();
    // Either id alone counts as linked; the login view comes up only when both are empty.
    if (!cloud->getPlayerId().empty() || !cloud->getLoginId().empty())
        showLinkedView();
    else
        showLoginView();
}

void SyncDataDialog::onEnterView() {
    BaseDialog::onEnterView();
}

void SyncDataDialog::onExitView() {
    // A login the host has not answered yet belongs to this dialog: nobody else may get its answer.
    if (loginPending_ && LoginSdk::getInstance()->hasPendingLogin())
        LoginSdk::getInstance()->cancelPendingLogin();
    loginPending_ = false;
}

// --- sub-views --------------------------------------------------------------------------------

eng::Node* SyncDataDialog::switchTo(const char* name) {
    // Returns the view it made visible, or null when the layout, "base" or that child is absent;
    // callers stop on null before binding anything.
    CsbNode* layout = getCsbNode();
    eng::Node* base = layout ? layout->getSubNode("base") : nullptr;
    eng::Node* shown = nullptr;
    if (base) {
        for (const char* view : kViews) {
            eng::Node* node = base->getChildByName(view);
            if (!node) continue;
            // Comparing as std::string matches the characters; comparing the two pointers would
            // depend on how the literals are stored.
            node->setVisible(std::string(view) == name);
            if (std::string(view) == name) shown = node;
        }
    }
    shownView_ = shown ? name : "";
    // The bindings of the view being left must go before the caller adds its own, or the next
    // onChangeLanguage would still work on hidden nodes. The title hangs under "base" and not
    // under a view, so it is registered again on every switch.
    clearLanNodeInfo();
    if (base) {
        if (auto* title = dynamic_cast<eng::Sprite*>(base->getChildByName("title")))
            lanSpriteMap["label_save_title"] = title;
    }
    return shown;
}

// Only registers the node under its key; the words appear with the onChangeLanguage call that
// follows. A missing node or one of another type is skipped, and a second node under the same key
// replaces the first.
void SyncDataDialog::bindText(eng::Node* view, const char* path, const char* key) {
    auto* layout = getCsbNode();
    if (auto* text = layout && view ? dynamic_cast<eng::ui::Text*>(layout->getSubNode(path, view)) : nullptr)
        lanTextMap[key] = text;
}

// The counterpart of bindText for words drawn as pictures, with the same rules but a separate map.
void SyncDataDialog::bindPicture(eng::Node* view, const char* path, const char* key) {
    auto* layout = getCsbNode();
    if (auto* sprite = layout && view ? dynamic_cast<eng::Sprite*>(layout->getSubNode(path, view)) : nullptr)
        lanSpriteMap[key] = sprite;
}

// Numbers need no translation, so they are written at once and stay out of the language maps.
void SyncDataDialog::setNumber(eng::Node* view, const char* path, int value) {
    auto* layout = getCsbNode();
    if (auto* text = layout && view ? dynamic_cast<eng::ui::Text*>(layout->getSubNode(path, view)) : nullptr)
        text->setString(std::to_string(value));
}

void SyncDataDialog::showLoginView() {
    eng::Node* view = switchTo("login_base");
    if (!view) return;
    CsbNode* layout = getCsbNode();
    if (eng::Node* google = layout->getSubNode("btn_login2", view)) {
        if (auto* bg = dynamic_cast<eng::Sprite*>(layout->getSubNode("bg", google)))
            bg->setSpriteFrame("res/dialog/SyncData/img/btn_goodle.png");
        if (auto* ico = dynamic_cast<eng::Sprite*>(layout->getSubNode("ico", google)))
            ico->setSpriteFrame("res/dialog/SyncData/img/btn_icon_gd.png");
    }
    // One key, two pictures: the map holds one node per key, so the Google button's text is set here.
    bindPicture(view, "btn_login2/txt", "dse_la_login");
    // This pass must run before the next bind, which puts the other button's picture under the
    // same key.
    onChangeLanguage(nullptr);
    bindPicture(view, "btn_login/txt", "dse_la_login");
    bindText(view, "txt", "savedata_desc");
    onChangeLanguage(nullptr);
}

void SyncDataDialog::showStatusView() {
    // Without a result the view on screen stays as it is.
    if (statusKind_ == kNone) return;
    eng::Node* view = switchTo("status");
    if (!view) return;
    const StatusLook& look = kStatusLooks[statusKind_];
    CsbNode* layout = getCsbNode();
    bindText(view, "tips", look.tips);
    bindPicture(view, "btn/txt", look.button);
    if (auto* ico = dynamic_cast<eng::Sprite*>(layout->getSubNode("ico", view)))
        ico->setSpriteFrame(look.icon);
    if (auto* stat = dynamic_cast<eng::Sprite*>(layout->getSubNode("stat", view)))
        stat->setSpriteFrame(look.stat);
    onChangeLanguage(nullptr);
}

void SyncDataDialog::showLinkedView() {
    eng::Node* view = switchTo("sync_step1");
    if (!view) return;
    bindPicture(view, "btn_save/txt", "btn_save");
    bindPicture(view, "btn_exit/txt", "dse_la_exit");
    onChangeLanguage(nullptr);
    // The linked text carries the platform, so it is formatted here rather than looked up by key.
    if (auto* tips = dynamic_cast<eng::ui::Text*>(getCsbNode()->getSubNode("tips", view))) {
        const std::string format = getLocalString("savedata_linked");
        const std::string label = platformLabel(RemoteDataMgr::getInstance()->getLoginType());
        // The translation is text, never a format: only its one "%s" is replaced.
        std::string text = format;
        // With the type "FB", a translation such as "Linked: %s" becomes "Linked: Facebook". The 2
        // is the length of "%s"; a translation without it is shown unchanged.
        const size_t at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, label);
        tips->setString(text);
    }
}

// Reached after a successful upload() answer, so the cloud figures are fresh. The arrow compares
// levels only, not coins: cloud 12 against device 9 gives rotation 0, while 12 against 12 or 9
// against 12 gives 180.
void SyncDataDialog::showCompareView() {
    eng::Node* view = switchTo("sync_step2");
    if (!view) return;
    const RemoteDataMgr* cloud = RemoteDataMgr::getInstance();
    GameData* data = GameData::getInstance(false);
    setNumber(view, "remote/txt_lv", cloud->getRemoteLevelId());
    setNumber(view, "remote/txt_coin", cloud->getRemoteGoldCnt());
    setNumber(view, "local/txt_lv", data->getMaxPassLevelId());
    setNumber(view, "local/txt_coin", data->getCurGold());
    // The arrow runs from the copy that is ahead to the other one (a device not behind has just been
    // uploaded, so then it points at the cloud): the cloud card stands on the left, the device's on
    // the right, and the picture points right.
    if (eng::Node* arrow = view->getChildByName("arrow"))
        arrow->setRotation(cloud->getRemoteLevelId() > data->getMaxPassLevelId() ? 0.f : 180.f);
    if (CsbNode* layout = getCsbNode()) layout->play(0, true);
    bindText(view, "remote/title", "savedata_backup");
    bindText(view, "local/title", "savedata_device");
    bindPicture(view, "btn/txt", "dse_la_sync");
    onChangeLanguage(nullptr);
}

// Asks before anything is overwritten: it only reads the figures RemoteDataMgr already holds, and
// the device's data is left alone until restore() runs.
void SyncDataDialog::showRestoreView() {
    eng::Node* view = switchTo("sync_step3");
    if (!view) return;
    const RemoteDataMgr* cloud = RemoteDataMgr::getInstance();
    setNumber(view, "remote/txt_lv", cloud->getRemoteLevelId());
    setNumber(view, "remote/txt_coin", cloud->getRemoteGoldCnt());
    bindText(view, "remote/title", "savedata_backup");
    bindText(view, "tips", "savedata_tip_change");
    bindPicture(view, "btn_yes/txt", "yes");
    bindPicture(view, "btn_no/txt", "no");
    onChangeLanguage(nullptr);
}

// --- actions ----------------------------------------------------------------------------------

void SyncDataDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button) return;
    switch (button->getTag()) {
        case kLoginFacebookTag:
            login(false);
            return;
        case kLoginGoogleTag:
            login(true);
            return;
        case kUploadTag:
            upload();
            return;
        case kLogoutTag:
            logout();
            return;
        case kCompareTag:
            showRestoreView();
            return;
        case kRestoreTag:
            restore();
            return;
        case kBackTag:
            showLinkedView();
            return;
        case kStatusTag: {
            // The result is copied and cleared before acting on it, because login() and restore()
            // store a new one in statusKind_; clearing it afterwards could wipe an answer that
            // came at once.
            const int kind = statusKind_;
            statusKind_ = kNone;
            if (kind == kLoginOk)
                showLinkedView();
            else if (kind == kLoginFail)
                login(gLastLoginGoogle);
            else if (kind == kRestoreOk)
                restartHome();
            else if (kind == kRestoreFail)
                restore();
            return;
        }
        default:
            BaseDialog::onBtnClicked(button);
    }
}

// After a successful restore, closing the window must do the same as the confirm button; otherwise
// the player could go on without the restart that reloads the configuration.
void SyncDataDialog::onClickClose() {
    if (statusKind_ == kRestoreOk) {
        restartHome();
        return;
    }
    BaseDialog::onClickClose();
}

void SyncDataDialog::login(bool google) {
    // Kept outside the dialog's members so that the retry button of the status view can repeat the
    // login with the same platform.
    gLastLoginGoogle = google;
    forbidTouch(true);
    const char* platform = google ? "GP" : "FB";
    utils()->logEventNameIS("savedata_login", "value", 0, "platform", platform);
    // Set before the call, since an answer given during login() clears it; onExitView cancels a
    // login only while this flag is up.
    loginPending_ = true;
    std::shared_ptr<bool> alive = alive_;
    LoginSdk::getInstance()->login(
        [this, alive](const std::string& uid, LoginType type, ErrorType error) {
            // The captured copy keeps the flag itself alive, so this test works even when the
            // dialog has been destroyed; no member may be used above it.
            if (!*alive) return;
            loginPending_ = false;
            const std::string text = login_type::toText(type);
            if (error != 0) {
                statusKind_ = kLoginFail;
                utils()->logEventNameIS("savedata_login_fail", "code", error, "platform", text);
            } else {
                statusKind_ = kLoginOk;
                RemoteDataMgr* cloud = RemoteDataMgr::getInstance();
                // The account is stored before the notification goes out, so listeners already
                // find the new type and id in RemoteDataMgr, as does showLinkedView later.
                cloud->setLoginType(text);
                cloud->setLoginId(uid);
                utils()->logEventNameIISS("savedata_login_success", "code", 0, "value", 0, "platform", text,
                                          "user_id", uid);
                postNoti("noti_user_login_complete");
            }
            showStatusView();
            forbidTouch(false);
        },
        google ? GP : FB);
}

void SyncDataDialog::upload() {
    RemoteDataMgr* cloud = RemoteDataMgr::getInstance();
    // The cancel callback captures nothing of the dialog and may therefore run at any time, even
    // once the window has gone.
    GameHub::get()->showLoading2(true, [] {
        RemoteDataMgr::getInstance()->setUserCancel(true);
        GameHub::get()->showLoading2(false, nullptr);
    });
    std::shared_ptr<bool> alive = alive_;
    cloud->syncRemoteInfo([this, alive](int code) {
        // The busy mark and the loading cover belong to shared objects, so they are lifted before
        // the alive test; behind it, a dialog that closed early would leave the cover on screen.
        RemoteDataMgr::getInstance()->setOprating(false);
        GameHub::get()->showLoading2(false, nullptr);
        if (!*alive) return;
        if (code != kSyncSuccess)
            showToast(getLocalString("savedata_link_fail"));
        else
            showCompareView();
    });
}

void SyncDataDialog::restore() {
    RemoteDataMgr* cloud = RemoteDataMgr::getInstance();
    // Copies for the callback, so the success or failure event names the same account as the start
    // event even if the login has changed by then.
    const std::string platform = cloud->getLoginType();
    const std::string user = cloud->getLoginId();
    utils()->logEventNameIISS("savedata_sync", "code", 0, "value", 0, "platform", platform, "user_id", user);
    // Besides raising the cancel mark, as upload() does, this cancel empties the HTTP client's
    // queues of requests and responses.
    GameHub::get()->showLoading2(true, [] {
        RemoteDataMgr::getInstance()->setUserCancel(true);
        eng::HttpClient::getInstance()->clearResponseAndRequestQueue();
        GameHub::get()->showLoading2(false, nullptr);
    });
    std::shared_ptr<bool> alive = alive_;
    cloud->syncRemoteToLocal([this, alive, platform, user](int code) {
        RemoteDataMgr::getInstance()->setOprating(false);
        GameHub::get()->showLoading2(false, nullptr);
        if (!*alive) return;
        if (code != kSyncSuccess) {
            statusKind_ = kRestoreFail;
            utils()->logEventNameIISS("savedata_sync_fail", "code", code, "value", 0, "platform", platform,
                                      "user_id", user);
        } else {
            statusKind_ = kRestoreOk;
            utils()->logEventNameIISS("savedata_sync_success", "code", 0, "value", 0, "platform", platform,
                                      "user_id", user);
        }
        showStatusView();
    });
}

// Clearing the result first keeps onClickClose from coming back here. After close() only the hub
// is used, no member of this dialog, and the reload mark is set before the lobby starts so that it
// is in place for that start.
void SyncDataDialog::restartHome() {
    statusKind_ = kNone;
    close();
    GameHub* mgr = GameHub::get();
    mgr->setReloadConfig(true);
    mgr->closeAllDialogs();
    mgr->startLobby(true);
}

// Nothing is erased until the player confirms. The callbacks capture no dialog, because the
// erasure is answered later, when this window may no longer exist; the loading view comes last,
// after the caches are dealt with.
void SyncDataDialog::logout() {
    TipsDialog* confirm = TipsDialog::create(
        "label_tips_title", "savedata_tip_logout",
        [] {
            RemoteDataMgr::getInstance()->logout();
            QZUserDefault::getInstance()->setFirstSyncRemote(true);
            UtilsDelegate::getInstance()->deleteLocalUserData([] {
                // The host has erased the store; the caches must forget what they read from it, or
                // the erased progress would play on and be written back key by key.
                QZUserDefault::getInstance()->clearCaches();
                GameData::getInstance(true);
                GameHub::get()->showLoadingView();
            });
        },
        nullptr);
    if (confirm) showDialog(confirm);
}
