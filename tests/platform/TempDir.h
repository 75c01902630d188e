/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it with the
 * object, which therefore cannot be copied.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder for one test, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plombaro-platform-XXXXXX").string();
        // mkdtemp fills in the X's inside pattern itself; on failure path_ stays empty and the
        // destructor deletes nothing.
        path_ = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    }
    ~TempDir() {
        // Given an error code, remove_all reports a file system failure there and does not throw
        // from the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }  // with a trailing '/'

    std::string write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path full = path_ + relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
        return full.string();
    }

private:
    std::string path_;
};
