#include "engine/ui/Text.h"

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

void Text::textChanged() {
    if (ignoreSize_) Node::setContentSize(label_->getContentSize());
    onSizeChanged();
}

void Text::onSizeChanged() {
    if (!label_) return;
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
    label_->setSystemFontSize(size);
    textChanged();
}

float Text::getFontSize() const {
    return label_->getSystemFontSize();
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
    label_->setSystemFontName(from->getSystemFontName());
    label_->setSystemFontSize(from->getSystemFontSize());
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
