/*
 * Resolves resource names to files, reads them whole, decodes them and hands them on as bytes,
 * text or value maps; it also replaces files by way of a temporary one. Reads by name go through
 * getDataFromFile, which looks up, loads and decodes in turn. One non-recursive mutex guards the
 * settings, so lookups and decoding copy what they need and release it before touching the disk or
 * calling the hook. Relative search paths are joined to the root when they are set, so the root
 * has to be set first.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/PlistParser.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// An empty path stays empty, so a name joined to it remains relative instead of starting at "/".
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// stat follows symbolic links, so a link to a regular file counts, while a folder or a device does
// not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Loads a whole file into out, which stays empty when false is returned. Type and size come from
// the open descriptor, so they describe the very file being read even if the name is pointed
// elsewhere meanwhile. Bytes appended after the size was taken are not read.
bool readWhole(const std::string& path, Data& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Opening a folder read-only can succeed, so the type has to be checked here as well.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        // A signal that interrupts the call is not a failure; the read is repeated from the same
        // offset.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);  // a file that shrank while read gives what was there
    out = Data(std::move(bytes));
    return true;
}

bool makeParents(const std::string& fullPath) {
    fs::path parent = fs::path(fullPath).parent_path();
    // A bare file name has no parent part and lands in the working folder, so there is nothing to
    // create.
    if (parent.empty()) return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    // The outcome decides, not the error from creating: a folder that already stood, or that
    // another process made meanwhile, is a success.
    return fs::is_directory(parent, ec);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    // The working folder is the root until the host sets one.
    return Singleton<FileUtils>::get([](FileUtils& files) { files.setDefaultResourceRootPath(""); });
}

void FileUtils::destroyInstance() {
    Singleton<FileUtils>::destroy();
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    // Kept absolute: the game reads tables at root + path itself, and a relative root would send
    // that path along the search paths instead of to the root.
    std::error_code ec;
    std::string root = path;
    if (root.empty()) {
        root = fs::current_path(ec).string();
    } else if (!isAbsolute(root)) {
        root = fs::absolute(root, ec).string();
    }
    // If the working folder cannot be determined, the path is kept as it was given.
    if (ec) root = path;
    std::lock_guard<std::mutex> lock(mutex_);
    resourceRoot_ = withSlash(root);
}

const std::string& FileUtils::getDefaultResourceRootPath() const {
    return resourceRoot_;
}

// Replaces the whole list. With the root "/game/", the entry "res" is stored as "/game/res/" and
// "/mods" as "/mods/"; an empty entry stands for the root itself.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    for (const auto& p : paths) {
        // Entries are kept resolved, so what the game reads back is what lookups use.
        searchPaths_.push_back(isAbsolute(p) ? withSlash(p) : withSlash(resourceRoot_ + p));
    }
}

const std::vector<std::string>& FileUtils::getSearchPaths() const {
    return searchPaths_;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string full = isAbsolute(path) ? withSlash(path) : withSlash(resourceRoot_ + path);
    // Lookups take the first match, so an entry put in front overrides files of the same name in
    // later folders.
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), full);
    } else {
        searchPaths_.push_back(full);
    }
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return std::string();
    if (isAbsolute(filename)) return filename;
    std::vector<std::string> paths;
    std::string root;
    {
        // Copied under the lock so that the file checks below run without it and do not hold up
        // other threads.
        std::lock_guard<std::mutex> lock(mutex_);
        paths = searchPaths_;
        root = resourceRoot_;
    }
    for (const auto& dir : paths) {
        std::string candidate = dir + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = root + filename;
    if (isRegularFile(candidate)) return candidate;
    return std::string();
}

bool FileUtils::isFileExist(const std::string& filename) const {
    // fullPathForFilename returns an absolute name unchecked, so its existence has to be tested
    // here.
    if (isAbsolute(filename)) return isRegularFile(filename);
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty()) return false;
    if (isAbsolute(path)) return isDirectory(path);
    std::vector<std::string> paths;
    std::string root;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        paths = searchPaths_;
        root = resourceRoot_;
    }
    for (const auto& dir : paths) {
        if (isDirectory(dir + path)) return true;
    }
    return isDirectory(root + path);
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    Data data;
    std::string full = fullPathForFilename(filename);
    if (full.empty() || !readWhole(full, data)) {
        // The lookup has released the lock by now, so taking it again cannot deadlock. insert
        // tells whether the name is new, which keeps a file requested every frame from filling the
        // log.
        std::lock_guard<std::mutex> lock(mutex_);
        if (missingLogged_.insert(filename).second) {
            eng::log("FileUtils: cannot read \"%s\"", filename.c_str());
        }
        return Data();
    }
    // The name as requested, not the resolved path, selects the key and is what the hook receives.
    decode(filename, data);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    return getDataFromFile(filename).asString();
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    Data data = getDataFromFile(filename);
    if (data.isNull()) return ValueMap();
    ValueMap map;
    std::string error;
    if (!PlistParser::parseDict(reinterpret_cast<const char*>(data.getBytes()), data.getSize(), map, error)) {
        eng::log("FileUtils: \"%s\" is not a property list: %s", filename.c_str(), error.c_str());
        // Whatever the parser had already put into the map is dropped, so callers never see part
        // of a malformed list.
        return ValueMap();
    }
    return map;
}

ValueMap FileUtils::getValueMapFromData(const char* bytes, size_t size) const {
    ValueMap map;
    std::string error;
    if (!PlistParser::parseDict(bytes, size, map, error)) {
        eng::log("FileUtils: data is not a property list: %s", error.c_str());
        return ValueMap();
    }
    return map;
}

// Looks up a key by the text after the last dot, then runs the hook on the bytes in place:
// "a/b.tar.gz" is looked up as "gz". The data stays untouched when the name has no dot, the
// extension has no key or no hook is installed.
void FileUtils::decode(const std::string& filename, Data& data) const {
    auto dot = filename.rfind('.');
    if (dot == std::string::npos) return;
    const std::string extension = filename.substr(dot + 1);
    int key = 0;
    DataDecodeFun fun;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = cryptoKeys_.find(extension);
        if (it == cryptoKeys_.end() || !decodeFun_) return;
        key = it->second;
        // The hook is copied out so that it runs without the lock: it may call back into this
        // object, and replacing it meanwhile does not disturb the call.
        fun = decodeFun_;
    }
    const size_t before = data.getSize();
    uint32_t size = static_cast<uint32_t>(before);
    try {
        fun(filename, data.getBytes(), size, key);
    } catch (const std::exception& e) {
        // An exception does not fail the read: the caller gets the bytes at full length, with any
        // changes the hook had made.
        eng::log("FileUtils: decoding \"%s\" threw: %s", filename.c_str(), e.what());
        return;
    } catch (...) {
        eng::log("FileUtils: decoding \"%s\" threw", filename.c_str());
        return;
    }
    // The hook works in place and may only shorten what was read.
    if (size < before) data.resize(size);
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    if (!makeParents(fullPath)) {
        eng::log("FileUtils: cannot create the folder of \"%s\"", fullPath.c_str());
        return false;
    }
    static std::atomic<unsigned> counter{0};
    // The process id and the counter keep simultaneous writers apart: for "/d/save" in process 41
    // the first name is "/d/save.tmp-41-0". It lies beside the target because a rename works only
    // within one file system.
    std::string temp = fullPath + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        eng::log("FileUtils: cannot write \"%s\": %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    const uint8_t* p = data.getBytes();
    size_t left = data.getSize();
    bool ok = true;
    // A write may accept only part of the data: if 6 of 10 bytes are taken, p moves on by 6 and 4
    // are left. Empty data skips the loop and produces an empty file.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The bytes reach the disk before the name points at them, so a crash leaves the old file or
    // the new one, never a mix.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Closed after a failure too, so the descriptor is not leaked. Closing can itself report a
    // write error, so its result counts before the rename.
    if (::close(fd) != 0) ok = false;
    // Reached only when every byte was written and synced; after any earlier failure the old file
    // keeps its name and content.
    if (ok && ::rename(temp.c_str(), fullPath.c_str()) != 0) ok = false;
    if (!ok) {
        eng::log("FileUtils: cannot write \"%s\": %s", fullPath.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
    }
    return ok;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeDataToFile(Data(text.data(), text.size()), fullPath);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    // A file that was not there gives false as well.
    return ::unlink(fullPath.c_str()) == 0;
}

bool FileUtils::createDirectory(const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    std::error_code ec;
    fs::create_directories(fullPath, ec);
    // A folder that already existed counts as success, since only what stands afterwards is
    // tested.
    return fs::is_directory(fullPath, ec);
}

std::string FileUtils::getWritablePath() const {
    // Held through the creation of the folder, so threads making the first call together resolve
    // it one after another, and the later ones find the stored result.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!resolvedWritable_.empty()) return resolvedWritable_;
    std::string path = writablePath_;
    if (path.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A variable that is set but empty counts as unset.
        if (xdg && *xdg) {
            path = withSlash(xdg) + "plombaro/";
        } else if (home && *home) {
            path = withSlash(home) + ".local/share/plombaro/";
        } else {
            path = "plombaro-data/";  // no home at all: beside the working folder
        }
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    if (!fs::is_directory(path, ec)) {
        eng::log("FileUtils: cannot create the data folder \"%s\"", path.c_str());
        return path;  // tried again on the next call
    }
    resolvedWritable_ = path;
    return resolvedWritable_;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = withSlash(path);
    // Makes the next getWritablePath resolve and create the folder anew. An empty path stays empty
    // through withSlash and so brings back the choice by environment.
    resolvedWritable_.clear();
}

void FileUtils::setEnableDataCrypto(const std::string& extension, int key) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Keys and hook may be set in either order, because decode checks for both at each read.
    cryptoKeys_[extension] = key;
}

void FileUtils::setDataDecodeFun(DataDecodeFun fun) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty function turns decoding off while the registered keys stay.
    decodeFun_ = std::move(fun);
}

}  // namespace eng
