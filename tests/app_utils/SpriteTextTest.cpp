/*
 * Checks how SpriteText turns a string into a centred row of digit pictures. The fixture registers
 * frames of known widths under names made from character codes, so positions can be worked out by
 * hand. Tests then change the text, kerning or font and read back the sprites' visibility and
 * positions, or the names that MissRecorder noted for pictures that were not found.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AppUtilsFixture.h"
#include "engine/base/MissRecorder.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "ui/base/SpriteText.h"

namespace {

// Digit pictures "T/<code>.png" of chosen widths in the frame cache.
class DigitText : public AppUtilsFixture {
protected:
    void SetUp() override {
        AppUtilsFixture::SetUp();
        std::vector<uint8_t> pixels(64 * 16 * 4, 255);
        // The fixture owns the reference that new gives and drops it in TearDown, after the base
        // class has finished. The frames share this one texture and differ just in the width of
        // their rectangle.
        texture = new eng::Texture2D();
        texture->initWithData(pixels.data(), 64, 16, true);
        for (const auto& [ch, width] :
             std::map<char, float>{{'0', 20}, {'1', 20}, {'2', 14}, {'5', 12}, {'-', 8}})
            eng::SpriteFrameCache::getInstance()->addSpriteFrame(
                eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, width, 16)),
                "T/" + std::to_string(static_cast<int>(ch)) + ".png");
        // Cleared last, so the misses a test reads come from its own lookups.
        eng::MissRecorder::getInstance()->clear();
    }
    void TearDown() override {
        AppUtilsFixture::TearDown();
        texture->release();
    }
    static std::vector<float> shownX(SpriteText* text) {
        std::vector<float> xs;
        // Hidden sprites stay in the list, so they are skipped here. The positions keep the order
        // of the text.
        for (eng::Sprite* s : text->getSprites())
            if (s->isVisible()) xs.push_back(s->getPositionX());
        return xs;
    }
    eng::Texture2D* texture = nullptr;
};

struct LayoutCase {
    std::string text;
    float kerning;
    std::vector<float> xs;
};

class DigitLayout : public DigitText, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DigitLayout, CentresTheRowOnTheOrigin) {
    SpriteText* text = SpriteText::create("T/", GetParam().text, GetParam().kerning);
    ASSERT_NE(text, nullptr);
    const std::vector<float> xs = shownX(text);
    ASSERT_EQ(xs.size(), GetParam().xs.size());
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], GetParam().xs[i], 1e-4f) << i;
    for (eng::Sprite* s : text->getSprites()) {
        // Anchored at the middle of its left edge, a sprite's x is where the picture begins, which
        // is what the expected numbers give.
        EXPECT_FLOAT_EQ(s->getAnchorPoint().x, 0.f);
        EXPECT_FLOAT_EQ(s->getAnchorPoint().y, 0.5f);
        EXPECT_FLOAT_EQ(s->getPositionY(), 0.f);
    }
}

// The row is the sum of the widths plus kerning between neighbours, and starts at minus half of
// that. "100" with -2 is 60 - 4 = 56 wide: it starts at -28, then -28 + 20 - 2 = -10, then 8.
// "-25" with 1 is 34 + 2 = 36 wide, giving -18, -9 and 6. An empty text is still a valid object
// with no sprites.
INSTANTIATE_TEST_SUITE_P(Texts, DigitLayout,
                         ::testing::Values(LayoutCase{"100", -2, {-28, -10, 8}}, LayoutCase{"5", 0, {-6}},
                                           LayoutCase{"-25", 1, {-18, -9, 6}}, LayoutCase{"", 3, {}}));

TEST_F(DigitText, AShorterTextHidesTheRestAndCentresWhatIsLeft) {
    SpriteText* text = SpriteText::create("T/", "1000", 0);
    text->setString("5");
    EXPECT_EQ(text->getSprites().size(), 4u) << "picture nodes are kept for reuse";
    EXPECT_EQ(shownX(text), std::vector<float>{-6.f});
    text->setString("1000");
    EXPECT_EQ(text->getSprites().size(), 4u);
    EXPECT_EQ(shownX(text).size(), 4u);
}

TEST_F(DigitText, ACharacterWithoutAPictureShowsNothingAndTakesNoRoom) {
    SpriteText* text = SpriteText::create("T/", "12", 0);
    // The code of '?' is 63, for which no picture is registered. The 1 is then centred alone, at
    // -20 / 2 = -10.
    text->setString("1?");
    EXPECT_TRUE(text->getSprites()[0]->isVisible());
    EXPECT_FALSE(text->getSprites()[1]->isVisible()) << "not the 2 shown before";
    EXPECT_EQ(shownX(text), std::vector<float>{-10.f});
    bool reported = false;
    for (const auto& m : eng::MissRecorder::getInstance()->getMisses()) reported |= m.what == "T/63.png";
    EXPECT_TRUE(reported);
}

TEST_F(DigitText, BytesAboveAsciiNameFramesBySignedCode) {
    // The two bytes are looked up one by one and not decoded as a single letter. As signed chars
    // they are 0xC3 - 256 = -61 and 0xA9 - 256 = -87.
    SpriteText* text = SpriteText::create("T/", "\xC3\xA9", 0);
    ASSERT_NE(text, nullptr);
    std::vector<std::string> asked;
    for (const auto& m : eng::MissRecorder::getInstance()->getMisses()) asked.push_back(m.what);
    EXPECT_EQ(asked, (std::vector<std::string>{"T/-61.png", "T/-87.png"}));
}

TEST_F(DigitText, ChangesLayOutOnlyWhenTheValueDiffers) {
    SpriteText* text = SpriteText::create("T/", "10", 0);
    text->getSprites()[0]->setPositionX(99.f);  // would move back on any new layout
    text->setString("10");
    text->setFontName("T/");
    text->setAdditionalKerning(0);
    EXPECT_FLOAT_EQ(text->getSprites()[0]->getPositionX(), 99.f);
    text->setAdditionalKerning(4);
    // Two pictures of 20 and a gap of 4 make 44, so the row now starts at -22.
    EXPECT_FLOAT_EQ(text->getSprites()[0]->getPositionX(), -22.f);
    // No frame has a name beginning with U/, so the new font hides both sprites.
    text->setFontName("U/");
    EXPECT_TRUE(shownX(text).empty());
}

TEST_F(DigitText, CascadesColourAndOpacityToItsPictures) {
    SpriteText* text = SpriteText::create("T/", "1", 0);
    EXPECT_TRUE(text->isCascadeOpacityEnabled());
    EXPECT_TRUE(text->isCascadeColorEnabled());
    text->setOpacity(100);
    EXPECT_EQ(text->getSprites()[0]->getDisplayedOpacity(), 100);
    EXPECT_EQ(text->getDescription(), "SpriteText");
}

}  // namespace
