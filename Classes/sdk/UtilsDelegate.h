/*
 * Declares the game's side of the host utility class, a singleton that also implements
 * HostServices. The overriding methods can be called through that interface, while the others need
 * this type. Most calls are passed to the host by the .cpp, but the short inline methods near the
 * end answer by themselves. The class has no data members, so it sets no order in which its
 * methods must be called.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/base/Singleton.h"
#include "utils/HostServices.h"

// The one bridge to the host application's utility class: analytics, remote configuration, mail,
// share, rating, links and device queries. A missing host method does nothing and answers its
// default.
class UtilsDelegate : public HostServices {
public:
    static UtilsDelegate* getInstance();

    void logEventName(const std::string& name);
    void logEventNameValue(const std::string& name, int value);
    void logEventNameII(const std::string& name, const std::string& k1, int v1, const std::string& k2,
                        int v2);
    void logEventNameIS(const std::string& name, const std::string& k1, int v1, const std::string& k2,
                        const std::string& v2);
    void logEventNameIII(const std::string& name, const std::string& k1, int v1, const std::string& k2,
                         int v2, const std::string& k3, int v3);
    void logEventNameIIIEx(const std::string& name, const std::string& k1, int v1, const std::string& k2,
                           int v2, const std::string& k3, int v3);
    void logEventNameIIII(const std::string& name, const std::string& k1, int v1, const std::string& k2,
                          int v2, const std::string& k3, int v3, const std::string& k4, int v4);
    void logEventNameIIIII(const std::string& name, const std::string& k1, int v1, const std::string& k2,
                           int v2, const std::string& k3, int v3, const std::string& k4, int v4,
                           const std::string& k5, int v5);
    // This and the other overriding methods must keep the parameter lists of HostServices, or they
    // stop compiling as overrides.
    void logEventNameIIS(const std::string& name, const std::string& k1, int v1, const std::string& k2,
                         int v2, const std::string& k3, const std::string& v3) override;
    void logEventNameIIIS(const std::string& name, const std::string& k1, int v1, const std::string& k2,
                          int v2, const std::string& k3, int v3, const std::string& k4,
                          const std::string& v4) override;
    void logEventNameIISS(const std::string& name, const std::string& k1, int v1, const std::string& k2,
                          int v2, const std::string& k3, const std::string& v3, const std::string& k4,
                          const std::string& v4);
    void logEventNameISSDD(const std::string& name, const std::string& k1, int v1, const std::string& k2,
                           const std::string& v2, const std::string& k3, const std::string& v3,
                           const std::string& k4, double v4, const std::string& k5, double v5);
    void logEventAdsReward(const std::string& rewardKey, double amount);

    void setPlacement(const std::string& name);
    std::string getAppVersion();           // "null" when the host has no answer
    std::string getAppEnvInfo();           // "null" when the host has no answer
    std::string getCurThreadName();        // "null" when the host has no answer
    std::string getMemoryInfo() override;  // "null" when the host has no answer
    // The attribute lets the compiler check the arguments against the format; its numbers are 2
    // and 3 because the hidden this counts as the first parameter. Text that may hold a percent
    // sign goes in as an argument for "%s", never as the format. Lines longer than kMaxDebugLine
    // are cut.
    void logDebug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void doAlert(const std::string& text);
    void sendEmail(const std::string& address, const std::string& subject, const std::string& body);
    void doShareText(const std::string& title, const std::string& text);
    void doShareImage(const std::string& a, const std::string& b, const std::string& c);
    void doRate(bool flag);
    void openWebUrl(const std::string& address);
    void clearLogFile();
    void initRemoteConfig();
    bool isLowEndPhone();                                          // asks the host, always answers false
    std::string getRemoteString(const std::string& key) override;  // "" when missing
    int getRemoteInteger(const std::string& key);                  // 0 when missing
    void deleteLocalUserData(std::function<void()> done);          // done runs at once, even with no host

    // This answer and the inline ones after it are fixed and involve no host call. A layout that
    // adds the safe-area heights is therefore not moved.
    float getSafeAreaTopHeight() { return 0.f; }
    float getSafeAreaBottomHeight() { return 0.f; }
    std::string getCacheDir() { return ""; }
    bool isRemoteMode() { return false; }
    // Drops the text, so a call through HostServices has no effect here.
    void crashlyticsLog(const std::string&) override {}

    // Characters kept of one debug line, without the ending zero; logDebug adds 1 for it, which
    // makes a buffer of 1024 bytes.
    static constexpr size_t kMaxDebugLine = 1023;

private:
    // The constructor is private, so the singleton template needs friendship to build the one
    // instance.
    friend class eng::Singleton<UtilsDelegate>;
    UtilsDelegate() = default;
    std::string hostString(const char* method);
};
