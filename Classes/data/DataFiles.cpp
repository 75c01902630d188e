/*
 * Builds full paths by plain joining, so a relative path must not rely on a separator being added,
 * and reads resource text through them.
 */
#include "data/DataFiles.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

std::string resourceFilePath(const std::string& relative) {
    return eng::FileUtils::getInstance()->getDefaultResourceRootPath() + relative;
}

std::string savedFilePath(const std::string& relative) {
    return eng::FileUtils::getInstance()->getWritablePath() + relative;
}

std::string readResourceText(const std::string& relative) {
    std::string path = resourceFilePath(relative);
    auto* files = eng::FileUtils::getInstance();
    // Tested first so that a missing table leaves its full path in the log.
    if (!files->isFileExist(path)) {
        eng::log("missing file %s", path.c_str());
        return std::string();
    }
    return files->getStringFromFile(path);
}
