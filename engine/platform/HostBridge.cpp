/*
 * Keeps a table of host callbacks keyed by class path, method name and signature, and routes calls
 * from the engine to them. The typed helpers go through call(), which copies the matching answer
 * and the observer under the mutex, runs them after the lock is released, and converts the result
 * to the return type read from the signature. The table and the observer are shared between
 * threads, so they are touched only under that mutex. Work for the engine thread takes a separate
 * path, through MainThreadQueue.
 */
#include "engine/platform/HostBridge.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/platform/MainThreadQueue.h"

namespace eng {

namespace {

// The return type is what follows the closing parenthesis of the signature.
std::string returnType(const std::string& signature) {
    // For "(Ljava/lang/String;I)V" the last ')' is followed by "V". A signature without a
    // parenthesis gives an empty type, which coerce() passes through unconverted.
    auto close = signature.rfind(')');
    return close == std::string::npos ? std::string() : signature.substr(close + 1);
}

// A host answer is brought to the type the signature promises, so a caller never sees a string
// where it asked for an int.
Value coerce(const Value& answer, const std::string& type) {
    // A void method yields null whatever the host returned. A null answer takes the same route as
    // a real one, which is how zeroValueFor() and call() get their zero values.
    if (type == "V") return Value();
    if (type == "Z") return Value(answer.asBool());
    if (type == "I") return Value(answer.asInt());
    if (type == "J") return Value(answer.asInt64());
    if (type == "F") return Value(answer.asFloat());
    if (type == "D") return Value(answer.asDouble());
    if (type == "Ljava/lang/String;") return Value(answer.isNull() ? std::string() : answer.asString());
    // Other types, such as arrays, other object classes or an empty type, are returned as they
    // came, so a missing method of such a type answers null.
    return answer;
}

}  // namespace

// The bridge is built on first use and never deleted. The language guarantees a single
// construction even when several threads arrive here together.
HostBridge& HostBridge::instance() {
    static HostBridge* bridge = new HostBridge();  // outlives the host's threads
    return *bridge;
}

Value HostBridge::zeroValueFor(const std::string& signature) {
    return coerce(Value(), returnType(signature));
}

void HostBridge::registerMethod(const std::string& classPath, const std::string& method,
                                const std::string& signature, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty function removes the entry instead of being stored, so hasMethod() is true only for
    // a method that can be called. Registering the same key again replaces the earlier answer.
    if (answer) {
        answers_[Key(classPath, method, signature)] = std::move(answer);
    } else {
        answers_.erase(Key(classPath, method, signature));
    }
}

void HostBridge::unregisterMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.erase(Key(classPath, method, signature));
}

// A call that has already copied its answer or observer still finishes with those copies after
// this returns.
void HostBridge::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.clear();
    observer_ = nullptr;
}

bool HostBridge::hasMethod(const std::string& classPath, const std::string& method,
                           const std::string& signature) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return answers_.count(Key(classPath, method, signature)) != 0;
}

void HostBridge::setCallObserver(CallObserver observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    observer_ = std::move(observer);
}

Value HostBridge::call(const std::string& classPath, const std::string& method, const std::string& signature,
                       const ValueVector& args) {
    Answer answer;
    CallObserver observer;
    {
        // Copies, so an answer may itself call, register or unregister without deadlocking.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = answers_.find(Key(classPath, method, signature));
        if (it != answers_.end()) answer = it->second;
        observer = observer_;
    }

    const std::string type = returnType(signature);
    // The zero value is set first, so it stands when no answer is registered and also when the
    // answer, or the conversion of its result, throws.
    Value result = coerce(Value(), type);
    if (answer) {
        try {
            result = coerce(answer(args), type);
        } catch (const std::exception& e) {
            eng::log("HostBridge: %s.%s%s threw: %s", classPath.c_str(), method.c_str(), signature.c_str(),
                     e.what());
        } catch (...) {
            eng::log("HostBridge: %s.%s%s threw", classPath.c_str(), method.c_str(), signature.c_str());
        }
    }

    if (observer) {
        // Recorded after the answer ran. The flag says that an answer was registered, so it is
        // true even if that answer threw.
        Call record{classPath, method, signature, args, static_cast<bool>(answer)};
        try {
            // Runs outside the lock like the answer does, so an observer may call back into the
            // bridge. An exception from it is logged and does not change the result.
            observer(record);
        } catch (...) {
            eng::log("HostBridge: call observer threw on %s.%s", classPath.c_str(), method.c_str());
        }
    }
    return result;
}

void HostBridge::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature, const ValueVector& args) {
    call(classPath, method, signature, args);
}

bool HostBridge::callStaticBooleanMethod(const std::string& classPath, const std::string& method,
                                         const std::string& signature, const ValueVector& args) {
    return call(classPath, method, signature, args).asBool();
}

int HostBridge::callStaticIntMethod(const std::string& classPath, const std::string& method,
                                    const std::string& signature, const ValueVector& args) {
    return call(classPath, method, signature, args).asInt();
}

int64_t HostBridge::callStaticLongMethod(const std::string& classPath, const std::string& method,
                                         const std::string& signature, const ValueVector& args) {
    return call(classPath, method, signature, args).asInt64();
}

float HostBridge::callStaticFloatMethod(const std::string& classPath, const std::string& method,
                                        const std::string& signature, const ValueVector& args) {
    return call(classPath, method, signature, args).asFloat();
}

double HostBridge::callStaticDoubleMethod(const std::string& classPath, const std::string& method,
                                          const std::string& signature, const ValueVector& args) {
    return call(classPath, method, signature, args).asDouble();
}

std::string HostBridge::callStaticStringMethod(const std::string& classPath, const std::string& method,
                                               const std::string& signature, const ValueVector& args) {
    Value v = call(classPath, method, signature, args);
    // The value can still be null when the signature does not end in a string type, for example
    // "()V", which coerce() turns into null.
    return v.isNull() ? std::string() : v.asString();
}

void HostBridge::runOnEngineThread(std::function<void()> task) {
    MainThreadQueue::instance().post(std::move(task));
}

}  // namespace eng
