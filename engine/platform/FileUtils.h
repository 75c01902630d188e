#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Singleton.h"
#include "engine/base/Value.h"

namespace eng {

// The per-extension hook every whole-file read passes through: called with the file name, the
// bytes, their size (which it may shrink) and the key registered for the file's extension.
using DataDecodeFun =
    std::function<void(const std::string& fileName, unsigned char* bytes, uint32_t& size, int key)>;

// Files: a resource root and search paths for the game's resources, and a writable data folder
// for everything the game saves.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();  // tests: forget roots, search paths, hooks and caches

    // Resource root, absolute, with a trailing '/' (a relative one is taken from the working
    // folder; the working folder itself until set). Tables under db/ and config/ are read from it
    // directly.
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const;

    // Search paths, each with a trailing '/'; a relative entry is taken under the resource root as
    // it is when the entry is set, and kept in that resolved form.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const;
    void addSearchPath(const std::string& path, bool front = false);

    // An absolute path is answered as it is; a relative one is looked up along the search paths,
    // then under the resource root. Empty when nothing is found.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;  // relative (looked up) or absolute
    bool isDirectoryExist(const std::string& path) const;

    // Whole-file reads; a missing file gives empty data. Every read goes through the decode hook.
    Data getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    // A ".plist" (XML property list) as a value map; empty for a missing or malformed file.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueMap getValueMapFromData(const char* bytes, size_t size) const;

    // Writes go to full paths; parent folders are created. The write replaces the file atomically
    // (a temporary file renamed over it) so a crash never leaves half a file.
    bool writeDataToFile(const Data& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;
    bool createDirectory(const std::string& fullPath) const;

    // The data folder, with a trailing '/': set by the host from --data, else
    // $XDG_DATA_HOME/plombaro/, else ~/.local/share/plombaro/. Created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Decode hook: extension without the dot, exact case ("png", not "PNG") -> key.
    void setEnableDataCrypto(const std::string& extension, int key);  // re-registering replaces
    void setDataDecodeFun(DataDecodeFun fun);

private:
    friend class Singleton<FileUtils>;
    FileUtils() = default;
    void decode(const std::string& filename, Data& data) const;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    std::unordered_map<std::string, int> cryptoKeys_;
    DataDecodeFun decodeFun_;

    // Reads may come from loader threads while the main thread reads too; the settings above are
    // changed on the main thread at start-up and copied under this lock by every lookup.
    mutable std::mutex mutex_;
    mutable std::string resolvedWritable_;                   // the data folder once created
    mutable std::unordered_set<std::string> missingLogged_;  // each unreadable file is logged once
};

}  // namespace eng
