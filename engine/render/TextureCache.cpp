/*
 * Maps resolved paths to textures, decoding and uploading a picture on its first request.
 * Background loads read the file on the main thread, decode on a single worker or in a queued
 * main-thread step, and meet again in finishAsync, which uploads on the main thread. The texture
 * map is used from the main thread only; mutex_ guards just the job list and the quit flag. Queued
 * answers carry a weak reference to life_ and test it before touching the cache.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/MissRecorder.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {

// Result of one decode, handed from the worker to the main thread through a shared pointer, so
// copying the queued closure does not copy the pixels.
struct Decoded {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    bool ok = false;
};
}  // namespace

TextureCache* TextureCache::getInstance() {
    return Singleton<TextureCache>::get();
}

void TextureCache::destroyInstance() {
    Singleton<TextureCache>::destroy();
}

// The order matters: expire life_, stop and join the worker, then answer the leftover jobs. A
// decode in progress is finished before the join returns, and its answer then finds life_ expired
// and gives null. After the join no other thread touches jobs_, so the loop needs no lock.
TextureCache::~TextureCache() {
    life_.reset();  // answers already queued for the main thread now find no cache
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // Loads still waiting are answered (with null) so that no loader waits for ever.
    for (auto& job : jobs_) {
        auto callback = std::move(job.callback);
        MainThreadQueue::instance().post([callback] {
            if (callback) callback(nullptr);
        });
    }
    jobs_.clear();
    removeAllTextures();
}

// Using the full path as key lets different spellings of one file share a texture. A path that
// cannot be resolved serves as its own key.
std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    return full.empty() ? path : full;
}

// The set is shared by all reasons, so a path logged once as missing stays quiet if it later fails
// to decode. The recorder is still told on every failure.
void TextureCache::logMissingOnce(const std::string& path, const char* what) {
    if (loggedMissing_.insert(path).second) eng::log("TextureCache: %s \"%s\"", what, path.c_str());
    if (!path.empty()) MissRecorder::getInstance()->record(MissRecorder::Kind::File, path, "TextureCache");
}

// The returned pointer is borrowed: the cache keeps the creation reference, so a caller that needs
// the texture beyond a removal must retain it. Failures are not cached, and the next call tries
// the file again.
Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string key = keyFor(path);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    Data data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) {
        logMissingOnce(path, "missing picture");
        return nullptr;
    }
    Image image;
    if (!image.initWithImageData(data.getBytes(), data.getSize())) {
        logMissingOnce(path, "cannot decode picture");
        return nullptr;
    }
    auto* tex = new Texture2D();
    tex->setPath(path);
    if (!tex->initWithImage(&image)) {
        tex->release();
        logMissingOnce(path, "cannot upload picture");
        return nullptr;
    }
    textures_[key] = tex;
    return tex;
}

// An existing entry wins and the given image is then ignored. The key is stored as given, without
// path resolution, which is why lookups by key also try the raw string.
Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    if (!image) return nullptr;
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    auto* tex = new Texture2D();
    tex->setPath(key);
    if (!tex->initWithImage(image)) {
        tex->release();
        return nullptr;
    }
    textures_[key] = tex;
    return tex;
}

// The callback never runs inside this call; every branch goes through the main-thread queue. Two
// requests for the same uncached file both decode it, and the second to finish gets the first
// one's texture.
void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback) {
    const std::string key = keyFor(path);
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        // Already there: still answered on a later frame, as the loader expects.
        // The answer holds the texture until it has run, or until the queue drops it unrun.
        Texture2D* tex = it->second;
        // Without this reference, removing the texture before the queue runs would leave the
        // answer with a dangling pointer. The shared pointer's deleter gives it back when the last
        // copy of the closure goes.
        tex->retain();
        std::shared_ptr<Texture2D> held(tex, [](Texture2D* t) { t->release(); });
        MainThreadQueue::instance().post([held, callback] {
            if (callback) callback(held.get());
        });
        return;
    }
    // The file is read here, on the main thread, so the file layer and its decode hook are only
    // ever used from one thread; the worker only decodes the bytes.
    Data data = path.empty() ? Data() : FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) {
        logMissingOnce(path, "missing picture");
        MainThreadQueue::instance().post([callback] {
            if (callback) callback(nullptr);
        });
        return;
    }
    if (steppedDecode_) {
        auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(data.bytes()));
        // Captured next to the raw this pointer, which may only be used once life proves the cache
        // still exists.
        std::weak_ptr<const char> life = life_;
        MainThreadQueue::instance().post([this, life, key, callback, bytes] {
            if (life.expired()) {
                if (callback) callback(nullptr);
                return;
            }
            Decoded decoded;
            decoded.ok = Image::decode(bytes->data(), bytes->size(), decoded.w, decoded.h, decoded.rgba);
            finishAsync(key, callback, decoded.ok, decoded.w, decoded.h, decoded.rgba);
        });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The weak reference is taken here because the destructor resets life_ on the main thread;
        // the worker only ever handles the job's copy.
        jobs_.push_back({key, std::move(data.bytes()), callback, life_});
    }
    startWorker();
    wake_.notify_one();
}

// The thread stays joinable from its start until the destructor joins it, so one worker serves all
// loads.
void TextureCache::startWorker() {
    if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
}

void TextureCache::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The predicate is checked before sleeping, so a job queued before the worker got here
            // is not missed, and spurious wake-ups go back to waiting.
            wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            // Quitting takes precedence over waiting jobs; they stay in the list for the
            // destructor to answer.
            if (quit_) return;
            job = std::move(jobs_.front());
            jobs_.erase(jobs_.begin());
        }
        // Decoding happens outside the lock, so the main thread can queue more loads meanwhile.
        auto decoded = std::make_shared<Decoded>();
        decoded->ok =
            Image::decode(job.bytes.data(), job.bytes.size(), decoded->w, decoded->h, decoded->rgba);
        std::string key = job.key;
        auto callback = std::move(job.callback);
        // The answer belongs to this cache: one dropped meanwhile answers null rather than
        // building a new cache from inside the queue.
        std::weak_ptr<const char> life = job.life;
        MainThreadQueue::instance().post([this, life, key, callback, decoded] {
            if (life.expired()) {
                if (callback) callback(nullptr);
                return;
            }
            finishAsync(key, callback, decoded->ok, decoded->w, decoded->h, decoded->rgba);
        });
    }
}

// The map is searched again because the picture may have been cached since the request. A failed
// decode or upload reaches the callback as null.
void TextureCache::finishAsync(const std::string& key, const std::function<void(Texture2D*)>& callback,
                               bool ok, int w, int h, const std::vector<uint8_t>& rgba) {
    Texture2D* tex = nullptr;
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        tex = it->second;  // loaded meanwhile by another call
    } else if (ok) {
        Image image;
        image.initWithRawData(rgba.data(), w, h);
        tex = addImage(&image, key);
    } else {
        logMissingOnce(key, "cannot decode picture");
    }
    if (callback) callback(tex);
}

// Tries the resolved path first, then the raw string, which finds textures stored under a caller's
// own key.
Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(keyFor(path));
    if (it == textures_.end()) it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& path) {
    auto it = textures_.find(keyFor(path));
    if (it == textures_.end()) it = textures_.find(path);
    if (it == textures_.end()) return;
    Texture2D* tex = it->second;
    textures_.erase(it);
    tex->release();
}

// Searches by pointer, since the texture's own path may differ from the key it is stored under.
void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeAllTextures() {
    // The map is emptied before anything is released, so code run by a release cannot find a
    // texture about to go. The clear is needed because a moved-from map has no guaranteed content.
    auto all = std::move(textures_);
    textures_.clear();
    for (auto& kv : all) kv.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Sorted by key because the hash map's order is arbitrary. Sizes assume 4 bytes per pixel: 256x256
// gives 262144 bytes, shown as 256 KB. A 10x10 picture shows 0 KB, yet its 400 bytes still count
// in the total.
std::string TextureCache::getCachedTextureInfo() const {
    std::vector<std::pair<std::string, Texture2D*>> sorted(textures_.begin(), textures_.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::ostringstream out;
    size_t bytes = 0;
    for (auto& kv : sorted) {
        const Texture2D* t = kv.second;
        const size_t size = static_cast<size_t>(t->getPixelsWide()) * t->getPixelsHigh() * 4;
        bytes += size;
        out << "\"" << kv.first << "\" rc=" << t->getReferenceCount() << " id=" << t->getName() << " "
            << t->getPixelsWide() << "x" << t->getPixelsHigh() << " => " << size / 1024 << " KB\n";
    }
    out << "TextureCache: " << sorted.size() << " textures, " << bytes / 1024 << " KB ("
        << bytes / (1024.0 * 1024.0) << " MB)\n";
    return out.str();
}

}  // namespace eng
