#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Value.h"

namespace eng {

// Calls into the host application's static methods, named as on the phone by class path
// ("org/zentrix/cpp/utils/UtilsJniHelper"), method name and signature ("(Ljava/lang/String;I)V").
// The desktop host registers an answer for each method it serves. A call with no registered
// answer does nothing and answers false, 0 or an empty string.
class HostBridge {
public:
    using Answer = std::function<Value(const ValueVector& args)>;
    struct Call {  // what a call carried, for tests and the host's log
        std::string classPath, method, signature;
        ValueVector args;
        bool answered = false;
    };
    using CallObserver = std::function<void(const Call&)>;

    static HostBridge& instance();

    void registerMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                        Answer answer);
    void unregisterMethod(const std::string& classPath, const std::string& method,
                          const std::string& signature);
    void clear();  // forgets every answer and the observer
    bool hasMethod(const std::string& classPath, const std::string& method,
                   const std::string& signature) const;
    void setCallObserver(CallObserver observer);  // told of every call, answered or not

    // The signature's return type picks the typed helper; a missing method answers the zero value.
    Value call(const std::string& classPath, const std::string& method, const std::string& signature,
               const ValueVector& args = {});
    void callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature, const ValueVector& args = {});
    bool callStaticBooleanMethod(const std::string& classPath, const std::string& method,
                                 const std::string& signature, const ValueVector& args = {});
    int callStaticIntMethod(const std::string& classPath, const std::string& method,
                            const std::string& signature, const ValueVector& args = {});
    int64_t callStaticLongMethod(const std::string& classPath, const std::string& method,
                                 const std::string& signature, const ValueVector& args = {});
    float callStaticFloatMethod(const std::string& classPath, const std::string& method,
                                const std::string& signature, const ValueVector& args = {});
    std::string callStaticStringMethod(const std::string& classPath, const std::string& method,
                                       const std::string& signature, const ValueVector& args = {});
    double callStaticDoubleMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const ValueVector& args = {});

    // The zero value of a signature's return type: V null, Z false, I 0, J 0, F 0, D 0, a string "".
    static Value zeroValueFor(const std::string& signature);

    // Hands a task to the engine thread; it runs on the next frame (see MainThreadQueue).
    static void runOnEngineThread(std::function<void()> task);

private:
    HostBridge() = default;
    using Key = std::tuple<std::string, std::string, std::string>;

    mutable std::mutex mutex_;  // the host may register or call from its own threads
    std::map<Key, Answer> answers_;
    CallObserver observer_;
};

}  // namespace eng
