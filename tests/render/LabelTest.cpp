/*
 * Checks label layout by numbers alone: a test creates a label, changes one thing and reads back
 * its size, line count or font path. Widths of system text depend on the real font's glyphs, so
 * those tests compare two labels, allow a small tolerance or set a lower bound. The bitmap font
 * and character map are written by the test itself, so their sizes can be expected exactly.
 */
#include "engine/render/FontCache.h"
#include "engine/scene/Label.h"
#include "tests/render/RenderFixture.h"

namespace {

using render_test::RenderFixture;

struct FontCase {
    const char* name;
    const char* file;
};
class FontNames : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontNames, MapOntoDejaVuSans) {
    EXPECT_EQ(eng::FontCache::resolve(GetParam().name), GetParam().file);
}

// Bold is recognised both in a file name (arialbd) and in a font name (Arial-BoldMT). An empty
// name and another family, such as Helvetica, fall back to the regular file.
INSTANTIATE_TEST_SUITE_P(Names, FontNames,
                         ::testing::Values(FontCase{"Arial", eng::FontCache::kRegular},
                                           FontCase{"", eng::FontCache::kRegular},
                                           FontCase{"fonts/arial.ttf", eng::FontCache::kRegular},
                                           FontCase{"fonts/arialbd.ttf", eng::FontCache::kBold},
                                           FontCase{"Arial-BoldMT", eng::FontCache::kBold},
                                           FontCase{"Helvetica", eng::FontCache::kRegular}));

class LabelTest : public RenderFixture {};

TEST_F(LabelTest, AFixedWidthWrapsAndTheHeightFollowsTheText) {
    // A height of 0 leaves the height free, while 480 fixes the width even for one short word.
    auto* one = eng::Label::createWithSystemFont("Tap", "Arial", 22, eng::Size(480, 0),
                                                 eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    auto* many = eng::Label::createWithSystemFont(
        "Collect three stars in every level of the forest to open the hidden path behind the waterfall",
        "Arial", 22, eng::Size(480, 0), eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    EXPECT_EQ(one->getContentSize().width, 480.f);
    EXPECT_EQ(many->getContentSize().width, 480.f);
    EXPECT_EQ(one->getStringNumLines(), 1);
    EXPECT_GE(many->getStringNumLines(), 2);
    // Each line after the first adds one line height, so three lines would be taller than one by
    // two line heights.
    EXPECT_NEAR(many->getContentSize().height - one->getContentSize().height,
                (many->getStringNumLines() - 1) * one->getLineHeight(), 1.f);
    // Without a width the text stays on one line and is as wide as it is.
    auto* free = eng::Label::createWithSystemFont("Collect three stars in every level", "Arial", 22);
    EXPECT_EQ(free->getStringNumLines(), 1);
    EXPECT_GT(free->getContentSize().width, 200.f);
}

TEST_F(LabelTest, LongWordsAndNewlinesBreakLines) {
    auto* l = eng::Label::createWithSystemFont("Supercalifragilisticexpialidocious\nend", "Arial", 30,
                                               eng::Size(150, 0));
    // The newline gives one break, and the long word is wider than 150 and has to be split inside:
    // at least two pieces plus "end".
    EXPECT_GE(l->getStringNumLines(), 3);
    EXPECT_EQ(l->getContentSize().width, 150.f);
}

TEST_F(LabelTest, AdditionalKerningChangesTheWidthBetweenCharacters) {
    auto* plain = eng::Label::createWithSystemFont("88888", "fonts/arialbd.ttf", 40);
    auto* tight = eng::Label::createWithSystemFont("88888", "fonts/arialbd.ttf", 40);
    tight->setAdditionalKerning(-5);
    // Five characters have four gaps between them, so -5 narrows the text by 4 * 5 = 20; nothing
    // is taken off after the last one.
    EXPECT_NEAR(plain->getContentSize().width - tight->getContentSize().width, 4 * 5.f, 1.f);
}

TEST_F(LabelTest, OutlineAndDimensionsSizeTheLabel) {
    auto* plain = eng::Label::createWithSystemFont("Go", "Arial", 40);
    auto* outlined = eng::Label::createWithSystemFont("Go", "Arial", 40);
    outlined->enableOutline(eng::Color4B(0, 0, 0, 255), 3);
    // An outline of 3 is added on the left and on the right, 6 in all.
    EXPECT_NEAR(outlined->getContentSize().width - plain->getContentSize().width, 6.f, 1.f);
    plain->setDimensions(300, 120);
    EXPECT_EQ(plain->getContentSize(), eng::Size(300, 120));
    plain->setString("");
    // Fixed dimensions hold even when there is no text left to measure.
    EXPECT_EQ(plain->getContentSize(), eng::Size(300, 120));
}

TEST_F(LabelTest, BitmapFontLaysOutByAdvanceAndKerning) {
    writeBitmapFont();
    auto* l = eng::Label::createWithBMFont("digits.fnt", "AB");
    ASSERT_TRUE(l->isBitmapFont());
    EXPECT_EQ(l->getContentSize(), eng::Size(36, 28));  // 20 - 4 + 20 wide, one line of 28
    l->setString("AB\nBA");
    // "BA" has no kerning pair, so it is 20 + 20 = 40 wide against 36 for "AB"; the widest line
    // counts. Two lines of 28 make 56.
    EXPECT_EQ(l->getContentSize(), eng::Size(40, 56));
    l->setAdditionalKerning(-5);
    EXPECT_EQ(l->getContentSize().width, 35.f);
    l->setString("A?A");  // unknown characters take no room
    // The two known characters give 40. The unknown one adds no width, yet both gaps around it
    // still take the extra -5.
    EXPECT_EQ(l->getContentSize().width, 40.f - 10.f);
}

TEST_F(LabelTest, AMissingBitmapFontIsLoggedAndKeepsTheLabel) {
    writeBitmapFont();
    auto* l = eng::Label::createWithBMFont("font/none.fnt", "12");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(logCount("font \"font/none.fnt\""), 1);
    EXPECT_FALSE(l->isBitmapFont());
    EXPECT_TRUE(l->setBMFontFilePath("digits.fnt"));
    EXPECT_FALSE(l->setBMFontFilePath("font/none.fnt"));
    // A failed change leaves the font that was already loaded in place.
    EXPECT_EQ(l->getBMFontFilePath(), "digits.fnt");
}

TEST_F(LabelTest, CharMapLabelsUseEqualCells) {
    writePng("nums.png", 40, 16, [](int, int) { return eng::Color4B(255, 255, 255, 255); });
    auto* l = eng::Label::createWithCharMap("nums.png", 8, 16, '0');
    l->setString("0123");
    // Four cells of 8 x 16. The picture is 40 wide and so holds five cells, the first being '0'.
    EXPECT_EQ(l->getContentSize(), eng::Size(32, 16));
}

}  // namespace
