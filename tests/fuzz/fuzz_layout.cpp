// A layout file: any bytes give a node (empty at worst) and a timeline or none, never a crash;
// the node is drawn and its timeline played for a second of frames.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/base/Data.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    const eng::Data bytes(data, size);
    eng::Node* root = eng::LayoutLoader::createNode(bytes, "fuzz.csb");
    if (!root) __builtin_trap();
    fuzz::scene()->addChild(root);
    if (eng::Timeline* timeline = eng::LayoutLoader::createTimeline(bytes, "fuzz.csb")) {
        root->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
    fuzz::frames(60);
    root->removeFromParent();
    eng::LayoutLoader::forgetReported();
    fuzz::end();
    eng::TextureCache::getInstance()->removeAllTextures();
    return 0;
}
