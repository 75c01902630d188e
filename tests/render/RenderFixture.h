#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/EngineFixture.h"

namespace render_test {

// The engine booted headless with empty picture caches, and the test's data folder on the search
// path so that the small pictures, sheets and fonts a test writes there are found by name.
class RenderFixture : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        forgetPictures();
        eng::FileUtils::getInstance()->addSearchPath(writablePath(), true);
    }
    void TearDown() override {
        forgetPictures();
        EngineFixture::TearDown();
    }
    static void forgetPictures() {
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::BMFontConfiguration::purgeCache();
    }

    // A PNG in the data folder, each pixel given by paint(x, y from the top).
    void writePng(const std::string& name, int w, int h, const std::function<eng::Color4B(int, int)>& paint) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                eng::Color4B c = paint(x, y);
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        ASSERT_TRUE(eng::Image::savePNG(writablePath() + name, px.data(), w, h)) << name;
    }
    void writeText(const std::string& name, const std::string& text) {
        std::ofstream(writablePath() + name, std::ios::binary) << text;
    }

    // The test sheet "sheet.plist" + "sheet.png" (128 x 64):
    //  res/test/red.png    32x32 at (0,0), red
    //  res/test/white.png  32x32 at (32,0), white
    //  res/test/split.png  40x20, stored turned clockwise at (64,0): left half green, right half blue
    //  res/test/trim.png   64x64 picture of which only a 16x16 yellow square at its top right is kept,
    //                      at (96,0)
    //  res/test/panel.png  30x30 at (0,32): a 10-pixel blue border around white
    //  res/test/mask.png   32x32 at (32,32): opaque disc of radius 8 inside a faint (alpha 100) one of 15
    void writeSheet() {
        writePng("sheet.png", 128, 64, [](int x, int y) -> eng::Color4B {
            if (y < 32 && x < 32) return {255, 0, 0, 255};
            if (y < 32 && x < 64) return {255, 255, 255, 255};
            if (x >= 64 && x < 84 && y < 40)
                return y < 20 ? eng::Color4B(0, 255, 0, 255) : eng::Color4B(0, 0, 255, 255);
            if (x >= 96 && x < 112 && y < 16) return {255, 255, 0, 255};
            if (y >= 32 && y < 62 && x < 30) {
                const int lx = x, ly = y - 32;
                const bool border = lx < 10 || lx >= 20 || ly < 10 || ly >= 20;
                return border ? eng::Color4B(0, 0, 255, 255) : eng::Color4B(255, 255, 255, 255);
            }
            if (y >= 32 && x >= 32 && x < 64) {
                const float d = std::hypot(x - 48 + 0.5f, y - 48 + 0.5f);
                if (d <= 8.f) return {255, 255, 255, 255};
                if (d <= 15.f) return {255, 255, 255, 100};
            }
            return {0, 0, 0, 0};
        });
        auto frame = [](const char* name, const char* rect, bool rotated, const char* offset,
                        const char* size) {
            return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
                   "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
                   (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + size +
                   "</string></dict>\n";
        };
        writeText("sheet.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                  "version=\"1.0\"><dict><key>frames</key><dict>\n" +
                      frame("res/test/red.png", "{{0,0},{32,32}}", false, "{0,0}", "{32,32}") +
                      frame("res/test/white.png", "{{32,0},{32,32}}", false, "{0,0}", "{32,32}") +
                      frame("res/test/split.png", "{{64,0},{40,20}}", true, "{0,0}", "{40,20}") +
                      frame("res/test/trim.png", "{{96,0},{16,16}}", false, "{16,16}", "{64,64}") +
                      frame("res/test/panel.png", "{{0,32},{30,30}}", false, "{0,0}", "{30,30}") +
                      frame("res/test/mask.png", "{{32,32},{32,32}}", false, "{0,0}", "{32,32}") +
                      "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                      "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>\n");
    }

    // The test bitmap font "digits.fnt" + "digits.png": 'A' a magenta and 'B' a cyan 16x24 block,
    // advancing 20, with a kerning of -4 from A to B; lines 28 high.
    void writeBitmapFont() {
        writePng("digits.png", 64, 32, [](int x, int y) -> eng::Color4B {
            if (y >= 24) return {0, 0, 0, 0};
            if (x < 16) return {255, 0, 255, 255};
            if (x < 32) return {0, 255, 255, 255};
            return {0, 0, 0, 0};
        });
        writeText(
            "digits.fnt",
            "info face=\"Test\" size=24 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
            "padding=0,0,0,0 spacing=1,1\n"
            "common lineHeight=28 base=24 scaleW=64 scaleH=32 pages=1 packed=0\n"
            "page id=0 file=\"digits.png\"\n"
            "chars count=2\n"
            "char id=65 x=0 y=0 width=16 height=24 xoffset=0 yoffset=2 xadvance=20 page=0 chnl=15\n"
            "char id=66 x=16 y=0 width=16 height=24 xoffset=0 yoffset=2 xadvance=20 page=0 chnl=15\n"
            "kernings count=1\n"
            "kerning first=65 second=66 amount=-4\n");
    }

    // A red particle emitter: 60 particles of size 24 living 2 s, sitting still around the source.
    void writeParticles(const std::string& name, float duration) {
        writeText(name,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>maxParticles</key><integer>60</integer>"
                  "<key>duration</key><real>" +
                      std::to_string(duration) +
                      "</real>"
                      "<key>particleLifespan</key><real>2</real>"
                      "<key>emitterType</key><integer>0</integer>"
                      "<key>speed</key><real>0</real>"
                      "<key>startParticleSize</key><real>24</real>"
                      "<key>finishParticleSize</key><real>-1</real>"
                      "<key>sourcePositionVariancex</key><real>20</real>"
                      "<key>sourcePositionVariancey</key><real>20</real>"
                      "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0</real>"
                      "<key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>"
                      "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0</real>"
                      "<key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>1</real>"
                      "<key>blendFuncSource</key><integer>770</integer>"
                      "<key>blendFuncDestination</key><integer>771</integer>"
                      "</dict></plist>\n");
    }
};

}  // namespace render_test
