#pragma once

#include <map>
#include <string>

#include "engine/base/Data.h"
#include "engine/base/Singleton.h"

// The bytes of every layout file read so far, by path as asked for: each file is read from storage
// once per run and kept. A file that cannot be read is logged once and kept as empty bytes, so it
// is never retried.
class CSHandler {
public:
    static CSHandler* getInstance();
    static void destroyInstance();  // tests

    const eng::Data& getData(const std::string& path);
    bool loadData(const std::string& path);
    void printLog() const;
    size_t getTotalSize() const;

private:
    friend class eng::Singleton<CSHandler>;
    CSHandler() = default;
    std::map<std::string, eng::Data> cache_;
};
