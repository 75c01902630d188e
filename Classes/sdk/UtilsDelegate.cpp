/*
 * Forwards the game's calls to static methods of one host class, each named by its method name and
 * a JNI signature text. Calls without an answer go through utilsVoid, the four plain text queries
 * share hostString, and the remote-configuration and device queries ask the bridge directly. A
 * signature and its argument list must agree in number, order and type, because the compiler
 * cannot compare them. Events with named values get their signature from eventSignature; the other
 * calls spell it out. Nothing is remembered between calls.
 */
#include "sdk/UtilsDelegate.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/Singleton.h"
#include "engine/platform/HostBridge.h"
#include "sdk/HostClasses.h"

namespace {

using eng::Value;
// The JNI descriptor of a Java string. It stands for the event name, for the name of each value
// and for each text value.
constexpr const char* S = "Ljava/lang/String;";

eng::HostBridge& host() {
    return eng::HostBridge::instance();
}

void utilsVoid(const char* method, const std::string& signature, const eng::ValueVector& args) {
    host().callStaticVoidMethod(host_class::kUtils, method, signature, args);
}

// "(" + the event name + one (name, value) pair per letter + ")V", as the host declares them.
std::string eventSignature(const char* letters) {
    // The letters "II" give "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;I)V": five
    // parameters, matching the five arguments name, k1, v1, k2, v2.
    std::string sig = "(";
    sig += S;
    for (const char* l = letters; *l; ++l) {
        sig += S;
        sig += (*l == 'S') ? S : std::string(1, *l);
    }
    return sig + ")V";
}

}  // namespace

// Code that knows only the HostServices interface gets the same object here as getInstance gives,
// so both ways lead to one bridge.
HostServices* HostServices::get() {
    return UtilsDelegate::getInstance();
}

UtilsDelegate* UtilsDelegate::getInstance() {
    return eng::Singleton<UtilsDelegate>::get();
}

void UtilsDelegate::logEventName(const std::string& name) {
    utilsVoid("logEventName", "(Ljava/lang/String;)V", {Value(name)});
}

// The value comes without a name of its own, so the signature is written out: eventSignature("I")
// would declare a second text before the number.
void UtilsDelegate::logEventNameValue(const std::string& name, int value) {
    utilsVoid("logEventNameValue", "(Ljava/lang/String;I)V", {Value(name), Value(value)});
}

void UtilsDelegate::logEventNameII(const std::string& name, const std::string& k1, int v1,
                                   const std::string& k2, int v2) {
    utilsVoid("logEventNameII", eventSignature("II"),
              {Value(name), Value(k1), Value(v1), Value(k2), Value(v2)});
}

// The letters follow the order of the values, not of the types: an int first and a text second is
// "IS", and swapping the letters would no longer fit the argument list.
void UtilsDelegate::logEventNameIS(const std::string& name, const std::string& k1, int v1,
                                   const std::string& k2, const std::string& v2) {
    utilsVoid("logEventNameIS", eventSignature("IS"),
              {Value(name), Value(k1), Value(v1), Value(k2), Value(v2)});
}

void UtilsDelegate::logEventNameIII(const std::string& name, const std::string& k1, int v1,
                                    const std::string& k2, int v2, const std::string& k3, int v3) {
    utilsVoid("logEventNameIII", eventSignature("III"),
              {Value(name), Value(k1), Value(v1), Value(k2), Value(v2), Value(k3), Value(v3)});
}

// Takes the same pairs and builds the same signature as logEventNameIII, so only the method name
// tells the host which of the two is meant.
void UtilsDelegate::logEventNameIIIEx(const std::string& name, const std::string& k1, int v1,
                                      const std::string& k2, int v2, const std::string& k3, int v3) {
    utilsVoid("logEventNameIIIEx", eventSignature("III"),
              {Value(name), Value(k1), Value(v1), Value(k2), Value(v2), Value(k3), Value(v3)});
}

void UtilsDelegate::logEventNameIIII(const std::string& name, const std::string& k1, int v1,
                                     const std::string& k2, int v2, const std::string& k3, int v3,
                                     const std::string& k4, int v4) {
    utilsVoid("logEventNameIIII", eventSignature("IIII"),
              {Value(name), Value(k1), Value(v1), Value(k2), Value(v2), Value(k3), Value(v3), Value(k4),
               Value(v4)});
}

// Five pairs and the event name make eleven arguments; a pair left out of the list would leave the
// signature asking for more than it gets.
void UtilsDelegate::logEventNameIIIII(const std::string& name, const std::string& k1, int v1,
                                      const std::string& k2, int v2, const std::string& k3, int v3,
                                      const std::string& k4, int v4, const std::string& k5, int v5) {
    utilsVoid("logEventNameIIIII", eventSignature("IIIII"),
              {Value(name), Value(k1), Value(v1), Value(k2), Value(v2), Value(k3), Value(v3), Value(k4),
               Value(v4), Value(k5), Value(v5)});
}

void UtilsDelegate::logEventNameIIS(const std::string& name, const std::string& k1, int v1,
                                    const std::string& k2, int v2, const std::string& k3,
                                    const std::string& v3) {
    utilsVoid("logEventNameIIS", eventSignature("IIS"),
              {Value(name), Value(k1), Value(v1), Value(k2), Value(v2), Value(k3), Value(v3)});
}

void UtilsDelegate::logEventNameIIIS(const std::string& name, const std::string& k1, int v1,
                                     const std::string& k2, int v2, const std::string& k3, int v3,
                                     const std::string& k4, const std::string& v4) {
    utilsVoid("logEventNameIIIS", eventSignature("IIIS"),
              {Value(name), Value(k1), Value(v1), Value(k2), Value(v2), Value(k3), Value(v3), Value(k4),
               Value(v4)});
}

void UtilsDelegate::logEventNameIISS(const std::string& name, const std::string& k1, int v1,
                                     const std::string& k2, int v2, const std::string& k3,
                                     const std::string& v3, const std::string& k4, const std::string& v4) {
    utilsVoid("logEventNameIISS", eventSignature("IISS"),
              {Value(name), Value(k1), Value(v1), Value(k2), Value(v2), Value(k3), Value(v3), Value(k4),
               Value(v4)});
}

// The values v4 and v5 stay doubles up to the host, which the two D letters declare. Narrowing
// them to int would need other letters as well.
void UtilsDelegate::logEventNameISSDD(const std::string& name, const std::string& k1, int v1,
                                      const std::string& k2, const std::string& v2, const std::string& k3,
                                      const std::string& v3, const std::string& k4, double v4,
                                      const std::string& k5, double v5) {
    utilsVoid("logEventNameISSDD", eventSignature("ISSDD"),
              {Value(name), Value(k1), Value(v1), Value(k2), Value(v2), Value(k3), Value(v3), Value(k4),
               Value(v4), Value(k5), Value(v5)});
}

// Like logEventNameValue, this sends a bare number after the text, here a double, so it also keeps
// a signature of its own.
void UtilsDelegate::logEventAdsReward(const std::string& rewardKey, double amount) {
    utilsVoid("logEventAdsReward", "(Ljava/lang/String;D)V", {Value(rewardKey), Value(amount)});
}

void UtilsDelegate::setPlacement(const std::string& name) {
    utilsVoid("setPlacement", "(Ljava/lang/String;)V", {Value(name)});
}

// The method name is all that differs between the four queries, which take nothing and return
// text. An answer from a method that exists is passed on unchanged.
std::string UtilsDelegate::hostString(const char* method) {
    // A host without the method answers the text "null", as the phone's bridge always has.
    if (!host().hasMethod(host_class::kUtils, method, "()Ljava/lang/String;")) return "null";
    return host().callStaticStringMethod(host_class::kUtils, method, "()Ljava/lang/String;");
}

std::string UtilsDelegate::getAppVersion() {
    return hostString("getAppVersion");
}
std::string UtilsDelegate::getAppEnvInfo() {
    return hostString("getAppEnvInfo");
}
std::string UtilsDelegate::getCurThreadName() {
    return hostString("getCurThreadName");
}
std::string UtilsDelegate::getMemoryInfo() {
    return hostString("getMemoryInfo");
}

void UtilsDelegate::logDebug(const char* format, ...) {
    // Without a format there is nothing to print, and vsnprintf must not be given a null one.
    if (!format) return;
    char line[kMaxDebugLine + 1];
    va_list args;
    va_start(args, format);
    // The buffer holds kMaxDebugLine characters and the ending zero. A longer text is cut, so a
    // message of 2000 characters reaches the host as its first 1023.
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // A negative result means the formatting failed and the buffer may hold no usable text. A
    // result larger than the buffer only means the text was cut, and the cut line is still sent.
    if (n < 0) return;
    utilsVoid("logDebug", "(Ljava/lang/String;)V", {Value(std::string(line))});
}

void UtilsDelegate::doAlert(const std::string& text) {
    utilsVoid("doAlert", "(Ljava/lang/String;)V", {Value(text)});
}

void UtilsDelegate::sendEmail(const std::string& address, const std::string& subject,
                              const std::string& body) {
    // All three parameters are texts, so neither the signature nor the compiler would notice a
    // swap; the order address, subject, body has to be kept by hand.
    utilsVoid("sendEmail", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
              {Value(address), Value(subject), Value(body)});
}

void UtilsDelegate::doShareText(const std::string& title, const std::string& text) {
    utilsVoid("doShareText", "(Ljava/lang/String;Ljava/lang/String;)V", {Value(title), Value(text)});
}

void UtilsDelegate::doShareImage(const std::string& a, const std::string& b, const std::string& c) {
    utilsVoid("doShareImage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
              {Value(a), Value(b), Value(c)});
}

void UtilsDelegate::doRate(bool flag) {
    utilsVoid("doRate", "(Z)V", {Value(flag)});
}

void UtilsDelegate::openWebUrl(const std::string& address) {
    utilsVoid("openWebUrl", "(Ljava/lang/String;)V", {Value(address)});
}

void UtilsDelegate::clearLogFile() {
    utilsVoid("clearLogFile", "()V", {});
}

void UtilsDelegate::initRemoteConfig() {
    utilsVoid("initRemoteConfig", "()V", {});
}

bool UtilsDelegate::isLowEndPhone() {
    // The host is asked so it can log the query, but the game always plays the full version.
    host().callStaticBooleanMethod(host_class::kUtils, "isLowEndPhone", "()Z");
    return false;
}

// Asks without the hasMethod check of hostString, so a missing method gives the bridge's own
// default and not the text "null".
std::string UtilsDelegate::getRemoteString(const std::string& key) {
    return host().callStaticStringMethod(host_class::kUtils, "getRemoteString",
                                         "(Ljava/lang/String;)Ljava/lang/String;", {Value(key)});
}

// A key that is set to 0 and a key that is missing look the same to the caller.
int UtilsDelegate::getRemoteInteger(const std::string& key) {
    return host().callStaticIntMethod(host_class::kUtils, "getRemoteInteger", "(Ljava/lang/String;)I",
                                      {Value(key)});
}

void UtilsDelegate::deleteLocalUserData(std::function<void()> done) {
    utilsVoid("deleteLocalUserData", "()V", {});
    // The host call returns no result, so done says that the request was made, not that the
    // deletion succeeded. It runs on the caller's stack before this method returns.
    if (done) done();
}
