/*
 * Shows text in a bitmap font through a label that init creates. Changes of font or text go
 * through textChanged, which takes over the label's size when the widget follows its content and
 * then centres the label.
 */
#include "engine/ui/TextBMFont.h"

namespace eng {
namespace ui {

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = create();
    if (!t) return nullptr;
    t->setFntFile(fntFile);
    t->setString(text);
    return t;
}

bool TextBMFont::init() {
    label_ = Label::create();
    if (!label_) return false;
    label_->setAnchorPoint(Vec2(0.5f, 0.5f));
    addRenderer(label_);
    return Widget::init();
}

std::string TextBMFont::getDescription() const {
    return describe("TextBMFont");
}

Size TextBMFont::getVirtualRendererSize() const {
    return label_ ? label_->getContentSize() : Size();
}

void TextBMFont::textChanged() {
    if (ignoreSize_) Node::setContentSize(label_->getContentSize());
    onSizeChanged();
}

void TextBMFont::onSizeChanged() {
    // The label's anchor is its middle, so half the widget's size centres it; before init there is
    // no label to place.
    if (label_) label_->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    if (fntFile.empty()) return;
    // The name is stored only when the label accepts the file, so fntFile_ names the font in use
    // and a clone loads that one.
    if (label_->setBMFontFilePath(fntFile)) fntFile_ = fntFile;
    textChanged();
}

void TextBMFont::setString(const std::string& text) {
    label_->setString(text);
    textChanged();
}

const std::string& TextBMFont::getString() const {
    return label_->getString();
}
size_t TextBMFont::getStringLength() const {
    return label_->getStringLength();
}

Widget* TextBMFont::createCloneInstance() const {
    return TextBMFont::create();
}

void TextBMFont::copySpecialProperties(const Widget* model) {
    auto* text = dynamic_cast<const TextBMFont*>(model);
    if (!text) return;
    setFntFile(text->fntFile_);
    // Set before the text, so that the layout run by setString measures with this kerning.
    label_->setAdditionalKerning(text->label_->getAdditionalKerning());
    setString(text->getString());
}

}  // namespace ui
}  // namespace eng
