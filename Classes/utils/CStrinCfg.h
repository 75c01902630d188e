#pragma once

#include <map>
#include <string>

#include "engine/base/Singleton.h"

// The table of every text the player reads, by key: "config/strMap.xml" first, then the language's
// own table read over it. Loads only add or overwrite keys, so a text missing from one language
// keeps what an earlier table gave it.
class CStrinCfg {
public:
    static CStrinCfg* getInstance();  // created on first use, with "config/strMap.xml" loaded
    static void destroyInstance();    // tests: the next getInstance starts from the base table again

    void setStringFile(const std::string& path) { file_ = path; }
    const std::string& getStringFile() const { return file_; }
    void loadString();  // a missing or malformed file changes nothing

    // The text of the key, or the key itself when no table holds it. Returned by value, so a later
    // language load cannot leave a caller holding a stale pointer into the table.
    std::string operator[](const std::string& key) const;
    bool hasKey(const std::string& key) const { return table_.count(key) != 0; }
    size_t size() const { return table_.size(); }

private:
    friend class eng::Singleton<CStrinCfg>;
    CStrinCfg() = default;

    std::string file_ = "config/strMap.xml";
    std::map<std::string, std::string> table_;
};

// The text of `key` in the current language.
std::string getLocalString(const char* key);
