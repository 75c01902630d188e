#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Singleton.h"

namespace eng {

class SpriteFrame;
class Texture2D;

// Sprite frames by name. A sheet is a ".plist" whose "frames" map holds the frames by their full
// resource-path names ("res/common/img/black.png"), with its picture beside it under the same name
// ending in ".png". A missing or broken sheet is logged once and adds nothing.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

    SpriteFrame* getSpriteFrameByName(const std::string& name) const;  // null when absent
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    friend class Singleton<SpriteFrameCache>;
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    bool addFramesFromPlist(const std::string& plist, Texture2D* texture);
    void logOnce(const std::string& what, const std::string& path);

    std::unordered_map<std::string, SpriteFrame*> frames_;
    std::unordered_map<std::string, std::vector<std::string>> framesOfSheet_;
    std::unordered_set<std::string> logged_;
};

}  // namespace eng
