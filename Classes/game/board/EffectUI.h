#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "ui/base/BaseView.h"

class CsbNode;

// The board's whole-layout effects (the lightning balls' flash), pooled by layout path: a node is
// handed out shown at a place and depth, played by its user and handed back with recycleAnimCsb.
class EffectUI : public BaseView {
public:
    static EffectUI* create();
    EffectUI();

    CsbNode* createAnimCsb(const std::string& path, const eng::Vec2& position, int z);
    // The same at the place of another node (its parent's coordinates turned into the layer's).
    CsbNode* createAnimCsb(const std::string& path, eng::Node* at, int z);
    void recycleAnimCsb(CsbNode* node);  // hides it and pools it under its own layout path
    // A firework of 22 pictures at a node's place, tinted yellow, green and cyan as it plays;
    // `done` runs at its last frame and the sprite goes 0.1 s later.
    void playPropColorClearAnim(eng::Node* at, int unused, std::function<void()> done);

    int getTopZOrder() const { return topZOrder_; }
    void setTopZOrder(int z) { topZOrder_ = z; }
    size_t getPoolSize(const std::string& path) const;

private:
    std::map<std::string, std::vector<CsbNode*>> csbPools_;
    int topZOrder_ = 0;
};
