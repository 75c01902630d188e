// The host-callback queue: results run at once in the foreground, wait in the background, and are
// replayed one per 0.1 s from 0.2 s after the return.
#include <string>
#include <thread>
#include <vector>

#include "HostFixture.h"
#include "engine/events/NotificationCenter.h"
#include "sdk/HostNatives.h"
#include "sdk/JavaCallFuncMgr.h"

namespace {

class CallbackQueue : public HostFixture {
protected:
    void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }
    void push(const std::string& label) {
        // The label is captured by value because a held task runs long after push has returned.
        // The list belongs to the fixture and so is still there.
        JavaCallFuncMgr::getInstance()->pushOprate([this, label] { ran.push_back(label); });
    }
    std::vector<std::string> ran;
};

TEST_F(CallbackQueue, RunsAtOnceInTheForeground) {
    push("a");
    EXPECT_EQ(ran, std::vector<std::string>{"a"});
    JavaCallFuncMgr::getInstance()->pushOprate(nullptr);  // an empty task is ignored
    EXPECT_EQ(JavaCallFuncMgr::getInstance()->pendingCount(), 0u);
}

TEST_F(CallbackQueue, ReplaysOnePerTenthOfASecondFromAFifthAfterTheReturn) {
    // Creates the queue before the first notification, so that it is there to hear the app leave.
    JavaCallFuncMgr::getInstance();
    post("app_enter_background");
    push("a");
    push("b");
    push("c");
    advance(1.f);
    EXPECT_TRUE(ran.empty()) << "nothing runs while in the background";

    post("app_enter_foreground");
    struct Mark {
        float at;
        size_t ran;
    };
    // Times count from the return. Replays fall due at about 0.2, 0.3 and 0.4 s, and the marks lie
    // between those times to leave room for the length of a frame.
    for (Mark m :
         {Mark{0.18f, 0}, Mark{0.23f, 1}, Mark{0.28f, 1}, Mark{0.34f, 2}, Mark{0.45f, 3}, Mark{1.f, 3}}) {
        // One second was spent in the background, so elapsed() minus 1 is the time since the
        // return, and only the rest is advanced. From mark 0.18 to mark 0.23 that is about 0.05 s.
        advance(m.at - (elapsed() - 1.f));
        EXPECT_EQ(ran.size(), m.ran) << "at " << m.at << " s after the return";
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(CallbackQueue, GoingAwayDuringTheReplayStopsItUntilTheNextReturn) {
    JavaCallFuncMgr::getInstance();
    post("app_enter_background");
    push("a");
    push("b");
    push("c");
    post("app_enter_foreground");
    // Falls between the first replay at 0.2 s and the second at 0.3 s, so b and c are still held
    // when the app leaves again.
    advance(0.25f);
    ASSERT_EQ(ran.size(), 1u);

    post("app_enter_background");
    advance(1.f);
    EXPECT_EQ(ran.size(), 1u);

    post("app_enter_foreground");
    // 0.15 s is short of the new 0.2 s wait. The next 0.1 s reaches 0.25 s, enough for b but not
    // for c.
    advance(0.15f);
    EXPECT_EQ(ran.size(), 1u) << "the replay starts again 0.2 s after the new return";
    advance(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
}

TEST_F(CallbackQueue, ATaskPushedInTheForegroundRunsAheadOfTheHeldOnes) {
    JavaCallFuncMgr::getInstance();
    post("app_enter_background");
    push("held");
    post("app_enter_foreground");
    // Held tasks still wait for their delay, yet the app is in the foreground, so this one runs
    // inside push. Order across a return is therefore not the order of pushing.
    push("new");
    EXPECT_EQ(ran, std::vector<std::string>{"new"});
    advance(0.25f);
    EXPECT_EQ(ran, (std::vector<std::string>{"new", "held"}));
}

TEST_F(CallbackQueue, AReturnWithoutLeavingSchedulesNothing) {
    JavaCallFuncMgr::getInstance();
    post("app_enter_foreground");
    EXPECT_FALSE(JavaCallFuncMgr::getInstance()->isBackground());
    push("a");
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(CallbackQueue, TheHostsRunOnEngineThreadCallRunsOnTheNextFrame) {
    bool ranOnFrame = false;
    std::thread hostThread([&] { host_native::BaseSdk_nativeRunOnGLThread([&] { ranOnFrame = true; }); });
    // Joining first makes the flag readable without a race and shows that the task did not run on
    // the host's thread.
    hostThread.join();
    EXPECT_FALSE(ranOnFrame);
    step();
    EXPECT_TRUE(ranOnFrame);
}

}  // namespace
