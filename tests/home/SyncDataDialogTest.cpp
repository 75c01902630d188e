/*
 * Plays the cloud-save dialog against a real HTTP server on loopback, with requests crossing
 * actual sockets while frames are stepped to let the answers reach the game. A test typically puts
 * an account into RemoteDataMgr, opens the dialog, presses buttons by tag and waits for a view or
 * a status before it checks the outcome. Login answers come from the tests themselves through
 * LoginSdk. Login, cloud manager and HTTP client are shared singletons, which the tear-down clears
 * of pending work and of the account.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "CloudServer.h"
#include "HomeFixture.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Text.h"
#include "sdk/HostClasses.h"
#include "sdk/LoginSdk.h"
#include "sdk/RemoteDataMgr.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/SyncDataDialog.h"
#include "utils/Global_Func.h"

namespace {

// The cloud-save dialog over the cloud-save server on loopback, with the host's login and data
// erase answered as the desktop host answers them.
class SyncDialogTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            "res/dialog/SyncData/plist/SyncData.plist");
        // Port 0 lets the system choose a free port, and the address given to the manager is built
        // from the answer, so no fixed port has to be free.
        port_ = server_.start(0);
        ASSERT_GT(port_, 0) << server_.lastError();
        RemoteDataMgr::setServerAddress("http://127.0.0.1:" + std::to_string(port_) + "/");
        RemoteDataMgr::getInstance(true);
        eng::HostBridge::instance().registerMethod(
            host_class::kUtils, "deleteLocalUserData", "()V", [](const eng::ValueVector&) {
                // The path has to be read before the instance is destroyed, and the store closed
                // before its files are removed. The suffixes are those of SQLite's side files; a
                // write-ahead log left behind could bring erased rows back.
                const std::string path = eng::UserDefault::getInstance()->getStorePath();
                eng::UserDefault::destroyInstance();
                for (const char* s : {"", "-wal", "-shm", "-journal"}) std::remove((path + s).c_str());
                return eng::Value();
            });
    }
    void TearDown() override {
        // Requests are cancelled and drained before the server stops, so that none is left to
        // answer into the next test. The result of the wait is ignored: a drain slower than two
        // seconds does not fail the test.
        eng::HttpClient::getInstance()->cancelAll();
        waitUntil([] { return eng::HttpClient::getInstance()->pendingCount() == 0; }, 2000);
        server_.stop();
        LoginSdk::getInstance()->cancelPendingLogin();
        RemoteDataMgr::getInstance(true);
        HomeFixture::TearDown();
    }

    // Steps frames while the real network answers, for at most `ms` of wall time.
    template <typename Pred>
    bool waitUntil(Pred done, int ms = 10000) {
        // A steady clock keeps the limit right even if the system time changes. The condition is
        // tested before the limit, so one that already holds returns true without a frame, and the
        // short sleep leaves time to the network.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    SyncDataDialog* open() {
        SyncDataDialog* dialog = SyncDataDialog::create();
        mgr()->showDialog(dialog);
        stepFrames(30);
        return dialog;
    }
    static void tap(SyncDataDialog* dialog, int tag) {
        auto* button = dynamic_cast<eng::ui::Widget*>(byTag(dialog, tag));
        ASSERT_NE(button, nullptr) << tag;
        dialog->onBtnClicked(button);
    }
    // The overlay hangs on the game scene and not on the dialog, so it has to be looked for there.
    bool overlayShown() { return gameScene()->getChildByName("lading_icon") != nullptr; }
    // A missing node, or one that is not a text, yields a marker string, so the comparison fails
    // with a readable value instead of a crash.
    std::string text(SyncDataDialog* dialog, const std::string& path) {
        auto* t = dynamic_cast<eng::ui::Text*>(dialog->getCsbNode()->getSubNode(path));
        return t ? t->getString() : "<none>";
    }
    // A save of this progress uploaded from another device of the same account.
    void cloudCopy(const std::string& stars, int gold) {
        GameData* data = won(stars);
        data->setCurGold(gold);
        RemoteDataMgr* cloud = RemoteDataMgr::getInstance();
        cloud->setLoginType("GP");
        cloud->setLoginId("gp_player");
        // -1 stands for no answer yet; a result code of 0 or more ends the wait.
        int code = -1;
        cloud->syncLocalToRemote([&code](int c) { code = c; });
        ASSERT_TRUE(waitUntil([&] { return code >= 0; }));
        ASSERT_EQ(code, kSyncSuccess);
        // This device: the same account, an older progress.
        won("3");
        // From here the cloud holds the given save, the device one level and 10 gold, and the
        // account stays set, so the next dialog opens on the linked view.
        GameData::getInstance(false)->setCurGold(10);
    }

    CloudServer server_;
    int port_ = 0;
};

TEST_F(SyncDialogTest, OpensOnTheLoginViewOrOnTheLinkedViewWithItsPlatform) {
    SyncDataDialog* dialog = open();
    EXPECT_EQ(dialog->getShownView(), "login_base");
    mgr()->closeDialog(dialog, nullptr);
    stepFrames(10);
    RemoteDataMgr::getInstance()->setLoginId("someone");  // a login id without a player id
    RemoteDataMgr::getInstance()->setLoginType("IOS");
    dialog = open();
    EXPECT_EQ(dialog->getShownView(), "sync_step1");
    EXPECT_EQ(text(dialog, "base/sync_step1/tips"), "Linked with Apple");
}

TEST_F(SyncDialogTest, ALoginSavesTheAccountAndAFailedOneRetriesTheSamePlatform) {
    SyncDataDialog* dialog = open();
    tap(dialog, SyncDataDialog::kLoginGoogleTag);
    EXPECT_EQ(methodCount("login"), 1);
    // An empty id with a code other than 0 is a failed login. The platform of the failed try is
    // kept, which the status button needs for its retry.
    LoginSdk::getInstance()->onLogined("", GP, 7);
    EXPECT_EQ(dialog->getStatusKind(), SyncDataDialog::kLoginFail);
    EXPECT_EQ(dialog->getShownView(), "status");
    EXPECT_EQ(eventCount("savedata_login_fail"), 1);
    tap(dialog, SyncDataDialog::kStatusTag);  // retry: Google again
    EXPECT_EQ(methodCount("login"), 2);
    clearPosts();
    LoginSdk::getInstance()->onLogined("gp_uid_1", GP, 0);
    EXPECT_EQ(dialog->getStatusKind(), SyncDataDialog::kLoginOk);
    EXPECT_EQ(RemoteDataMgr::getInstance()->getLoginType(), "GP");
    EXPECT_EQ(RemoteDataMgr::getInstance()->getLoginId(), "gp_uid_1");
    EXPECT_EQ(countOf("noti_user_login_complete"), 1);
    EXPECT_EQ(eventCount("savedata_login_success"), 1);
    tap(dialog, SyncDataDialog::kStatusTag);
    EXPECT_EQ(dialog->getShownView(), "sync_step1");
    EXPECT_EQ(text(dialog, "base/sync_step1/tips"), "Linked with Google");
}

TEST_F(SyncDialogTest, ALoginAnsweredAfterTheDialogClosedReachesNobody) {
    SyncDataDialog* dialog = open();
    tap(dialog, SyncDataDialog::kLoginFacebookTag);
    mgr()->closeDialog(dialog, nullptr);
    stepFrames(10);
    // Closing cancels the login, so the answer that follows, although it is a good one, finds no
    // listener and no id is stored.
    EXPECT_FALSE(LoginSdk::getInstance()->hasPendingLogin());
    LoginSdk::getInstance()->onLogined("fb_uid", FB, 0);
    EXPECT_EQ(RemoteDataMgr::getInstance()->getLoginId(), "");
}

TEST_F(SyncDialogTest, TheUploadCheckComparesTheCloudCopyWithThisDevice) {
    cloudCopy("33333", 900);
    SyncDataDialog* dialog = open();
    ASSERT_EQ(dialog->getShownView(), "sync_step1");
    tap(dialog, SyncDataDialog::kUploadTag);
    // No frame has passed since the tap: the overlay goes up at once and is down again when the
    // comparison appears.
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(waitUntil([&] { return dialog->getShownView() == "sync_step2"; }));
    EXPECT_FALSE(overlayShown());
    // The level shown is the number of passed levels, one character of the star string each: 33333
    // gives 5 in the cloud and 3 gives 1 here.
    EXPECT_EQ(text(dialog, "base/sync_step2/remote/txt_lv"), "5");
    EXPECT_EQ(text(dialog, "base/sync_step2/remote/txt_coin"), "900");
    EXPECT_EQ(text(dialog, "base/sync_step2/local/txt_lv"), "1");
    EXPECT_EQ(text(dialog, "base/sync_step2/local/txt_coin"), "10");
    tap(dialog, SyncDataDialog::kCompareTag);
    EXPECT_EQ(dialog->getShownView(), "sync_step3");
    tap(dialog, SyncDataDialog::kBackTag);
    EXPECT_EQ(dialog->getShownView(), "sync_step1");
}

// The comparison's arrow runs from the copy that is ahead to the one behind; a device not behind is
// uploaded by the check, and the arrow then points from it to the cloud.
struct AheadCase {
    const char* name;
    std::string deviceStars;
    int deviceGold;
    bool cloudAhead;
};
class SyncDialogArrow : public SyncDialogTest, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(SyncDialogArrow, PointsFromTheCopyAheadToTheOther) {
    const AheadCase& c = GetParam();
    cloudCopy("33333", 900);  // the cloud: level 5, 900 gold
    won(c.deviceStars);
    GameData::getInstance(false)->setCurGold(c.deviceGold);
    SyncDataDialog* dialog = open();
    tap(dialog, SyncDataDialog::kUploadTag);
    ASSERT_TRUE(waitUntil([&] { return dialog->getShownView() == "sync_step2"; }));
    CsbNode* layout = dialog->getCsbNode();
    eng::Node* arrow = layout->getSubNode("base/sync_step2/arrow");
    ASSERT_NE(arrow, nullptr);
    const eng::Size size = arrow->getContentSize();
    // Both ends of the arrow are taken to world space, so a layout that flips or turns the node is
    // measured as it appears. Local x 0 is the tail and the full width the tip.
    const float tail = arrow->convertToWorldSpace(eng::Vec2(0.f, size.height / 2.f)).x;
    const float tip = arrow->convertToWorldSpace(eng::Vec2(size.width, size.height / 2.f)).x;
    eng::Node* cloudCard = layout->getSubNode("base/sync_step2/remote");
    eng::Node* deviceCard = layout->getSubNode("base/sync_step2/local");
    const float behindX = (c.cloudAhead ? deviceCard : cloudCard)->convertToWorldSpace(eng::Vec2::ZERO).x;
    EXPECT_LT(std::abs(tip - behindX), std::abs(tail - behindX)) << "tail " << tail << ", tip " << tip;
}

// Level outranks gold: a device at level 1 with 5000 gold is still behind the cloud's level 5 with
// 900. At equal levels the device counts as not behind, even with 100 gold against 900.
INSTANTIATE_TEST_SUITE_P(Copies, SyncDialogArrow,
                         ::testing::Values(AheadCase{"CloudFurther", "3", 5000, true},
                                           AheadCase{"DeviceFurther", "3333333", 10, false},
                                           AheadCase{"SameLevel", "33333", 100, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// Restoring replaces this device's progress by the cloud copy, and closing the dialog afterwards
// starts the home screen again on the reloaded state, exactly as the status button does.
TEST_F(SyncDialogTest, ARestoreRestartsTheHomeScreenOnTheRestoredState) {
    cloudCopy("333333", 777);
    SyncDataDialog* dialog = open();
    tap(dialog, SyncDataDialog::kUploadTag);
    ASSERT_TRUE(waitUntil([&] { return dialog->getShownView() == "sync_step2"; }));
    tap(dialog, SyncDataDialog::kCompareTag);
    tap(dialog, SyncDataDialog::kRestoreTag);
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(waitUntil([&] { return dialog->getStatusKind() == SyncDataDialog::kRestoreOk; }));
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(eventCount("savedata_sync_success"), 1);
    dialog->onClickClose();
    EXPECT_TRUE(mgr()->getDialogStack().empty());
    // The home screen is filled in later, so the test waits for it. The empty check must come
    // before the access to child 0.
    ASSERT_TRUE(waitUntil([&] {
        eng::Node* root = mgr()->getHomeRootNode();
        return !root->getChildren().empty() && dynamic_cast<HomeView*>(root->getChildren()[0]);
    }));
    EXPECT_EQ(GameData::getInstance(false)->getCurGold(), 777);
    // Six passed levels make level 7 the next new one; the device had only one level and 10 gold
    // before.
    EXPECT_EQ(GameData::getInstance(false)->getBestNewLevelId(), 7);
}

struct FailCase {
    const char* name;
    int status;  // the server's answer; 0: the server is gone
    bool restore;
};
// GoogleTest finds this overload through the parameter's namespace and prints the case name
// instead of raw bytes.
void PrintTo(const FailCase& c, std::ostream* os) {
    *os << c.name;
}
class SyncDialogFailure : public SyncDialogTest, public ::testing::WithParamInterface<FailCase> {};

// Every failure ends the connecting overlay: an upload check with a toast on the linked view, a
// restore with the failed status and its retry.
TEST_P(SyncDialogFailure, EndsTheConnectingOverlay) {
    const FailCase& c = GetParam();
    RemoteDataMgr::getInstance()->setLoginType("FB");
    RemoteDataMgr::getInstance()->setLoginId("fb_player");
    SyncDataDialog* dialog = open();
    // The server is stopped or made faulty after the dialog has opened, so the failure hits the
    // request and not the opening.
    if (c.status == 0) {
        server_.stop();
    } else {
        CloudServer::Fault fault;
        fault.status = c.status;
        server_.setFault(fault);
    }
    if (c.restore) {
        tap(dialog, SyncDataDialog::kRestoreTag);
        ASSERT_TRUE(waitUntil([&] { return dialog->getStatusKind() == SyncDataDialog::kRestoreFail; }));
        EXPECT_EQ(eventCount("savedata_sync_fail"), 1);
        EXPECT_EQ(dialog->getShownView(), "status");
    } else {
        tap(dialog, SyncDataDialog::kUploadTag);
        // The overlay is up as soon as the tap returns, so its absence means the request has
        // ended.
        ASSERT_TRUE(waitUntil([&] { return !overlayShown(); }));
        stepFrames(5);
        EXPECT_EQ(dialog->getShownView(), "sync_step1");
        EXPECT_NE(gameScene()->getChildByName(kToastNodeName), nullptr);
    }
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(RemoteDataMgr::getInstance()->getOprating());
}

INSTANTIATE_TEST_SUITE_P(Faults, SyncDialogFailure,
                         ::testing::Values(FailCase{"upload_check_server_error", 500, false},
                                           FailCase{"upload_check_no_server", 0, false},
                                           FailCase{"restore_server_error", 500, true},
                                           FailCase{"restore_not_found", 404, true}),
                         [](const auto& c) { return std::string(c.param.name); });

// Logging out erases this device's progress from the store and from memory, then starts over
// from the loading screen.
TEST_F(SyncDialogTest, ALogoutErasesTheProgressFromMemoryAndFromTheStore) {
    won("3333");
    GameData::getInstance(false)->setCurGold(500);
    RemoteDataMgr::getInstance()->setLoginType("GP");
    RemoteDataMgr::getInstance()->setLoginId("gp_player");
    SyncDataDialog* dialog = open();
    tap(dialog, SyncDataDialog::kLogoutTag);
    ASSERT_TRUE(mgr()->existDialog("TipsDialog"));
    auto* tips = mgr()->getDialog("TipsDialog");
    auto* yes = dynamic_cast<eng::ui::Widget*>(byTag(tips, 1316));
    ASSERT_NE(yes, nullptr);
    tips->onBtnClicked(yes);
    stepFrames(5);
    EXPECT_EQ(GameData::getInstance(false)->getCurGold(), 0);
    EXPECT_EQ(GameData::getInstance(false)->getStarList().size(), 0u);
    EXPECT_EQ(QZUserDefault::getInstance()->getIntegerForKey("cur_gold_num", 0), 0);
    EXPECT_EQ(RemoteDataMgr::getInstance()->getLoginId(), "");
    // The erased state must not count as a local change.
    EXPECT_FALSE(QZUserDefault::getInstance()->localChanged);
    EXPECT_FALSE(mgr()->getLoadingRootNode()->getChildren().empty());
    // The next run reads an empty store.
    QZUserDefault::destroyInstance();
    // Both store objects are dropped so that nothing held in memory can answer. With no stars
    // saved, the first new level is 1.
    eng::UserDefault::destroyInstance();
    EXPECT_EQ(GameData::getInstance(true)->getCurGold(), 0);
    EXPECT_EQ(GameData::getInstance(false)->getBestNewLevelId(), 1);
}

}  // namespace
