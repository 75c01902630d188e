#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Singleton.h"

namespace eng {

class Image;
class Texture2D;

// Textures by path. Loads synchronously or in the background; a background load's callback runs on
// the main thread on a later frame (through the main-thread queue), with null for a file that is
// missing or cannot be decoded (and for loads still waiting when the cache is dropped). The cache
// holds one reference per texture; sprites hold their own.
class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    Texture2D* addImage(const std::string& path);  // null (logged once) when missing or broken
    Texture2D* addImage(const Image* image, const std::string& key);
    void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback);

    Texture2D* getTextureForKey(const std::string& path) const;
    void removeTextureForKey(const std::string& path);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    void removeUnusedTextures();  // those only the cache still holds

    // Headless runs step frames as fast as they can, so a worker's decode would land after a number
    // of frames that depends on the machine. With stepped decoding a background load is decoded on
    // the main thread at the next frame instead: same later-frame answer, same frame count on every
    // machine.
    void setSteppedDecode(bool stepped) { steppedDecode_ = stepped; }
    bool isSteppedDecode() const { return steppedDecode_; }

    size_t getTextureCount() const { return textures_.size(); }
    // One line per texture ("path" rc=N id=N WxH) and a total, for the debug log.
    std::string getCachedTextureInfo() const;

private:
    friend class Singleton<TextureCache>;
    TextureCache() = default;
    ~TextureCache();
    std::string keyFor(const std::string& path) const;
    void logMissingOnce(const std::string& path, const char* what);
    void startWorker();
    void workerLoop();
    // On the main thread: caches the decoded picture (unless loaded meanwhile) and answers.
    void finishAsync(const std::string& key, const std::function<void(Texture2D*)>& callback, bool ok, int w,
                     int h, const std::vector<uint8_t>& rgba);

    struct Job {
        std::string key;
        std::vector<uint8_t> bytes;
        std::function<void(Texture2D*)> callback;
        std::weak_ptr<const char> life;  // the cache's, taken on the main thread
    };

    std::unordered_map<std::string, Texture2D*> textures_;
    std::unordered_set<std::string> loggedMissing_;

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Job> jobs_;
    bool quit_ = false;
    bool steppedDecode_ = false;
    // Lives as long as the cache; queued answers check it (read on the main thread only).
    std::shared_ptr<const char> life_ = std::make_shared<const char>(0);
};

}  // namespace eng
