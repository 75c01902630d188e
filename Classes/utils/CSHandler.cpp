/*
 * Reads layout files through a cache keyed by path. getData answers from the cache or has loadData
 * read the file, and it hands out a reference into the map, which later insertions leave valid but
 * destroyInstance does not.
 */
#include "utils/CSHandler.h"

#include "engine/base/Log.h"
#include "engine/base/MissRecorder.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"

namespace {}

CSHandler* CSHandler::getInstance() {
    return eng::Singleton<CSHandler>::get();
}

void CSHandler::destroyInstance() {
    eng::Singleton<CSHandler>::destroy();
}

const eng::Data& CSHandler::getData(const std::string& path) {
    auto it = cache_.find(path);
    if (it != cache_.end()) {
        // A file found missing before is still recorded for the asset checks (logged only the first time).
        if (it->second.isNull())
            eng::MissRecorder::getInstance()->record(eng::MissRecorder::Kind::File, path, "CSHandler");
        return it->second;
    }
    loadData(path);
    // After a failed load nothing is stored yet, so this lookup itself inserts the empty entry
    // that stops further reads.
    const eng::Data& entry = cache_[path];  // an empty entry stands for a file that is not there
    printLog();
    return entry;
}

bool CSHandler::loadData(const std::string& path) {
    eng::Data data = eng::FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) {
        eng::log("%s function:%s line:%d", "Classes/utils/CSHandler", "loadData", 34);
        eng::log("CSHandler: no layout file %s", path.c_str());
        eng::MissRecorder::getInstance()->record(eng::MissRecorder::Kind::File, path, "CSHandler");
        return false;
    }
    // Calling loadData directly reads the file again and replaces the bytes in place; a failed
    // read leaves the old entry alone.
    cache_[path] = std::move(data);
    return true;
}

size_t CSHandler::getTotalSize() const {
    size_t total = 0;
    for (const auto& entry : cache_) total += entry.second.getSize();
    return total;
}

void CSHandler::printLog() const {
    eng::logDebug("QQQ CSHandler::printLog CS size = %f MB",
                  static_cast<double>(getTotalSize()) / 1024.0 / 1024.0);
}
