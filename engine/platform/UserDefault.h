#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/base/Singleton.h"

namespace eng {

// Told of every value the store writes (the game does not install one today).
class UserDefaultDelegate {
public:
    virtual ~UserDefaultDelegate() = default;
    virtual void onValueWritten(const std::string& key) = 0;
};

// The persistent key-value store: typed values in an SQLite database "UserDefault.sqlite" in the
// data folder, WAL mode, each set committed at once, so a crash or a kill never loses a written
// value. Sets made while a Batch is open are committed together when it closes: one disk commit
// for many keys, and all of them or none after a crash. A store file that is corrupt or of a newer format is
// moved aside with a log line and a fresh store is started. A store file that can be read but not written (a
// read-only folder, a full disk) is read whole, and the run goes on from memory: the values show, nothing set
// lasts.
class UserDefault {
public:
    static UserDefault* getInstance();  // opens the store in FileUtils' writable path on first use
    static void destroyInstance();      // closes it (tests reopen with a new data folder)

    // Reads answer the default when the key is absent or holds another type. Numbers convert where
    // nothing is lost: a bool, int or int64 answers every integer read that can hold it and every
    // real read; a float or double answers real reads only; a string answers string reads only.
    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    int64_t getLargeIntForKey(const char* key, int64_t defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setLargeIntForKey(const char* key, int64_t value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    // Opens a batch for as long as it lives; batches nest, and the outermost one commits.
    //     { eng::UserDefault::Batch batch; store->setIntegerForKey("a", 1); store->setBoolForKey("b", true);
    //     }
    class Batch {
    public:
        explicit Batch(UserDefault* store = UserDefault::getInstance());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        UserDefault* store_;
    };
    void beginBatch();
    void commitBatch();  // ends the innermost batch; the outermost end commits
    bool inBatch() const { return batchDepth_ > 0; }

    bool hasKey(const char* key);
    void deleteValueForKey(const char* key);
    void flush() {}  // every set is already committed

    void setDelegate(UserDefaultDelegate* delegate) { delegate_ = delegate; }

    // Whether values set now reach the file: false when the file could not be opened for writing
    // (what it holds is still answered, when it could be read) or when the disk refused the last
    // write; true again once a write reaches it.
    bool isSaving() const;
    // Where a store file that was damaged or of a newer game was moved at open; "" when none was.
    std::string getMovedAsidePath() const;
    // Called each time values stop reaching the file, outside the store's lock.
    void setNotSavingListener(std::function<void()> listener);
    std::string getStorePath() const;

    // Test aid: how many times a key has been written since the store was opened.
    int getWriteCount(const std::string& key) const;
    // How many commits reached the file since it was opened (a set outside a batch, a deletion
    // outside a batch and a batch are one each). Fault tests set the environment variable
    // "PLOMBARO_FAULT_KILL_AFTER_COMMITS" to N: the process then kills itself (SIGKILL) right after
    // the N-th commit, as a crash or a power button would between two writes.
    int getCommitCount() const { return commits_; }

private:
    friend class Singleton<UserDefault>;
    UserDefault() = default;
    ~UserDefault();
    bool open(const std::string& path);
    template <typename Fill>
    void store(const char* key, int type, Fill fill);  // writes, counts and tells the delegate
    void notifyWritten(const char* key);
    void committed();              // counts a commit; the fault hook's kill
    void noteWrite(bool reached);  // under the lock: a refusal after a good write is told once
    void tellIfNotSaving();        // outside the lock
    struct Impl;
    Impl* impl_ = nullptr;
    UserDefaultDelegate* delegate_ = nullptr;
    std::unordered_map<std::string, int> writeCounts_;
    int batchDepth_ = 0;
    int commits_ = 0;
    bool fileBacked_ = false;    // the file is open for writing
    bool writeRefused_ = false;  // the last write to it failed
    bool tellNotSaving_ = false;
    std::string movedAside_;
    std::function<void()> notSavingListener_;
    long killAfterCommits_ = 0;  // 0: never
};

}  // namespace eng
