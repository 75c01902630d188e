/*
 * Turns sprite sheets into a map from frame name to SpriteFrame. The loading overloads differ only
 * in where the texture comes from; they meet in addFramesFromPlist, which parses the sheet's
 * entries and stores the frames. frames_ owns one reference per entry, so a replacement or removal
 * is paired with a release. framesOfSheet_ lists the names a sheet brought in, and its keys double
 * as the record of loaded sheets that makes a repeated load return early.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

namespace {

// Numbers out of "{{x,y},{w,h}}", "{x,y}" or "{w,h}", in order.
std::vector<float> numbersIn(const std::string& s) {
    std::vector<float> out;
    const char* p = s.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot looks like the start of a number, yet strtof consumes nothing;
            // without this step the loop would never move on.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// Text with fewer than four numbers gives a default Rect, not a partly filled one; numbers past
// the fourth are ignored.
Rect rectFrom(const Value& v) {
    auto n = numbersIn(v.asString());
    return n.size() >= 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

Vec2 pointFrom(const Value& v) {
    auto n = numbersIn(v.asString());
    return n.size() >= 2 ? Vec2(n[0], n[1]) : Vec2();
}

Size sizeFrom(const Value& v) {
    auto n = numbersIn(v.asString());
    return n.size() >= 2 ? Size(n[0], n[1]) : Size();
}

// Looks a key up without inserting it. The result refers into the map or to the shared
// Value::Null, so it must not outlive the map.
const Value& field(const ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? Value::Null : it->second;
}

// "res/ui/icons.plist" gives "res/ui/icons.png". A dot before the last slash belongs to a folder,
// so "res/v1.2/icons" gets ".png" appended instead of being cut at "res/v1".
std::string besidePicture(const std::string& plist) {
    const size_t dot = plist.rfind('.');
    const size_t slash = plist.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return plist + ".png";
    return plist.substr(0, dot) + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    return Singleton<SpriteFrameCache>::get();
}

void SpriteFrameCache::destroyInstance() {
    Singleton<SpriteFrameCache>::destroy();
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

// The key joins message and path, so one path can still be reported once for each different
// problem.
void SpriteFrameCache::logOnce(const std::string& what, const std::string& path) {
    if (logged_.insert(what + path).second)
        eng::log("SpriteFrameCache: %s \"%s\"", what.c_str(), path.c_str());
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isSpriteFramesWithFileLoaded(plist)) return;
    ValueMap doc = FileUtils::getInstance()->getValueMapFromFile(plist);
    if (doc.find("frames") == doc.end()) {
        logOnce("missing or broken sheet", plist);
        return;
    }
    std::string picture = besidePicture(plist);
    if (!FileUtils::getInstance()->isFileExist(picture)) {
        // Fall back to the picture the sheet names, taken beside the sheet.
        auto meta = doc.find("metadata");
        if (meta != doc.end() && meta->second.getType() == Value::Type::MAP) {
            std::string named = field(meta->second.asValueMap(), "textureFileName").asString();
            if (!named.empty()) {
                const size_t slash = plist.rfind('/');
                // "res/ui/icons.plist" naming "pack.png" gives "res/ui/pack.png"; a sheet path
                // without a slash leaves the name alone.
                picture = (slash == std::string::npos ? std::string() : plist.substr(0, slash + 1)) + named;
            }
        }
    }
    Texture2D* tex = TextureCache::getInstance()->addImage(picture);
    if (!tex) {
        logOnce("missing sheet picture", picture);
        return;
    }
    addFramesFromPlist(plist, tex);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture) {
        logOnce("no texture for sheet", plist);
        return;
    }
    if (isSpriteFramesWithFileLoaded(plist)) return;
    addFramesFromPlist(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    Texture2D* tex = TextureCache::getInstance()->addImage(textureFile);
    if (!tex) {
        logOnce("missing sheet picture", textureFile);
        return;
    }
    addSpriteFramesWithFile(plist, tex);
}

bool SpriteFrameCache::addFramesFromPlist(const std::string& plist, Texture2D* texture) {
    ValueMap doc = FileUtils::getInstance()->getValueMapFromFile(plist);
    auto framesIt = doc.find("frames");
    if (framesIt == doc.end() || framesIt->second.getType() != Value::Type::MAP) {
        logOnce("missing or broken sheet", plist);
        return false;
    }
    int format = 0;
    auto meta = doc.find("metadata");
    if (meta != doc.end() && meta->second.getType() == Value::Type::MAP)
        format = field(meta->second.asValueMap(), "format").asInt();

    // The operator[] creates the entry even if no frame follows, and that marks the sheet as
    // loaded. It comes after the checks above so that a broken sheet stays unmarked and can be
    // tried again.
    std::vector<std::string>& names = framesOfSheet_[plist];
    for (auto& kv : framesIt->second.asValueMap()) {
        if (kv.second.getType() != Value::Type::MAP) continue;
        const ValueMap& f = kv.second.asValueMap();
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        // The layout is chosen per frame: textureRect keys for format 3 or wherever that key is
        // present, then the "frame" keys, and last separate plain numbers, a layout in which
        // rotated stays false.
        if (format == 3 || f.count("textureRect")) {
            rect = rectFrom(field(f, "textureRect"));
            rotated = field(f, "textureRotated").asBool();
            offset = pointFrom(field(f, "spriteOffset"));
            original = sizeFrom(field(f, "spriteSourceSize"));
        } else if (f.count("frame")) {
            rect = rectFrom(field(f, "frame"));
            rotated = field(f, "rotated").asBool();
            offset = pointFrom(field(f, "offset"));
            original = sizeFrom(field(f, "sourceSize"));
        } else {
            rect = Rect(field(f, "x").asFloat(), field(f, "y").asFloat(), field(f, "width").asFloat(),
                        field(f, "height").asFloat());
            offset = Vec2(field(f, "offsetX").asFloat(), field(f, "offsetY").asFloat());
            original = Size(field(f, "originalWidth").asFloat(), field(f, "originalHeight").asFloat());
        }
        // A sheet without a usable source size counts as untrimmed: a 30x16 rectangle gets an
        // original size of 30x16.
        if (original.width <= 0.f || original.height <= 0.f) original = rect.size;
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        frame->retain();
        auto old = frames_.find(kv.first);
        if (old != frames_.end()) {
            old->second->release();
            old->second = frame;
        } else {
            frames_[kv.first] = frame;
        }
        names.push_back(kv.first);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retaining comes before the release below because the same frame may be added again under its
    // own name; releasing first could destroy it.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_[name] = frame;
    }
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return framesOfSheet_.count(plist) > 0;
}

// Forgetting the sheet as well as its frames lets a later addSpriteFramesWithFile read it again.
// Names already removed singly are skipped.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesOfSheet_.find(plist);
    if (it == framesOfSheet_.end()) return;
    for (const auto& name : it->second) removeSpriteFrameByName(name);
    framesOfSheet_.erase(it);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map is emptied before the first release, so code that runs while a frame is destroyed
    // finds no stale pointers here. The clear is needed because a moved-from map has no guaranteed
    // contents.
    auto all = std::move(frames_);
    frames_.clear();
    framesOfSheet_.clear();
    for (auto& kv : all) kv.second->release();
}

// The pointer is borrowed: a caller that keeps it past the frame's removal from the cache must
// retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

}  // namespace eng
