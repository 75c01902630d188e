#include "FuzzSupport.h"

#include <stdlib.h>

#include <filesystem>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fuzz {

const std::string& folder() {
    static const std::string dir = [] {
        std::string base = (std::filesystem::temp_directory_path() / "plombaro-fuzz-XXXXXX").string();
        std::string made = mkdtemp(base.data()) ? base : std::string("/tmp");
        std::filesystem::create_directories(made + "/data");
        std::filesystem::create_directories(made + "/res");
        return made;
    }();
    return dir;
}

void begin() {
    static const bool ready = [] {
        eng::setLogSink([](const std::string&) {});
        auto* files = eng::FileUtils::getInstance();
        files->setWritablePath(folder() + "/data/");
        files->setDefaultResourceRootPath(folder() + "/res/");
        return true;
    }();
    (void)ready;
}

void end() {
    eng::AutoreleasePool::current().clear();
}

}  // namespace fuzz
