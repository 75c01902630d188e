/*
 * Exercises the bridge through which the game calls host methods named by class path, method and
 * JNI-style signature. Tests register answers on the process-wide bridge, call them, and check
 * that the signature alone decides the type of the result, even when there is no answer or the
 * answer throws. The last test covers the opposite direction, where the host hands tasks to the
 * engine through MainThreadQueue. Bridge and queue outlive every test, so the fixture clears them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/MainThreadQueue.h"

using eng::HostBridge;
using eng::Value;

namespace {

const char* const kUtils = "org/zentrix/cpp/utils/UtilsJniHelper";

class BridgeTest : public ::testing::Test {
protected:
    // Cleared before as well as after, so that answers registered elsewhere in the process cannot
    // serve a method a test expects to be missing.
    void SetUp() override { HostBridge::instance().clear(); }
    void TearDown() override {
        HostBridge::instance().clear();
        eng::MainThreadQueue::instance().clear();
        eng::setLogSink(nullptr);
    }
    HostBridge& bridge = HostBridge::instance();
};

// Holds the type beside the value, so that a zero of the wrong kind is caught explicitly.
struct ZeroCase {
    const char* signature;
    Value::Type type;
    Value zero;
};

class ZeroAnswers : public BridgeTest, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(ZeroAnswers, AnUnservedMethodAnswersTheZeroOfItsReturnType) {
    const ZeroCase& c = GetParam();
    Value v = bridge.call(kUtils, "missing", c.signature, {Value(1)});
    EXPECT_EQ(v.getType(), c.type);
    EXPECT_EQ(v, c.zero);
    // The same method also answers zero once its answer throws.
    bridge.registerMethod(kUtils, "throws", c.signature,
                          [](const eng::ValueVector&) -> Value { throw std::runtime_error("host failure"); });
    // The answer throws inside the bridge, which must turn that into a zero and a log line holding
    // the exception's text.
    std::string logged;
    eng::setLogSink([&](const std::string& line) { logged += line; });
    EXPECT_EQ(bridge.call(kUtils, "throws", c.signature), c.zero);
    EXPECT_NE(logged.find("host failure"), std::string::npos);
}

// The result follows the part after the closing bracket: "(I)I" gives an INTEGER, while
// "(I)Ljava/lang/String;" gives an empty STRING although its argument is the same.
INSTANTIATE_TEST_SUITE_P(Bridge, ZeroAnswers,
                         ::testing::Values(ZeroCase{"()V", Value::Type::NONE, Value()},
                                           ZeroCase{"(Ljava/lang/String;I)V", Value::Type::NONE, Value()},
                                           ZeroCase{"()Z", Value::Type::BOOLEAN, Value(false)},
                                           ZeroCase{"(I)I", Value::Type::INTEGER, Value(0)},
                                           ZeroCase{"()J", Value::Type::INT64, Value(int64_t(0))},
                                           ZeroCase{"()F", Value::Type::FLOAT, Value(0.f)},
                                           ZeroCase{"(Ljava/lang/String;)D", Value::Type::DOUBLE, Value(0.0)},
                                           ZeroCase{"(I)Ljava/lang/String;", Value::Type::STRING,
                                                    Value("")}));

// Goes through the typed wrappers instead of call(), again with nothing registered. The void call
// passes an argument to show that this makes no difference.
TEST_F(BridgeTest, TypedHelpersAnswerZeroWhenNothingIsRegistered) {
    EXPECT_FALSE(bridge.callStaticBooleanMethod(kUtils, "isNetworkAvailable", "()Z"));
    EXPECT_EQ(bridge.callStaticIntMethod(kUtils, "getLanguage", "()I"), 0);
    EXPECT_EQ(bridge.callStaticLongMethod(kUtils, "getTime", "()J"), 0);
    EXPECT_EQ(bridge.callStaticFloatMethod(kUtils, "getScale", "()F"), 0.f);
    EXPECT_EQ(bridge.callStaticDoubleMethod(kUtils, "getValue", "()D"), 0.0);
    EXPECT_EQ(bridge.callStaticStringMethod(kUtils, "getCountry", "()Ljava/lang/String;"), "");
    EXPECT_NO_THROW(bridge.callStaticVoidMethod(kUtils, "vibrate", "(I)V", {Value(30)}));
}

TEST_F(BridgeTest, ARegisteredAnswerGetsTheArgumentsAndIsShapedByTheSignature) {
    eng::ValueVector seen;
    bridge.registerMethod(kUtils, "getCountry", "(Ljava/lang/String;I)Ljava/lang/String;",
                          [&](const eng::ValueVector& args) {
                              seen = args;
                              return Value("FR");
                          });
    // Returns text on purpose: the signature promises an int, so the caller must receive the
    // number 12, not the string "12".
    bridge.registerMethod(kUtils, "getLevel", "()I", [](const eng::ValueVector&) { return Value("12"); });

    EXPECT_EQ(bridge.callStaticStringMethod(kUtils, "getCountry", "(Ljava/lang/String;I)Ljava/lang/String;",
                                            {Value("x"), Value(3)}),
              "FR");
    EXPECT_EQ(seen, (eng::ValueVector{Value("x"), Value(3)}));
    EXPECT_EQ(bridge.call(kUtils, "getLevel", "()I"), Value(12));
    // The key is the whole triple: another signature of the same method is a different method.
    EXPECT_EQ(bridge.call(kUtils, "getLevel", "()J"), Value(int64_t(0)));
    EXPECT_TRUE(bridge.hasMethod(kUtils, "getLevel", "()I"));
    // Once unregistered, the same triple behaves as if it had never been served and answers zero
    // again.
    bridge.unregisterMethod(kUtils, "getLevel", "()I");
    EXPECT_FALSE(bridge.hasMethod(kUtils, "getLevel", "()I"));
    EXPECT_EQ(bridge.call(kUtils, "getLevel", "()I"), Value(0));
}

TEST_F(BridgeTest, TheObserverSeesEveryCallAnsweredOrNot) {
    std::vector<HostBridge::Call> calls;
    // Stores copies, so the calls can be examined after the bridge has returned.
    bridge.setCallObserver([&](const HostBridge::Call& c) { calls.push_back(c); });
    bridge.registerMethod(kUtils, "served", "()Z", [](const eng::ValueVector&) { return Value(true); });
    bridge.call(kUtils, "served", "()Z");
    bridge.call(kUtils, "unserved", "(I)V", {Value(5)});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "served");
    EXPECT_TRUE(calls[0].answered);
    EXPECT_EQ(calls[1].classPath, kUtils);
    EXPECT_EQ(calls[1].signature, "(I)V");
    EXPECT_EQ(calls[1].args, (eng::ValueVector{Value(5)}));
    EXPECT_FALSE(calls[1].answered);
}

// The outer answer runs while the bridge is still inside call(). Holding a non-recursive lock
// around the answer would deadlock here. The inner 2 plus 1 gives 3.
TEST_F(BridgeTest, AnAnswerMayCallTheBridgeAgain) {
    bridge.registerMethod(kUtils, "inner", "()I", [](const eng::ValueVector&) { return Value(2); });
    bridge.registerMethod(kUtils, "outer", "()I", [this](const eng::ValueVector&) {
        return Value(bridge.callStaticIntMethod(kUtils, "inner", "()I") + 1);
    });
    EXPECT_EQ(bridge.callStaticIntMethod(kUtils, "outer", "()I"), 3);
}

TEST_F(BridgeTest, TasksHandedToTheEngineThreadRunOnTheNextFrame) {
    std::vector<int> ran;
    std::thread host([&] { HostBridge::runOnEngineThread([&] { ran.push_back(1); }); });
    // Joining first fixes the order of the two tasks, and it means that the first is already
    // queued when the second is added.
    host.join();
    HostBridge::runOnEngineThread([&] { ran.push_back(2); });
    // Queuing alone must run nothing, even for the task handed over from this same thread. Both
    // run during drain(), in the order they were queued.
    EXPECT_TRUE(ran.empty());
    eng::MainThreadQueue::instance().drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
