// The game's cloud archive client against the real cloud-save server on a free loopback port: the
// account, the requests it sends, the sync decision, the restore, logout, and every way an
// operation can fail.

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CloudServer.h"
#include "ServerProcess.h"
#include "data/GameData.h"
#include "data/QZUserDefault.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/UserDefault.h"
#include "sdk/RemoteDataMgr.h"

namespace {

// These are compared with a recorded request's path, which carries no query. Tests that care about
// the query compare the request's target instead.
constexpr const char* kSavePath = "/api/Players/Save";
constexpr const char* kLookupPath = "/api/Players/GetByOpenId";

// What the saved state holds, read both from the settings store (what the running game sees) and
// from the engine's store (what the next run sees).
struct Saved {
    int gold, level;
    std::string stars, playerId;
    int storeGold, storeLevel;
    std::string storeStars, storePlayerId;
    // Equality covers the running game's view and the engine's store together, so a test comparing
    // two snapshots also catches a value that changed in only one of the two.
    bool operator==(const Saved& o) const {
        return gold == o.gold && level == o.level && stars == o.stars && playerId == o.playerId &&
               storeGold == o.storeGold && storeLevel == o.storeLevel && storeStars == o.storeStars &&
               storePlayerId == o.storePlayerId;
    }
};

// gtest prints a failed comparison through this. Each pair reads settings store first, engine
// store second, so "gold 250/0" means the value never reached the engine's store.
std::ostream& operator<<(std::ostream& os, const Saved& s) {
    return os << "{gold " << s.gold << "/" << s.storeGold << ", level " << s.level << "/" << s.storeLevel
              << ", stars '" << s.stars << "'/'" << s.storeStars << "', player '" << s.playerId << "'/'"
              << s.storePlayerId << "'}";
}

class CloudClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the template has to be a writable string
        // rather than a literal.
        std::string base = (std::filesystem::temp_directory_path() / "plombaro-cloud-XXXXXX").string();
        ASSERT_NE(mkdtemp(base.data()), nullptr);
        dir_ = base;
        eng::FileUtils::getInstance()->setWritablePath(dir_ + "/data/");
        eng::HostBridge::instance().clear();
        eng::HostBridge::instance().setCallObserver(
            [this](const eng::HostBridge::Call& c) { calls_.push_back(c); });
        // Swallows log output for the length of the test; TearDown() hands logging back by passing
        // nullptr.
        eng::setLogSink([](const std::string&) {});
        // The HTTP client is shared by all tests in the process and the timeout cases lower this
        // value, so it is kept here for TearDown() to put back.
        readTimeout_ = eng::HttpClient::getInstance()->getTimeoutForRead();
        // Port 0 asks for any free port. The real one comes back and goes into the client's
        // address below; zero or less means the server did not start.
        port_ = server_.start(0);
        ASSERT_GT(port_, 0) << server_.lastError();
        RemoteDataMgr::setServerAddress("http://127.0.0.1:" + std::to_string(port_) + "/");
        newRun();
        // Clears the flag whatever newRun() left in it, so a test begins with no unsent changes
        // and only its own writes or settings decide what counts as changed.
        settings()->localChanged = false;
    }

    // The order matters. Answers under way are handled while the fixture and its server still
    // exist, then the server stops, whatever is left is cancelled, and the second settle() handles
    // those cancellations. Only then do the singletons go, because the observer and the callbacks
    // refer to objects owned by this test.
    void TearDown() override {
        settle();
        server_.stop();
        eng::HttpClient::getInstance()->cancelAll();
        settle();
        eng::HttpClient::getInstance()->setTimeoutForRead(readTimeout_);
        eng::MainThreadQueue::instance().clear();
        RemoteDataMgr::getInstance(true);  // drops this test's callbacks
        QZUserDefault::destroyInstance();
        eng::UserDefault::destroyInstance();
        eng::HostBridge::instance().clear();
        eng::setLogSink(nullptr);
        std::filesystem::remove_all(dir_);
    }

    // A new run of the game on the same data folder.
    void newRun() {
        // Both stores go before GameData and RemoteDataMgr are rebuilt, so the new instances start
        // from what was saved in the data folder and not from values still in memory.
        QZUserDefault::destroyInstance();
        eng::UserDefault::destroyInstance();
        GameData::getInstance(true);
        RemoteDataMgr::getInstance(true);
    }
    // The game installed afresh on another device.
    void newDevice() {
        // The old device's stores are dropped while its folder is still the current one. The first
        // call then moves to "/device1/", the next to "/device2/", and newRun() starts the game
        // there. The server is left alone, so its players outlive the change of device.
        QZUserDefault::destroyInstance();
        eng::UserDefault::destroyInstance();
        eng::FileUtils::getInstance()->setWritablePath(dir_ + "/device" + std::to_string(++devices_) + "/");
        newRun();
    }

    // These fetch the instance on every call because newRun() replaces it. A pointer kept across
    // newRun() or newDevice() would point to an object that is gone.
    static RemoteDataMgr* mgr() { return RemoteDataMgr::getInstance(); }
    static QZUserDefault* settings() { return QZUserDefault::getInstance(); }
    static GameData* data() { return GameData::getInstance(); }

    // The defaults match those of seed() and cloud(), so a plain link() signs in as the very
    // player that a plain seed() stores.
    void link(const std::string& type = "GP", const std::string& id = "gp_user_1") {
        mgr()->setLoginType(type);
        mgr()->setLoginId(id);
    }

    // Steps frames until `done` or a bounded wait on the real network runs out.
    template <typename Pred>
    void waitFor(Pred done, int ms = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            eng::MainThreadQueue::instance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Until every request sent has been answered and handled.
    void settle() {
        // Both counts must be zero, since an answer can have left the network and still wait in
        // the main thread's queue. A handler may also send a new request, as a lookup that leads
        // to an upload does, so the check repeats after each drain.
        waitFor([] {
            return eng::HttpClient::getInstance()->pendingCount() == 0 &&
                   eng::MainThreadQueue::instance().pending() == 0;
        });
        eng::MainThreadQueue::instance().drain();
    }

    // Runs one operation and answers every code its callback received once all answers are in.
    using Operation = void (RemoteDataMgr::*)(RemoteDataMgr::SyncCallback);
    std::vector<int> run(Operation op) {
        // The callback shares ownership of the list. If its answer came only after the waits had
        // run out and this function had returned, it would still write to live memory.
        auto codes = std::make_shared<std::vector<int>>();
        (mgr()->*op)([codes](int code) { codes->push_back(code); });
        // Waiting for the first code alone would miss a second one. Because settle() follows, a
        // callback called twice gives two entries and fails the comparison with a one-element
        // list; one never called gives an empty list.
        waitFor([&] { return !codes->empty(); });
        settle();
        return *codes;
    }

    // A player on the server, saved the way any client saves one.
    std::string seed(const std::string& propertiesJson, const std::string& type = "GP",
                     const std::string& id = "gp_user_1") {
        httplib::Client client("127.0.0.1", port_);
        std::string body =
            R"({"properties":)" + propertiesJson + R"(,"auths":{")" + type + R"(":")" + id + R"("}})";
        // uid=0 is what the client itself sends while it knows no player id; the server then gives
        // out one, "1001" for the first player in these tests.
        auto res = client.Post("/api/Players/Save?appid=pv01&uid=0", body, "application/json");
        // EXPECT is used because ASSERT cannot return from a function with a result. After a
        // failed request the empty text does not parse to an object, and the caller gets "".
        EXPECT_TRUE(res && res->status == 200) << body;
        rapidjson::Document doc;
        doc.Parse(res ? res->body.c_str() : "");
        return doc.IsObject() && doc["id"].IsString() ? doc["id"].GetString() : "";
    }
    // The cloud copy's properties, as the server holds them.
    rapidjson::Document cloud(const std::string& type = "GP", const std::string& id = "gp_user_1") {
        httplib::Client client("127.0.0.1", port_);
        auto res = client.Get(("/api/Players/GetByOpenId?appid=pv01&provider=" + type +
                               "&openid=" + eng::HttpClient::escapeQueryComponent(id))
                                  .c_str());
        rapidjson::Document doc;
        doc.Parse(res && res->status == 200 ? res->body.c_str() : "null");
        rapidjson::Document props;
        // A deep copy into the result's own allocator. The values in doc live in doc's memory and
        // would be gone when the function returns.
        if (doc.IsObject()) props.CopyFrom(doc["properties"], props.GetAllocator());
        return props;
    }

    // Requests answered by a fault are in the list as well, so a failed upload counts as a save.
    // The tests rely on back() being the latest one.
    std::vector<CloudServer::RecordedRequest> requests(const char* path) const {
        std::vector<CloudServer::RecordedRequest> out;
        for (auto& r : server_.recentRequests())
            if (r.path == path) out.push_back(r);
        return out;
    }

    // The cloud events sent to the host's analytics, as "name:code".
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& c : calls_) {
            // The argument count is checked before arguments 0 and 2 are read. An event sent with
            // any other number of arguments is left out, and a test expecting it fails.
            if (c.method == "logEventNameIISS" && c.args.size() == 9) {
                out.push_back(c.args[0].asString() + ":" + std::to_string(c.args[2].asInt()));
            }
        }
        return out;
    }

    Saved saved() {
        auto* store = eng::UserDefault::getInstance();
        // The values fill Saved by position, so their order must follow the order of its fields.
        // An absent number reads as 0 and absent text as "".
        return Saved{settings()->getIntegerForKey("cur_gold_num", 0),
                     settings()->getIntegerForKey("max_pass_lv", 0),
                     settings()->getStringForKey("level_finish_state", ""),
                     settings()->getStringForKey("PlayerId", ""),
                     store->getIntegerForKey("cur_gold_num", 0),
                     store->getIntegerForKey("max_pass_lv", 0),
                     store->getStringForKey("level_finish_state", ""),
                     store->getStringForKey("PlayerId", "")};
    }

    // Arms the server for one request, whichever comes next, so it must be called after seed() and
    // right before the operation meant to fail. Status 0 leaves the status alone: with a delay the
    // true answer just comes late, with a body that text replaces it.
    void setFault(int status, int delayMs = 0, bool malformed = false, const char* body = nullptr) {
        CloudServer::Fault f;
        f.status = status;
        f.delayMs = delayMs;
        f.malformed = malformed;
        // A separate flag tells an empty body from none at all, and the null pointer is never
        // copied into the text.
        f.hasBody = body != nullptr;
        if (body) f.body = body;
        f.count = 1;
        server_.setFault(f);
    }

    std::string dir_;
    CloudServer server_;
    int port_ = 0;
    int readTimeout_ = 0;
    int devices_ = 0;
    // Filled by the observer set in SetUp() and not emptied during a test, so events() returns
    // everything since the test began, not only what the last operation sent.
    std::vector<eng::HostBridge::Call> calls_;
};

// --- Account ---------------------------------------------------------------------------------

TEST_F(CloudClientTest, AnOlderFacebookIdBecomesTheAccountOnceAndLaterLoginsKeepTheirs) {
    settings()->setStringForKey("FBUserId", "123");
    // The move from the old key happens when the manager is created, so the id has to be saved
    // first and a new run started.
    newRun();
    EXPECT_EQ(mgr()->getLoginType(), "FB");
    EXPECT_EQ(mgr()->getLoginId(), "123");
    auto* store = eng::UserDefault::getInstance();
    EXPECT_EQ(store->getStringForKey("LoginType"), "FB");
    EXPECT_EQ(store->getStringForKey("LoginId"), "123");
    // The old key is emptied as part of the move. Left in place, it could replace the GP login at
    // the next start, which the second half of the test rules out.
    EXPECT_EQ(store->getStringForKey("FBUserId"), "");

    link("GP", "gp_user_1");
    newRun();
    EXPECT_EQ(mgr()->getLoginType(), "GP");
    EXPECT_EQ(mgr()->getLoginId(), "gp_user_1");
}

TEST_F(CloudClientTest, AccountSettersSaveOnlyChanges) {
    auto* store = eng::UserDefault::getInstance();
    // The count is compared with a starting value because the key may already have been written.
    // Two calls with the same id must add exactly one write.
    int before = store->getWriteCount("LoginId");
    mgr()->setLoginId("gp_user_1");
    mgr()->setLoginId("gp_user_1");
    EXPECT_EQ(store->getWriteCount("LoginId"), before + 1);
    newRun();
    EXPECT_EQ(mgr()->getLoginId(), "gp_user_1");
}

// --- Upload ----------------------------------------------------------------------------------

TEST_F(CloudClientTest, NewPlayersFirstUploadSendsTheArchiveBodyAndLearnsThePlayerId) {
    // The id holds a space, "&", "=", "+" and "/", which would break or change a query. It must be
    // escaped in the lookup's target, yet stand unescaped in the JSON body.
    link("GP", "gp user&1=+/");
    data()->setMaxPassLevelId(13);
    data()->setCurGold(250);

    // For this operation a 404 is not a failure: it means the account has no player yet, and the
    // client goes on to a first upload. The callback hears only the end result, one success.
    EXPECT_EQ(run(&RemoteDataMgr::syncRemoteInfo), std::vector<int>{kSyncSuccess});

    auto lookups = requests(kLookupPath);
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].target,
              "/api/Players/GetByOpenId?appid=pv01&provider=GP&openid=gp%20user%261%3D%2B%2F"
              "&props=cur_gold_num,max_pass_lv");
    EXPECT_EQ(lookups[0].status, 404);
    auto saves = requests(kSavePath);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].target, "/api/Players/Save?appid=pv01&uid=0");
    EXPECT_EQ(saves[0].contentType, "application/json; charset=utf-8");
    rapidjson::Document sent;
    sent.Parse(saves[0].body.c_str());
    ASSERT_TRUE(sent.IsObject());
    // The archive's text is not fixed by the test, so it is taken from the request and put back
    // into the expected body. Everything around it is compared character for character, including
    // member order and the spelling "unknow".
    std::string archive = sent["properties"]["usr_data"].GetString();
    EXPECT_FALSE(archive.empty());
    EXPECT_EQ(
        saves[0].body,
        R"({"id":"unknow","name":"unknow","distinct_Id":"unknow","lastLoginIP":"unknow","uuid":"unknow",)"
        R"("appId":"unknow","properties":{"usr_data":")" +
            archive + R"(","cur_gold_num":250,"max_pass_lv":13},"auths":{"GP":"gp user&1=+/"}})");

    // The id comes from the upload's answer and is saved at once, so the next run also uploads to
    // uid=1001 and not as a new player.
    EXPECT_EQ(mgr()->getPlayerId(), "1001");
    EXPECT_EQ(saved().storePlayerId, "1001");
    EXPECT_EQ(mgr()->getRemoteLevelId(), 13);
    EXPECT_EQ(mgr()->getRemoteGoldCnt(), 250);
    EXPECT_FALSE(settings()->localChanged);
    EXPECT_FALSE(settings()->isFirstSyncRemote());
    EXPECT_TRUE(mgr()->getPendingBody().empty());
    EXPECT_EQ(events(), (std::vector<std::string>{"savedata_new_usr:404", "savedata_first_upload_ok:200"}));

    // Later uploads go to the known player and are not a first upload.
    data()->setCurGold(260);
    // The stored id now makes this an upload to a known player, so no event is added and the count
    // stays at two.
    EXPECT_EQ(run(&RemoteDataMgr::syncLocalToRemote), std::vector<int>{kSyncSuccess});
    EXPECT_EQ(requests(kSavePath).back().target, "/api/Players/Save?appid=pv01&uid=1001");
    EXPECT_EQ(cloud("GP", "gp user&1=+/")["cur_gold_num"].GetInt(), 260);
    EXPECT_EQ(events().size(), 2u);
}

TEST_F(CloudClientTest, FailedUploadKeepsTheBodyAndTheChangesStillUnsent) {
    link();
    data()->setMaxPassLevelId(13);
    setFault(500);
    EXPECT_EQ(run(&RemoteDataMgr::syncLocalToRemote), std::vector<int>{kSyncFailed});
    EXPECT_EQ(events(), std::vector<std::string>{"savedata_first_upload_fail:500"});
    EXPECT_EQ(mgr()->getPlayerId(), "");
    EXPECT_FALSE(mgr()->getPendingBody().empty());
    EXPECT_TRUE(settings()->localChanged);  // so the next silent check uploads again

    // The silent check takes no callback, so run() cannot drive it. The fault was used up by the
    // first upload, and this attempt reaches the real server.
    mgr()->autoSyncLocalToRemote();
    settle();
    EXPECT_EQ(cloud()["max_pass_lv"].GetInt(), 13);
    EXPECT_TRUE(mgr()->getPendingBody().empty());
}

TEST_F(CloudClientTest, AnUploadAnswerNeverStartsAnotherUpload) {
    link();
    data()->setMaxPassLevelId(13);
    // An answer that echoes no level reads as level 0, below the local 13.
    setFault(0, 0, false, R"({"id":"1001","properties":{}})");
    // If the answer were put through the sync decision, level 0 against the local 13 would look
    // like "local ahead" and upload again, on every such answer. One recorded save shows that it
    // is not.
    EXPECT_EQ(run(&RemoteDataMgr::syncLocalToRemote), std::vector<int>{kSyncSuccess});
    EXPECT_EQ(requests(kSavePath).size(), 1u);
    EXPECT_TRUE(mgr()->getPendingBody().empty());
}

// --- Sync decision ---------------------------------------------------------------------------

struct DecisionCase {
    const char* name;
    int remoteLevel, localLevel;
    bool localChanged;
    bool uploads;
};
class CloudSyncDecision : public CloudClientTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(CloudSyncDecision, UploadsOnlyWhenTheLocalCopyIsAhead) {
    auto c = GetParam();
    // The text "cloud" is a marker, not a usable archive. It is still there after the sync exactly
    // when no upload replaced it.
    seed(R"({"usr_data":"cloud","cur_gold_num":40,"max_pass_lv":)" + std::to_string(c.remoteLevel) + "}");
    link();
    data()->setMaxPassLevelId(c.localLevel);
    // Set after the level, so that the case's own value stands whatever setMaxPassLevelId() did to
    // the flag.
    settings()->localChanged = c.localChanged;

    EXPECT_EQ(run(&RemoteDataMgr::syncRemoteInfo), std::vector<int>{kSyncSuccess});
    EXPECT_EQ(requests(kSavePath).size(), c.uploads ? 2u : 1u);  // the seed, and the upload if any
    EXPECT_EQ(mgr()->getPlayerId(), "1001");
    EXPECT_EQ(mgr()->getRemoteLevelId(), c.uploads ? c.localLevel : c.remoteLevel);
    EXPECT_EQ(cloud()["max_pass_lv"].GetInt(), c.uploads ? c.localLevel : c.remoteLevel);
    EXPECT_EQ(std::string(cloud()["usr_data"].GetString()) != "cloud", c.uploads);
}

// The rule in numbers: local 13 over cloud 12 uploads; at 12 and 12 the changed flag decides;
// cloud 14 over local 13 does not upload even with local changes, because the copy with the higher
// level is kept.
INSTANTIATE_TEST_SUITE_P(Levels, CloudSyncDecision,
                         ::testing::Values(DecisionCase{"EqualUnchanged", 12, 12, false, false},
                                           DecisionCase{"EqualChanged", 12, 12, true, true},
                                           DecisionCase{"LocalAhead", 12, 13, false, true},
                                           DecisionCase{"CloudAhead", 14, 13, false, false},
                                           DecisionCase{"CloudAheadChanged", 14, 13, true, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(CloudClientTest, AFailedBodyIsSentAgainWhenNothingNewerIsAround) {
    link();
    data()->setMaxPassLevelId(12);
    setFault(500);
    ASSERT_EQ(run(&RemoteDataMgr::syncLocalToRemote), std::vector<int>{kSyncFailed});
    // Kept by value, as the manager clears its own body once the resend succeeds.
    std::string failed = mgr()->getPendingBody();
    seed(R"({"usr_data":"cloud","cur_gold_num":40,"max_pass_lv":12})");
    settings()->localChanged = false;  // nothing changed since that body was built

    EXPECT_EQ(run(&RemoteDataMgr::syncRemoteInfo), std::vector<int>{kSyncSuccess});
    auto saves = requests(kSavePath);
    ASSERT_EQ(saves.size(), 3u);  // the failed one, the seed, the resend
    // With equal levels and no changes nothing would normally be sent, as the case EqualUnchanged
    // shows, so this upload is due to the kept body alone. The player id learned from the lookup
    // travels in the query, which is why the old body can go out unaltered.
    EXPECT_EQ(saves.back().body, failed);
    EXPECT_EQ(saves.back().target, "/api/Players/Save?appid=pv01&uid=1001");
    EXPECT_TRUE(mgr()->getPendingBody().empty());
}

TEST_F(CloudClientTest, AFailedBodyNeverOverwritesACloudCopyThatIsAhead) {
    link();
    data()->setMaxPassLevelId(13);
    setFault(500);
    ASSERT_EQ(run(&RemoteDataMgr::syncLocalToRemote), std::vector<int>{kSyncFailed});
    // Another device has reached level 14 while the kept body holds level 13. Sending it would
    // wipe out that progress, so the client must drop the body instead of saving it for later.
    seed(R"({"usr_data":"other device","cur_gold_num":40,"max_pass_lv":14})");
    settings()->localChanged = false;

    EXPECT_EQ(run(&RemoteDataMgr::syncRemoteInfo), std::vector<int>{kSyncSuccess});
    EXPECT_EQ(requests(kSavePath).size(), 2u);  // the failed one and the seed only
    EXPECT_STREQ(cloud()["usr_data"].GetString(), "other device");
    EXPECT_TRUE(mgr()->getPendingBody().empty());
    EXPECT_EQ(mgr()->getRemoteLevelId(), 14);
}

// --- Restore ---------------------------------------------------------------------------------

TEST_F(CloudClientTest, ArchiveSurvivesTheRoundTripToAnotherDevice) {
    link();
    data()->setCurGold(777);
    data()->setStarNum(1, 3);
    data()->setStarNum(2, 2);  // max passed level 2, stars "32"
    data()->setEditOdds(12.5f);
    data()->setShowBallPos(true);
    ASSERT_EQ(run(&RemoteDataMgr::syncLocalToRemote), std::vector<int>{kSyncSuccess});

    newDevice();
    link();
    // Makes sure the new device really starts empty; otherwise the 777 below could be left over
    // from the first one.
    ASSERT_EQ(data()->getCurGold(), 0);
    EXPECT_EQ(run(&RemoteDataMgr::syncRemoteToLocal), std::vector<int>{kSyncSuccess});

    // GameData is rebuilt because the restore writes to the settings store, and only a new
    // instance is sure to read its values from there.
    GameData* restored = GameData::getInstance(true);  // what the restarted home screen reads
    EXPECT_EQ(restored->getCurGold(), 777);
    EXPECT_EQ(restored->getMaxPassLevelId(), 2);
    EXPECT_EQ(restored->getLevelStarStat(), "32");
    EXPECT_FLOAT_EQ(restored->getEditOdds(), 12.5f);
    EXPECT_TRUE(restored->getShowBallPos());
    // The restore's own writes must not count as local changes. If they did, the next check would
    // find equal levels with the flag set and upload the same data again.
    EXPECT_FALSE(settings()->localChanged);
    EXPECT_EQ(mgr()->getPlayerId(), "1001");
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("LoginId"), "gp_user_1");

    EXPECT_EQ(run(&RemoteDataMgr::syncRemoteInfo), std::vector<int>{kSyncSuccess});
    EXPECT_EQ(requests(kSavePath).size(), 1u);  // the copies are equal: nothing to upload

    newRun();  // and it is in the store for the next run
    EXPECT_EQ(data()->getCurGold(), 777);
}

TEST_F(CloudClientTest, ArchiveSurvivesARestartOfTheServerProgramOnItsStoreFile) {
    std::string db = dir_ + "/players.sqlite";
    // A separate server process with a store file takes the place of the fixture's server, which
    // keeps running but gets none of these requests.
    auto program = std::make_unique<ServerProcess>(std::vector<std::string>{"--db", db});
    int port = program->readPort();
    ASSERT_GT(port, 0);
    RemoteDataMgr::setServerAddress("http://127.0.0.1:" + std::to_string(port));
    link();
    data()->setCurGold(321);
    data()->setStarNum(1, 2);
    ASSERT_EQ(run(&RemoteDataMgr::syncRemoteInfo), std::vector<int>{kSyncSuccess});  // a new player's upload
    // The program has to end by itself with exit code 0 before the second one opens the same file.
    EXPECT_EQ(program->stop(), 0);

    program = std::make_unique<ServerProcess>(std::vector<std::string>{"--db", db});
    // The second process may get another port, so the client's address is set again.
    port = program->readPort();
    ASSERT_GT(port, 0);
    RemoteDataMgr::setServerAddress("http://127.0.0.1:" + std::to_string(port));
    // A fresh device has no save of its own, so the gold and stars found below can only have come
    // through the store file.
    newDevice();
    link();
    EXPECT_EQ(run(&RemoteDataMgr::syncRemoteToLocal), std::vector<int>{kSyncSuccess});
    GameData* restored = GameData::getInstance(true);
    EXPECT_EQ(restored->getCurGold(), 321);
    EXPECT_EQ(restored->getLevelStarStat(), "2");
    EXPECT_EQ(program->stop(), 0);
}

TEST_F(CloudClientTest, OlderPerKeySaveRestoresKnownSettingsThroughTheSettingsStore) {
    // A save without "usr_data" is read key by key. A digit is the value's remainder by 4: L1=3
    // gives "3", L2=5 gives "1", and C1=6 gives "2". L4 is not reached, because L3 is missing.
    seed(R"({"L1":3,"L2":5,"L4":1,"C1":6,"cur_gold_num":55,"max_pass_lv":2,"edit_odds":12.5,)"
         R"("show_ball_pos":true,"level_try_cnt":"7","debug_mode":true,"LoginId":"someone else",)"
         R"("list":[1,2],"obj":{"a":1}})");
    link();
    data()->setCurGold(5);
    // The save has "level_try_cnt" as the string "7". A known setting of the wrong type is skipped
    // and the local 4 stays, while the rest of the save is still restored.
    data()->setTryCnt(4);

    EXPECT_EQ(run(&RemoteDataMgr::syncRemoteToLocal), std::vector<int>{kSyncSuccess});
    EXPECT_EQ(settings()->getStringForKey("level_finish_state", ""), "31");  // stops at the missing L3
    EXPECT_EQ(settings()->getStringForKey("mChallengeState", ""), "2");
    EXPECT_EQ(settings()->getIntegerForKey("cur_gold_num", 0), 55);  // the running game sees it
    EXPECT_FLOAT_EQ(settings()->getFloatForKey("edit_odds", 0.f), 12.5f);
    EXPECT_TRUE(settings()->getBoolForKey("show_ball_pos", false));
    EXPECT_EQ(settings()->getIntegerForKey("level_try_cnt", 0), 4);  // a string is not a count
    // Names that are not known settings are not stored. "LoginId" is left out too, or restoring a
    // save could switch the device to someone else's account.
    EXPECT_FALSE(eng::UserDefault::getInstance()->hasKey("debug_mode"));
    EXPECT_EQ(mgr()->getLoginId(), "gp_user_1");
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("LoginId"), "gp_user_1");
    EXPECT_FALSE(settings()->localChanged);

    GameData* restored = GameData::getInstance(true);
    EXPECT_EQ(restored->getCurGold(), 55);
    EXPECT_EQ(restored->getLevelStarStat(), "31");
}

// The digit strings of an older save, whatever order or number its members come in.
struct DigitCase {
    const char* name;
    std::string properties;
    std::string levels, challenges;
};
class CloudOlderDigits : public CloudClientTest, public ::testing::WithParamInterface<DigitCase> {};

TEST_P(CloudOlderDigits, FollowEachRunFromOneWhileTheNextExists) {
    const DigitCase& c = GetParam();
    link();
    // The reply is handed out as text and not seeded, so odd input such as repeated names reaches
    // the client exactly as written.
    setFault(0, 0, false, (R"({"id":"1001","properties":)" + c.properties + "}").c_str());
    EXPECT_EQ(run(&RemoteDataMgr::syncRemoteToLocal), std::vector<int>{kSyncSuccess});
    // The default "?" makes an absent key fail, where "" would let it pass as an empty run.
    EXPECT_EQ(settings()->getStringForKey("level_finish_state", "?"), c.levels);
    EXPECT_EQ(settings()->getStringForKey("mChallengeState", "?"), c.challenges);
}

// {"L1":1,"L2":2,...,"Ln":n} in reverse order, so no member stands where a walk from "L1" expects it.
std::string manyLevels(int n) {
    std::string text = "{";
    for (int i = n; i >= 1; --i) text += "\"L" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text.back() = '}';
    return text;
}
// The expected digits for manyLevels(), by the same remainder: n = 5 gives "12301".
std::string digitsUpTo(int n) {
    std::string digits;
    for (int i = 1; i <= n; ++i) digits += static_cast<char>('0' + i % 4);
    return digits;
}

// Only "L" or "C" and a plain number from 1 counts, so "L01" and "C0" do not. The huge number
// holds -1, which would fail the download if it were read as a digit. The last case has 100,000
// members in reverse order: searching the object afresh for every level would take time growing
// with the square of the count. Its text also has to stay under the reply cap.
INSTANTIATE_TEST_SUITE_P(
    Saves, CloudOlderDigits,
    ::testing::Values(
        DigitCase{"AnyOrder", R"({"C2":1,"L3":2,"max_pass_lv":3,"L1":3,"C1":0,"L2":5})", "312", "01"},
        DigitCase{"OnlyNamesWrittenPlainCount", R"({"L1":1,"L01":2,"L2x":3,"L+2":3,"l2":3,"L 2":3})", "1",
                  ""},
        DigitCase{"TheFirstOfATwiceGivenNameCounts", R"({"L1":1,"L1":2,"L2":3})", "13", ""},
        DigitCase{"ANumberBeyondAnyRunIsIgnored", R"({"L1":1,"L99999999999999999999999":-1})", "1", ""},
        DigitCase{"NoRunFromOne", R"({"L2":1,"C0":1})", "", ""},
        DigitCase{"AHundredThousandLevels", manyLevels(100000), digitsUpTo(100000), ""}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(CloudClientTest, AReplyLongerThanTheCapFailsTheDownloadUnread) {
    // A cloud copy that restores, padded past the reply cap and then not.
    data()->setCurGold(777);
    // A genuine archive holding 777 gold. The local gold is then set to 250, so a restore that
    // should not happen would show.
    std::string archive = settings()->getChangedBase64String();
    ASSERT_FALSE(archive.empty());
    data()->setCurGold(250);
    Saved before = saved();
    link();
    // Both replies have the same shape and differ only in the length of the unused "pad" member.
    // Padding of kMaxReplyBytes alone fills the cap, and the archive and the JSON around it push
    // the reply over.
    auto reply = [&](size_t padding) {
        return R"({"id":"1001","properties":{"usr_data":")" + archive + R"(","pad":")" +
               std::string(padding, 'x') + R"("}})";
    };
    setFault(0, 0, false, reply(RemoteDataMgr::kMaxReplyBytes).c_str());
    EXPECT_EQ(run(&RemoteDataMgr::syncRemoteToLocal), std::vector<int>{kSyncFailed});
    EXPECT_EQ(saved(), before);
    EXPECT_EQ(data()->getCurGold(), 250);

    // The same reply with half the padding succeeds, which proves that the first one failed for
    // its length and not for its content.
    setFault(0, 0, false, reply(RemoteDataMgr::kMaxReplyBytes / 2).c_str());
    EXPECT_EQ(run(&RemoteDataMgr::syncRemoteToLocal), std::vector<int>{kSyncSuccess});
    EXPECT_EQ(GameData::getInstance(true)->getCurGold(), 777);
}

// --- Failures --------------------------------------------------------------------------------

enum class Op { Summary, Upload, Download };
// The first two are error statuses, the next two give no answer at all, and the last four are
// answers that arrive but cannot be used.
enum class Fault {
    NotFound,
    ServerError,
    NoServer,
    Timeout,
    NotJson,
    WrongTypes,
    LevelAString,
    PropertiesNotObject
};
struct FailureCase {
    const char* name;
    Op op;
    Fault fault;
    bool forgetsPlayerId;  // the protocol's rule: 404 and failed uploads drop the server's id
};
class CloudFailure : public CloudClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CloudFailure, EndsInOneFailureAndLeavesTheSavedStateAlone) {
    auto c = GetParam();
    // The cloud holds level 40 and 999 gold against the local 13 and 250, so any value that leaks
    // from a failed operation shows in the comparison.
    seed(R"({"L1":1,"cur_gold_num":999,"max_pass_lv":40})");
    link();
    // A known id is set so that the cases which must forget it have something to lose.
    mgr()->setPlayerId("1001");
    data()->setMaxPassLevelId(13);
    data()->setCurGold(250);
    data()->setLevelStarStat("3");
    settings()->localChanged = false;
    Saved before = saved();

    switch (c.fault) {
        case Fault::NotFound:
            setFault(404);
            break;
        case Fault::ServerError:
            setFault(500);
            break;
        case Fault::NoServer:
            server_.stop();
            break;
        case Fault::Timeout:
            // The client gives up well before the delayed answer is sent. TearDown() puts the old
            // timeout back.
            eng::HttpClient::getInstance()->setTimeoutForRead(1);
            setFault(0, 3000);
            break;
        case Fault::NotJson:
            setFault(0, 0, true);
            break;
        case Fault::WrongTypes:
            // The id is a number and the level a string. LevelAString below has a proper id, so
            // there the level's type alone must fail the answer.
            setFault(0, 0, false, R"({"id":5,"properties":{"max_pass_lv":"12"}})");
            break;
        case Fault::LevelAString:
            setFault(0, 0, false, R"({"id":"1001","properties":{"max_pass_lv":"40"}})");
            break;
        case Fault::PropertiesNotObject:
            setFault(0, 0, false, R"({"id":"1001","properties":[40]})");
            break;
    }
    Operation op = c.op == Op::Summary  ? &RemoteDataMgr::syncRemoteInfo
                   : c.op == Op::Upload ? &RemoteDataMgr::syncLocalToRemote
                                        : &RemoteDataMgr::syncRemoteToLocal;
    EXPECT_EQ(run(op), std::vector<int>{kSyncFailed});

    Saved expected = before;
    // The id must go from the running settings and from the engine's store alike, or the next run
    // would upload to the dropped player.
    if (c.forgetsPlayerId) expected.playerId = expected.storePlayerId = "";
    EXPECT_EQ(saved(), expected);
    // Still 0, the value before any answer: neither the cloud's 40 nor the text "40" may be taken
    // as the remote level.
    EXPECT_EQ(mgr()->getRemoteLevelId(), 0);
    if (c.op != Op::Upload) {
        EXPECT_EQ(requests(kSavePath).size(), 1u);  // no upload was started
    }
    // An upload that did not get through leaves the changes marked as unsent.
    EXPECT_EQ(settings()->localChanged, c.op == Op::Upload);
}

// An upload drops the id when the server answers 404 or 500, but keeps it when there is no answer
// or an unusable one. A download drops it only on 404. A summary with 404 is not listed, because
// that starts a new player's first upload instead of failing.
INSTANTIATE_TEST_SUITE_P(
    Answers, CloudFailure,
    ::testing::Values(
        FailureCase{"SummaryServerError", Op::Summary, Fault::ServerError, false},
        FailureCase{"SummaryNoServer", Op::Summary, Fault::NoServer, false},
        FailureCase{"SummaryTimeout", Op::Summary, Fault::Timeout, false},
        FailureCase{"SummaryNotJson", Op::Summary, Fault::NotJson, false},
        FailureCase{"SummaryWrongTypes", Op::Summary, Fault::WrongTypes, false},
        FailureCase{"SummaryLevelAString", Op::Summary, Fault::LevelAString, false},
        FailureCase{"SummaryPropertiesNotObject", Op::Summary, Fault::PropertiesNotObject, false},
        FailureCase{"UploadNotFound", Op::Upload, Fault::NotFound, true},
        FailureCase{"UploadServerError", Op::Upload, Fault::ServerError, true},
        FailureCase{"UploadNoServer", Op::Upload, Fault::NoServer, false},
        FailureCase{"UploadTimeout", Op::Upload, Fault::Timeout, false},
        FailureCase{"UploadNotJson", Op::Upload, Fault::NotJson, false},
        FailureCase{"UploadWrongTypes", Op::Upload, Fault::WrongTypes, false},
        FailureCase{"UploadLevelAString", Op::Upload, Fault::LevelAString, false},
        FailureCase{"DownloadNotFound", Op::Download, Fault::NotFound, true},
        FailureCase{"DownloadServerError", Op::Download, Fault::ServerError, false},
        FailureCase{"DownloadNoServer", Op::Download, Fault::NoServer, false},
        FailureCase{"DownloadTimeout", Op::Download, Fault::Timeout, false},
        FailureCase{"DownloadNotJson", Op::Download, Fault::NotJson, false},
        FailureCase{"DownloadWrongTypes", Op::Download, Fault::WrongTypes, false},
        FailureCase{"DownloadPropertiesNotObject", Op::Download, Fault::PropertiesNotObject, false}),
    [](const auto& c) { return std::string(c.param.name); });

struct ArchiveCase {
    const char* name;
    const char* properties;
};
class CloudUnusableArchive : public CloudClientTest, public ::testing::WithParamInterface<ArchiveCase> {};

// The archive or the digits must be checked before anything is written. Each save also holds a
// valid gold value of 9, so a restore that wrote as it went would leave 9 in place of 250.
TEST_P(CloudUnusableArchive, FailsTheDownloadAndRestoresNothing) {
    seed(GetParam().properties);
    link();
    data()->setCurGold(250);
    data()->setLevelStarStat("3");
    Saved before = saved();
    EXPECT_EQ(run(&RemoteDataMgr::syncRemoteToLocal), std::vector<int>{kSyncFailed});
    EXPECT_EQ(saved(), before);
    EXPECT_EQ(data()->getCurGold(), 250);
}

// In NegativeLevelDigit L1 is good and only L2 is bad, yet the whole download fails. A bad digit
// is thus stricter than a known setting of the wrong type, which is merely skipped.
INSTANTIATE_TEST_SUITE_P(
    Archives, CloudUnusableArchive,
    ::testing::Values(ArchiveCase{"NotBase64", R"({"usr_data":"%%% not base64 %%%","cur_gold_num":9})"},
                      ArchiveCase{"NotCompressed", R"({"usr_data":"aGVsbG8gd29ybGQ=","cur_gold_num":9})"},
                      ArchiveCase{"Truncated", R"({"usr_data":"eJzj","cur_gold_num":9})"},
                      ArchiveCase{"ArchiveNotAString", R"({"usr_data":5,"cur_gold_num":9})"},
                      ArchiveCase{"NegativeLevelDigit", R"({"L1":3,"L2":-1,"cur_gold_num":9})"},
                      ArchiveCase{"LevelDigitAString", R"({"L1":"3","cur_gold_num":9})"},
                      ArchiveCase{"ChallengeDigitFraction", R"({"C1":1.5,"cur_gold_num":9})"}),
    [](const auto& c) { return std::string(c.param.name); });

// --- Cancel, logout, overlapping requests ----------------------------------------------------

TEST_F(CloudClientTest, PlayerCancelEndsTheOperationWithCancelledWhenItsAnswerComes) {
    seed(R"({"cur_gold_num":999,"max_pass_lv":40})");
    link();
    data()->setCurGold(250);
    // The delay keeps the answer away long enough for the cancel to come first. The cloud's 999
    // gold would be restored if the cancel were ignored.
    setFault(0, 300);
    auto codes = std::make_shared<std::vector<int>>();
    mgr()->syncRemoteToLocal([codes](int code) { codes->push_back(code); });
    mgr()->setUserCancel(true);
    settle();
    EXPECT_EQ(*codes, std::vector<int>{kSyncCancelled});
    EXPECT_EQ(settings()->getIntegerForKey("cur_gold_num", 0), 250);
}

TEST_F(CloudClientTest, ClearingTheHttpQueueEndsTheOperationOnceWithCancelled) {
    seed(R"({"cur_gold_num":999,"max_pass_lv":40})");
    link();
    data()->setCurGold(250);
    setFault(0, 300);
    auto codes = std::make_shared<std::vector<int>>();
    mgr()->syncRemoteToLocal([codes](int code) { codes->push_back(code); });
    eng::HttpClient::getInstance()->clearResponseAndRequestQueue();
    settle();
    // One code exactly: the cleared request must report its end, and an answer that still comes
    // from the server must not report a second one.
    EXPECT_EQ(*codes, std::vector<int>{kSyncCancelled});
    EXPECT_EQ(settings()->getIntegerForKey("cur_gold_num", 0), 250);
}

TEST_F(CloudClientTest, AnAnswerToAnOlderRequestNeverReachesANewerOne) {
    seed(R"({"cur_gold_num":999,"max_pass_lv":12})");
    link();
    data()->setMaxPassLevelId(12);
    data()->setCurGold(5);
    // With level 12 on both sides and no changes, the newer check has nothing to upload, so the
    // two lookups are all the client sends.
    settings()->localChanged = false;
    setFault(0, 300);  // the download's answer comes last
    auto older = std::make_shared<std::vector<int>>();
    auto newer = std::make_shared<std::vector<int>>();
    mgr()->syncRemoteToLocal([older](int code) { older->push_back(code); });
    mgr()->syncRemoteInfo([newer](int code) { newer->push_back(code); });
    settle();
    EXPECT_EQ(*newer, std::vector<int>{kSyncSuccess});
    // The replaced operation's callback is not called at all, not even with kSyncCancelled. Code
    // that starts a second operation cannot wait for the first one to report.
    EXPECT_TRUE(older->empty());
    EXPECT_EQ(settings()->getIntegerForKey("cur_gold_num", 0), 5);  // the late download restored nothing
    // Both requests did reach the server, so the older answer was dropped on arrival and not
    // merely never asked for.
    EXPECT_EQ(requests(kLookupPath).size(), 2u);
}

TEST_F(CloudClientTest, SilentCheckNeedsAnAccountAndLeavesARunningOperationAlone) {
    // Gives the silent check something to upload, so that the missing account is the only reason
    // for it to stay quiet.
    data()->setMaxPassLevelId(3);
    mgr()->autoSyncLocalToRemote();
    settle();
    EXPECT_TRUE(server_.recentRequests().empty());

    link();
    setFault(0, 300);
    auto codes = std::make_shared<std::vector<int>>();
    mgr()->syncRemoteToLocal([codes](int code) { codes->push_back(code); });
    mgr()->autoSyncLocalToRemote();
    settle();
    EXPECT_EQ(*codes, std::vector<int>{kSyncFailed});  // its own answer: a 404, no such player yet
    // A request from the silent check would have counted as the newer one and cost the download
    // its answer. One recorded request shows that it held back.
    EXPECT_EQ(server_.recentRequests().size(), 1u);
}

struct LogoutCase {
    const char* type;
    int hostType;  // -1: the host is not asked
};
class CloudLogout : public CloudClientTest, public ::testing::WithParamInterface<LogoutCase> {};

TEST_P(CloudLogout, LogsOutAtTheHostAndForgetsTheAccount) {
    auto c = GetParam();
    link(c.type, "user_1");
    mgr()->setPlayerId("1001");
    mgr()->logout();

    std::vector<int> hostLogouts;
    for (const auto& call : calls_) {
        if (call.classPath == "com/tozu/gamesdk/Login/LoginSdk" && call.method == "logout") {
            // The JNI signature for a method that takes one int and returns nothing.
            EXPECT_EQ(call.signature, "(I)V");
            hostLogouts.push_back(call.args.at(0).asInt());
        }
    }
    // Comparing whole lists also checks that the host is asked once and no more.
    EXPECT_EQ(hostLogouts, c.hostType < 0 ? std::vector<int>{} : std::vector<int>{c.hostType});
    auto* store = eng::UserDefault::getInstance();
    // FBUserId must be empty as well, or the next run would turn it back into an account.
    for (const char* key : {"LoginType", "LoginId", "PlayerId", "FBUserId"}) {
        EXPECT_EQ(store->getStringForKey(key, ""), "") << key;
    }
    EXPECT_EQ(mgr()->getLoginId(), "");
    EXPECT_EQ(mgr()->getPlayerId(), "");
}

// An unknown or empty type has no number at the host, so the host is not called, but the account
// is forgotten all the same. The cases keep gtest's numbered names, since an empty type could not
// serve as a test name.
INSTANTIATE_TEST_SUITE_P(Types, CloudLogout,
                         ::testing::Values(LogoutCase{"IOS", 0}, LogoutCase{"FB", 1}, LogoutCase{"GP", 2},
                                           LogoutCase{"XX", -1}, LogoutCase{"", -1}));

TEST_F(CloudClientTest, LogoutEndsAnOperationUnderWayAndItsAnswerIsDropped) {
    seed(R"({"cur_gold_num":999,"max_pass_lv":40})");
    link();
    data()->setMaxPassLevelId(13);
    setFault(500);
    ASSERT_EQ(run(&RemoteDataMgr::syncLocalToRemote), std::vector<int>{kSyncFailed});  // leaves a body
    // The first fault went to the failed upload, so this one is free to delay the download's
    // answer until after the logout.
    setFault(0, 300);
    auto codes = std::make_shared<std::vector<int>>();
    mgr()->syncRemoteToLocal([codes](int code) { codes->push_back(code); });
    mgr()->logout();
    settle();
    // Unlike an operation replaced by a newer one, one ended by logout does tell its caller, and
    // only once: the late answer adds no second code.
    EXPECT_EQ(*codes, std::vector<int>{kSyncCancelled});
    EXPECT_EQ(mgr()->getPlayerId(), "");  // the late answer did not bring the old player back
    EXPECT_NE(settings()->getIntegerForKey("cur_gold_num", 0), 999);
    // The kept body belongs to the account that was left. If it stayed, it could be sent for the
    // next account to log in.
    EXPECT_TRUE(mgr()->getPendingBody().empty());
}

}  // namespace
