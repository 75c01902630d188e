// A text widget keeping within its text area: shrunk on one line, or wrapped and shrunk when its
// lines are too many or a word is too wide; a text that fits keeps its font size.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "engine/base/Data.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Label.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::ui::Text;
using eng::ui::TextFit;

struct FitCase {
    const char* name;
    TextFit fit;
    const char* text;
    float areaW, areaH;
    bool shrinks;  // the text is drawn smaller than the size it was given
    int lines;     // 0: any number of lines
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class TextFitting : public eng_test::EngineFixture, public ::testing::WithParamInterface<FitCase> {};

TEST_P(TextFitting, DrawsTheTextWithinItsArea) {
    const FitCase& c = GetParam();
    Text* text = Text::create("", "fonts/arial.ttf", 30.f);
    text->setTextAreaSize(eng::Size(c.areaW, c.areaH));
    text->setTextFit(c.fit);
    text->setString(c.text);
    const eng::Size drawn = text->getLabelRenderer()->getTextSize();
    EXPECT_LE(drawn.width, c.areaW + 0.5f);
    if (c.areaH > 0.f) {
        EXPECT_LE(drawn.height, c.areaH + 0.5f);
    }
    EXPECT_EQ(text->getFittedFontSize() < 30.f, c.shrinks) << text->getFittedFontSize();
    EXPECT_FLOAT_EQ(text->getFontSize(), 30.f) << "the size as set is kept for the next text";
    if (c.lines > 0) {
        EXPECT_EQ(text->getLabelRenderer()->getStringNumLines(), c.lines) << "a word is never cut";
    }
    EXPECT_FLOAT_EQ(text->getContentSize().width, c.areaW) << "the box stays the layout's";
}

INSTANTIATE_TEST_SUITE_P(
    Fits, TextFitting,
    ::testing::Values(
        FitCase{"short_shrink", TextFit::SHRINK, "Free", 300.f, 0.f, false, 1},
        FitCase{"long_shrink", TextFit::SHRINK, "Gratis-Münzen für alle", 200.f, 0.f, true, 1},
        FitCase{"shrink_to_height", TextFit::SHRINK, "Tall", 300.f, 20.f, true, 1},
        FitCase{"short_wrap", TextFit::WRAP, "Come back", 300.f, 80.f, false, 1},
        FitCase{"wraps_on_two_lines", TextFit::WRAP, "Come back tomorrow for more", 300.f, 80.f, false, 2},
        FitCase{"wrap_too_tall", TextFit::WRAP,
                "Come back tomorrow for the next day's bonus, and the one after it", 300.f, 80.f, true, 0},
        FitCase{"word_too_wide", TextFit::WRAP, "Belohnungsübersicht", 150.f, 0.f, true, 1}),
    [](const auto& c) { return std::string(c.param.name); });

// Another text in the same widget is fitted from the size as set, not from the last one's.
TEST_F(TextFitting, ALaterShortTextGetsTheFullSizeBack) {
    Text* text = Text::create("", "fonts/arial.ttf", 30.f);
    text->setTextAreaSize(eng::Size(120.f, 0.f));
    text->setTextFit(TextFit::SHRINK);
    text->setString("Éliminez 40 boules vertes");
    EXPECT_LT(text->getFittedFontSize(), 30.f);
    text->setString("Go");
    EXPECT_FLOAT_EQ(text->getFittedFontSize(), 30.f);
}

// A layout names the fit of a text; none keeps the plain behaviour (a long word runs past the area).
TEST_F(TextFitting, ALayoutNamesTheFit) {
    for (const auto& [fit, expected] : {std::pair<const char*, TextFit>{"shrink", TextFit::SHRINK},
                                        {"wrap", TextFit::WRAP},
                                        {"", TextFit::NONE}}) {
        const std::string doc =
            std::string(R"({"format":"plombaro-layout","version":1,"root":{"kind":"Text",)") +
            R"("name":"t","text":"Hello","fontSize":30,"areaSize":[200,0],"fit":")" + fit + R"("}})";
        eng::Node* node = eng::LayoutLoader::createNode(eng::Data(doc.data(), doc.size()), "fit.csb");
        auto* text = dynamic_cast<Text*>(node);
        ASSERT_NE(text, nullptr) << fit;
        EXPECT_EQ(text->getTextFit(), expected) << fit;
    }
}

}  // namespace
