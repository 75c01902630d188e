// A property list (sprite sheets, particle files): any bytes give a dict or an error, and a dict
// read as a particle file gives an emitter that runs and draws for a second of frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/platform/PlistParser.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    eng::ValueMap dict;
    std::string error;
    if (!eng::PlistParser::parseDict(reinterpret_cast<const char*>(data), size, dict, error)) {
        if (!dict.empty()) __builtin_trap();  // a refused document leaves nothing behind
        fuzz::end();
        return 0;
    }
    if (eng::ParticleSystemQuad* ps =
            eng::ParticleSystemQuad::create(fuzz::resourceFile("fuzz.plist", data, size))) {
        fuzz::scene()->addChild(ps);
        fuzz::frames(60);
        ps->removeFromParent();
    }
    fuzz::end();
    eng::TextureCache::getInstance()->removeAllTextures();
    return 0;
}
