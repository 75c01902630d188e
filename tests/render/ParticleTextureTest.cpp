/*
 * Writes particle files on the fly, packing their pictures with the local zip and base64 helpers,
 * and loads them through ParticleSystemQuad::create. The fallback tests tell which picture was
 * taken by the width of the texture, since each source has its own. Sharing is checked by counting
 * textures in the cache, and the last test draws on a GL surface and counts pixels by colour.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/GlSurface.h"

// Particle files that carry their own picture ("textureImageData": base64 of a gzip'd PNG): the
// picture is read once per file, and a file whose picture cannot be read falls back to the picture
// it names, then to the soft dot.
namespace {

using render_test::RenderFixture;
using PS = eng::ParticleSystemQuad;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A gzip stream (windowBits 31), or a zlib one, of the bytes.
std::string zip(const std::string& bytes, bool gzip) {
    z_stream s{};
    // Adding 16 to the window size of 15 is how zlib is asked for a gzip wrapper in place of its
    // own.
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus some spare room lets a single deflate call with Z_FINISH write the whole
    // stream, so no loop is needed.
    std::string out(deflateBound(&s, bytes.size()) + 32, '\0');
    // zlib's input pointer is not const, but deflate only reads through it.
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    // The buffer was sized for the worst case; only the bytes actually written are kept.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Standard base64, broken over lines of 64 as property-list writers do.
std::string base64(const std::string& bytes) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Goes through uint8_t first, because a plain char may be signed and a byte above 127
        // would then spread ones over the upper bits. Three bytes fill 24 bits, read back as four
        // 6-bit digits. A lone "M" (0x4D) gives 19 and 16, so "TQ" followed by two '='.
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= uint8_t(bytes[i + 2]);
        out += a[(v >> 18) & 63];
        out += a[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? a[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? a[v & 63] : '=';
        // A full line is 64 characters plus its newline, 65 in all. Output grows by four at a
        // time, so the remainder hits 64 exactly at the end of each line.
        if (out.size() % 65 == 64) out += '\n';
    }
    return out;
}

class ParticleTexture : public RenderFixture {
protected:
    // A green star-ish picture of w x h, as PNG bytes.
    std::string pngOf(int w, int h) {
        writePng("embedded.png", w, h, [w, h](int x, int y) -> eng::Color4B {
            // Integer division sets the arms: at 20 x 12 they cover x from 8 to 12 and y from 5 to
            // 7. At 4 x 4 both limits are 0, so the whole picture is transparent.
            const bool cross = std::abs(x - w / 2) < w / 6 || std::abs(y - h / 2) < h / 6;
            return cross ? eng::Color4B(40, 255, 90, 255) : eng::Color4B(0, 0, 0, 0);
        });
        return readFile(writablePath() + "embedded.png");
    }
    // A still emitter of 24-unit particles whose file carries `data` and names `named`.
    void writeEmitter(const std::string& file, const std::string& data, const std::string& named) {
        // The name and data go into the XML unescaped, so they must not contain characters such as
        // '<' or '&'; base64 has none. At 200 a second the 40 particles are all out after 0.2 s.
        writeText(file,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>maxParticles</key><integer>40</integer>"
                  "<key>duration</key><real>-1</real><key>particleLifespan</key><real>5</real>"
                  "<key>emissionRate</key><real>200</real><key>speed</key><real>0</real>"
                  "<key>startParticleSize</key><real>48</real><key>finishParticleSize</key><real>-1</real>"
                  "<key>sourcePositionVariancex</key><real>200</real>"
                  "<key>sourcePositionVariancey</key><real>200</real>"
                  "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>"
                  "<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>"
                  "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>"
                  "<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>"
                  "<key>blendFuncSource</key><integer>770</integer>"
                  "<key>blendFuncDestination</key><integer>771</integer>"
                  "<key>textureFileName</key><string>" +
                      named + "</string><key>textureImageData</key><string>" + data +
                      "</string></dict></plist>\n");
    }
};

struct SourceCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    std::string (*data)(const std::string& png);
    bool namedExists;
    int expectWide;  // 20: the carried picture, 16: the named one, 32: the soft dot
};

class TextureSource : public ParticleTexture, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(TextureSource, CarriedPictureThenNamedFileThenSoftDot) {
    const SourceCase& c = GetParam();
    const std::string png = pngOf(20, 12);
    // The emitter names this file in all cases; writing it only for some is what makes the named
    // picture missing in the others.
    if (c.namedExists) writePng("named.png", 16, 16, [](int, int) { return eng::Color4B(255, 0, 0, 255); });
    writeEmitter("carried.plist", c.data(png), "named.png");
    PS* ps = PS::create("carried.plist");
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), c.expectWide);
}

// Gzipped has a named file as well, which shows that a readable carried picture wins over it. The
// broken cases with a named file end at 16, and those without one at 32.
INSTANTIATE_TEST_SUITE_P(
    Files, TextureSource,
    ::testing::Values(
        SourceCase{"Gzipped", [](const std::string& p) { return base64(zip(p, true)); }, true, 20},
        SourceCase{"Zlibbed", [](const std::string& p) { return base64(zip(p, false)); }, false, 20},
        SourceCase{"BrokenBase64", [](const std::string&) { return std::string("!!not base64!!"); }, true,
                   16},
        SourceCase{"TruncatedZip",
                   [](const std::string& p) {
                       // The base64 stays valid here; only the compressed stream stops half way,
                       // so the failure comes at unzipping.
                       const std::string z = zip(p, true);
                       return base64(z.substr(0, z.size() / 2));
                   },
                   true, 16},
        SourceCase{"NotAPicture", [](const std::string&) { return base64(zip("plain words", true)); }, false,
                   32},
        SourceCase{"EmptyAndNoNamedFile", [](const std::string&) { return std::string(); }, false, 32}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ParticleTexture, AHugePictureInAFewZippedBytesIsRefused) {
    // 30000 x 30000 pixels of nothing would take gigabytes to decode.
    std::string png = pngOf(4, 4);
    // Overwrites the width (bytes 16 to 19) and height (bytes 20 to 23) in the PNG header, both
    // big-endian: 0x75 * 256 + 0x30 = 29952 + 48 = 30000.
    png[16] = png[17] = 0, png[18] = 0x75, png[19] = 0x30;
    png[20] = png[21] = 0, png[22] = 0x75, png[23] = 0x30;
    writeEmitter("huge.plist", base64(zip(png, true)), "");
    PS* ps = PS::create("huge.plist");
    ASSERT_NE(ps, nullptr);
    // The file names no other picture, so the refusal leads straight to the soft dot, 32 wide.
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 32);
    EXPECT_EQ(logCount("cannot be read"), 1);
}

TEST_F(ParticleTexture, EmittersOfOneFileShareOnePictureDecodedOnce) {
    writeEmitter("pool.plist", base64(zip(pngOf(20, 12), true)), "");
    // Taken first because the cache may already hold textures; only the increase matters.
    const size_t before = eng::TextureCache::getInstance()->getTextureCount();
    std::vector<PS*> pool;
    for (int i = 0; i < 30; ++i) pool.push_back(PS::create("pool.plist"));
    EXPECT_EQ(eng::TextureCache::getInstance()->getTextureCount(), before + 1);
    for (PS* ps : pool) EXPECT_EQ(ps->getTexture(), pool.front()->getTexture());
    // Another file with the same picture is another key.
    writeEmitter("other.plist", base64(zip(pngOf(20, 12), true)), "");
    PS::create("other.plist");
    EXPECT_EQ(eng::TextureCache::getInstance()->getTextureCount(), before + 2);
}

TEST_F(ParticleTexture, APictureDrawnFromTheCarriedTexture) {
    if (!eng_test::openGlSurface()) ENG_TEST_NO_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    eng_test::drawScenesOnSurface();
    forgetPictures();
    writeEmitter("drawn.plist", base64(zip(pngOf(48, 48), true)), "");
    // A dark background that passes neither the green nor the white test below.
    scene()->addChild(eng::LayerColor::create(eng::Color4B(20, 20, 40, 255)));
    PS* ps = PS::create("drawn.plist");
    ps->setPosition(360.f, 640.f);
    scene()->addChild(ps);
    stepFrames(30);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
    // The carried picture is green crosses; the soft dot would be white.
    int green = 0, white = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // The carried green is (40, 255, 90). The limits leave some room for blending, and each
        // true comparison adds 1.
        green += rgba[i + 1] > 200 && rgba[i] < 120 && rgba[i + 2] < 160;
        white += rgba[i] > 200 && rgba[i + 1] > 200 && rgba[i + 2] > 200;
    }
    EXPECT_GT(green, 2000);
    EXPECT_EQ(white, 0);
    // Makes the saved picture opaque, whatever alpha the drawing left on the screen. It comes
    // after the counting, which does not look at alpha.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/engine_particle_embedded_texture.png";
    EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;
}

}  // namespace
