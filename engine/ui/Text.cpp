/*
 * Keeps a label, its font size and the widget's size in step. Setters that can alter the text's
 * measure change the label and then call textChanged, which fits the font to the area, takes over
 * the label's size when the widget follows its content, and centres the label. fontSize_ and area_
 * hold what the caller asked for, while the label holds what is drawn, so each fit starts again
 * from the request. The label is made in init, and the setters need it.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace ui {

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (!t) return nullptr;
    t->setFontName(fontName);
    t->setFontSize(fontSize);
    t->setString(text);
    return t;
}

bool Text::init() {
    label_ = Label::create();
    if (!label_) return false;
    label_->setAnchorPoint(Vec2(0.5f, 0.5f));
    addRenderer(label_);
    return Widget::init();
}

std::string Text::getDescription() const {
    return describe("Text");
}

Size Text::getVirtualRendererSize() const {
    return label_ ? label_->getContentSize() : Size();
}

Size Text::getAutoRenderSize() const {
    return getVirtualRendererSize();
}

void Text::fitToArea() {
    // Without a width or a set font size there is nothing to fit to or start from.
    if (fit_ == TextFit::NONE || area_.width <= 0.f || fontSize_ <= 0.f) return;
    // Half a unit of slack keeps rounding from forcing a smaller font. A height of zero sets no
    // limit, and a word broken across lines counts as overflow even when the measured size fits.
    auto overflows = [this] {
        const Size s = label_->getTextSize();
        return s.width > area_.width + 0.5f || (area_.height > 0.f && s.height > area_.height + 0.5f) ||
               label_->hasCutWord();
    };
    // One line measured on its own for a shrink; the area's width wraps the text for a wrap.
    label_->setDimensions(fit_ == TextFit::SHRINK ? 0.f : area_.width, 0.f);
    // Starts from the size asked for, not the one last drawn, so a shorter text can grow back.
    float size = fontSize_;
    label_->setSystemFontSize(size);
    // Each pass sets a smaller font and measures again, for at most 24 passes and not below
    // kMinFitFontSize.
    for (int step = 0; step < 24 && overflows() && size > kMinFitFontSize; ++step) {
        const Size s = label_->getTextSize();
        float k = area_.width / s.width;
        if (area_.height > 0.f) k = std::min(k, area_.height / s.height);
        // A wrapped text reflows as it shrinks, so it goes down in small steps; one line nearly in
        // proportion, then a pixel at a time.
        const float next = fit_ == TextFit::SHRINK ? std::floor(size * std::min(k, 1.f)) : size * 0.94f;
        // Taking off at least 1 keeps the loop moving when the ratio is close to 1; at size 16 a
        // wrap step gives 15, not 15.04.
        size = std::max(kMinFitFontSize, std::min(next, size - 1.f));
        label_->setSystemFontSize(size);
    }
    // Measuring cleared the label's height, and its width for a shrink; the full area is put back
    // for drawing.
    label_->setDimensions(area_.width, area_.height);
}

float Text::getFittedFontSize() const {
    return label_->getSystemFontSize();
}

void Text::setTextFit(TextFit fit) {
    fit_ = fit;
    // An earlier fit may have left a smaller font in the label, and fitToArea does nothing for
    // NONE.
    if (fit_ == TextFit::NONE && fontSize_ > 0.f) label_->setSystemFontSize(fontSize_);
    textChanged();
}

void Text::textChanged() {
    // The fit comes first because it can change the label's size, which the next line copies.
    fitToArea();
    if (ignoreSize_) Node::setContentSize(label_->getContentSize());
    onSizeChanged();
}

void Text::onSizeChanged() {
    if (!label_) return;
    // A widget with a fixed size gives that size to the label as its text box.
    if (!ignoreSize_) label_->setDimensions(getContentSize().width, getContentSize().height);
    label_->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    textChanged();
}

const std::string& Text::getString() const {
    return label_->getString();
}
size_t Text::getStringLength() const {
    return label_->getStringLength();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    label_->setSystemFontSize(size);
    textChanged();
}

float Text::getFontSize() const {
    // Gives the size asked for even while a fit draws smaller; until one is set, the label's own
    // size.
    return fontSize_ > 0.f ? fontSize_ : label_->getSystemFontSize();
}

void Text::setFontName(const std::string& name) {
    label_->setSystemFontName(name);
    textChanged();
}

const std::string& Text::getFontName() const {
    return label_->getSystemFontName();
}

void Text::setTextColor(const Color4B& color) {
    label_->setTextColor(color);
}
const Color4B& Text::getTextColor() const {
    return label_->getTextColor();
}

void Text::setTextAreaSize(const Size& size) {
    // Kept apart from the label's dimensions, which fitToArea overwrites while it measures.
    area_ = size;
    label_->setDimensions(size.width, size.height);
    textChanged();
}

Size Text::getTextAreaSize() const {
    return label_->getDimensions();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    label_->setHorizontalAlignment(alignment);
    textChanged();
}
TextHAlignment Text::getTextHorizontalAlignment() const {
    return label_->getHorizontalAlignment();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    label_->setVerticalAlignment(alignment);
    textChanged();
}
TextVAlignment Text::getTextVerticalAlignment() const {
    return label_->getVerticalAlignment();
}

void Text::enableOutline(const Color4B& color, int size) {
    label_->enableOutline(color, size);
    textChanged();
}

void Text::enableShadow(const Color4B& color, const Size& offset, int blur) {
    label_->enableShadow(color, offset, blur);
}

void Text::disableEffect() {
    label_->disableEffect();
    textChanged();
}

Widget* Text::createCloneInstance() const {
    return Text::create();
}

void Text::copySpecialProperties(const Widget* model) {
    auto* text = dynamic_cast<const Text*>(model);
    if (!text) return;
    Label* from = text->label_;
    // Values go straight to the label so that fitting and layout run once, at the end, with
    // everything in place.
    label_->setSystemFontName(from->getSystemFontName());
    label_->setSystemFontSize(from->getSystemFontSize());
    // Copied besides the label's size, which may be a fitted one: a model set to 40 but drawn at
    // 20 must still fit from 40.
    fontSize_ = text->fontSize_;
    area_ = text->area_;
    fit_ = text->fit_;
    label_->setTextColor(from->getTextColor());
    label_->setDimensions(from->getDimensions().width, from->getDimensions().height);
    label_->setAlignment(from->getHorizontalAlignment(), from->getVerticalAlignment());
    label_->setAdditionalKerning(from->getAdditionalKerning());
    label_->setLineSpacing(from->getLineSpacing());
    label_->setString(from->getString());
    textChanged();
}

}  // namespace ui
}  // namespace eng
