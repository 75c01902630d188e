// A layout file: any bytes give a node (empty at worst) and a timeline or none, never a crash.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/base/Data.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    const eng::Data bytes(data, size);
    eng::Node* root = eng::LayoutLoader::createNode(bytes, "fuzz.csb");
    if (!root) __builtin_trap();
    if (eng::Timeline* timeline = eng::LayoutLoader::createTimeline(bytes, "fuzz.csb")) {
        root->runAction(timeline);
        timeline->gotoFrameAndPause(0);
    }
    eng::LayoutLoader::forgetReported();
    fuzz::end();
    return 0;
}
