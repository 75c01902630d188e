// A particle file, with the picture it may carry ("textureImageData": base64 of a gzip'd PNG): any
// bytes give an emitter, with the carried picture, the named one or the soft dot.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystemQuad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    {
        std::ofstream out(fuzz::folder() + "/res/fuzz.plist", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    eng::ParticleSystemQuad* ps = eng::ParticleSystemQuad::create("fuzz.plist");
    if (!ps || !ps->getTexture()) __builtin_trap();  // every file gives an emitter with a picture
    ps->update(0.1f);
    fuzz::end();
    // The next input is read afresh, not answered from the cache of this one.
    eng::TextureCache::getInstance()->removeAllTextures();
    return 0;
}
