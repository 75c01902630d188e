#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"
#include "engine/base/Value.h"

namespace bubble {
class usr_data;
}

// The one place the game reads and writes its persistent settings: a typed cache over the
// engine's key-value store that reads each key from the store at most once per run and writes a
// key only when its value changes, raising `localChanged`. It also packs its caches into the save
// archive and restores an archive into them.
class QZUserDefault : public eng::Ref {
public:
    static QZUserDefault* getInstance();
    static void destroyInstance();  // tests: the next getInstance starts a fresh store object

    ~QZUserDefault() override;
    virtual void setBoolForKey(const char* key, bool value);
    virtual void setIntegerForKey(const char* key, int value);
    virtual void setFloatForKey(const char* key, float value);
    virtual void setDoubleForKey(const char* key, double value);
    virtual void setStringForKey(const char* key, const std::string& value);
    virtual bool getBoolForKey(const char* key, bool defaultValue);
    virtual int getIntegerForKey(const char* key, int defaultValue);
    virtual float getFloatForKey(const char* key, float defaultValue);
    virtual double getDoubleForKey(const char* key, double defaultValue);
    virtual std::string getStringForKey(const char* key, const std::string& defaultValue);
    virtual eng::ValueMap getValueMap();  // always empty: nothing fills the general value map

    bool isFirstSyncRemote() const { return firstSyncRemote_; }
    void setFirstSyncRemote(bool value);  // writes "mFirstSyncRemote" straight to the engine store

    // The archive text: base64 of the zlib stream (level 1) of the serialised caches. Clears
    // `localChanged`; a cloud client whose upload then fails raises it again.
    std::string getChangedBase64String();
    // Replaces the caches by the archive's entries, writing each one to the engine store, and
    // clears `localChanged`. The whole archive is decoded, inflated, parsed and checked first: a
    // bad, truncated, oversized or hostile archive changes nothing and answers false.
    bool loadConfigByBase64String(const std::string& text);
    void refreshLocalUserData();  // fills the snapshot from the caches

    // Forgets every cached value (the next read of each key goes to the engine store again) and
    // clears `localChanged`; for a logout whose host has erased the stored data.
    void clearCaches();

    // Limits on a restored archive; far above anything the game writes.
    static constexpr size_t kMaxArchiveBytes = 8u << 20;  // inflated
    static constexpr int kMaxArchiveEntries = 100000;

    bool localChanged = true;

private:
    friend class eng::Singleton<QZUserDefault>;
    QZUserDefault();
    bool decodeArchive(const std::string& text, bubble::usr_data& into) const;

    bool firstSyncRemote_ = true;
    std::unique_ptr<bubble::usr_data> snapshot_;       // the archive being built
    std::unique_ptr<bubble::usr_data> restoreBuffer_;  // an archive being checked before it is applied
    std::unordered_map<std::string, bool> boolCache_;
    std::unordered_map<std::string, int> intCache_;
    std::unordered_map<std::string, int64_t> int64Cache_;  // no 64-bit getter or setter fills it
    std::unordered_map<std::string, float> floatCache_;
    std::unordered_map<std::string, double> doubleCache_;
    std::unordered_map<std::string, std::string> stringCache_;
    eng::ValueMap valueMap_;
};
