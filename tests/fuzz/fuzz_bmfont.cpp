// A bitmap font (".fnt", AngelCode text): any text gives a font or none, and a label set in it
// lays out and draws the game's texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    // The picture the seed font names, so glyphs are cut from a real texture and drawn.
    static const bool picture = [] {
        std::vector<uint8_t> white(256 * 256 * 4, 255);
        return eng::Image::savePNG(fuzz::folder() + "/res/level.png", white.data(), 256, 256);
    }();
    (void)picture;
    eng::BMFontConfiguration parsed;
    (void)parsed.parse(fuzz::text(data, size), "fonts/fuzz.fnt");
    const std::string file = fuzz::resourceFile("fuzz.fnt", data, size);
    if (eng::Label* label = eng::Label::createWithBMFont(file, "Level 12\n+3 \xe2\x98\x85 x99")) {
        label->setWidth(200.f);
        fuzz::scene()->addChild(label);
        fuzz::frames(1);
        label->setString("0123456789/");
        fuzz::frames(1);
        label->removeFromParent();
    }
    eng::BMFontConfiguration::purgeCache();
    fuzz::end();
    eng::TextureCache::getInstance()->removeAllTextures();
    return 0;
}
