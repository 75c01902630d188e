/*
 * Puts numbers and short texts into dialog layouts and formats the strings for them. Missing nodes
 * are skipped, so a layout lacking an optional label still works.
 */
#include "ui/dialog/LevelDialogText.h"

#include <cstdio>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/TextBMFont.h"
#include "ui/base/BaseView.h"
#include "ui/base/SpriteText.h"

// A node of another type, or null, is left alone.
void setBitmapText(eng::Node* label, const std::string& text, float kerning) {
    if (auto* bm = dynamic_cast<eng::ui::TextBMFont*>(label)) {
        if (bm->getLabelRenderer()) bm->getLabelRenderer()->setAdditionalKerning(kerning);
        // The widget takes the label's new size only when its text changes.
        bm->setString("");
        bm->setString(text);
    } else if (auto* plain = dynamic_cast<eng::Label*>(label)) {
        plain->setAdditionalKerning(kerning);
        plain->setString(text);
    }
}

SpriteText* setDigitText(BaseView* view, eng::Node* parent, const std::string& name, const std::string& font,
                         const std::string& text, float kerning) {
    if (!parent) return nullptr;
    eng::Node* node = parent->getChildByName(name);
    if (!node) return nullptr;
    // A placeholder converted earlier is reused, so repeated calls do not convert it again.
    if (auto* digits = dynamic_cast<SpriteText*>(node)) {
        digits->setFontName(font);
        digits->setAdditionalKerning(kerning);
        digits->setString(text);
        return digits;
    }
    // The replacement takes over the placeholder's visibility, so a hidden label stays hidden.
    // Pointers to the old placeholder should not be kept after this.
    const bool visible = node->isVisible();
    SpriteText* digits = view->convertToSpriteText(node, font, text, kerning);
    if (digits) digits->setVisible(visible);
    return digits;
}

// Widths 100 and 50 with a gap of 10 start at -80. With centred anchors the left label goes to -30
// and the right one to -80 + 100 + 10 + 25 = 55.
void centrePair(eng::Node* left, eng::Node* right, float gap) {
    if (!left || !right) return;
    const float w1 = left->getContentSize().width * left->getScaleX();
    const float w2 = right->getContentSize().width * right->getScaleX();
    const float edge = -(w1 + gap + w2) / 2.f;
    left->setPositionX(edge + w1 * left->getAnchorPoint().x);
    right->setPositionX(edge + w1 + gap + w2 * right->getAnchorPoint().x);
}

// For 7, "%d of %d" becomes "7 of %d"; a format without the mark comes back unchanged.
std::string formatWithNumber(const std::string& format, int number) {
    const size_t at = format.find("%d");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + std::to_string(number) + format.substr(at + 2);
}

// Negative input counts as zero, and 3725 seconds give "02:05" because the full hour is dropped.
std::string minutesSeconds(long long seconds) {
    if (seconds < 0) seconds = 0;
    char text[16];
    std::snprintf(text, sizeof(text), "%02d:%02d", static_cast<int>((seconds / 60) % 60),
                  static_cast<int>(seconds % 60));
    return text;
}

void fillPackCard(BaseView* view, eng::Node* card, int size, int fullPrice, const std::string& discount) {
    if (!card) return;
    // Raised above siblings at order 0 so the line is drawn over the price digits set below.
    if (eng::Node* line = card->getChildByName("del_line")) line->setLocalZOrder(1);
    setDigitText(view, card, "old_sale", "res/dialog/prop/img/fnt_price/", std::to_string(fullPrice), -2.f);
    setDigitText(view, card, "rebate_odds", "res/dialog/prop/img/fnt_discount/", discount, -2.f);
    setDigitText(view, card, "cnt", "res/dialog/prop/img/fnt_combo/", "x" + std::to_string(size), -2.f);
}
