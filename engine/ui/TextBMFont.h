#pragma once

#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// A text widget in a bitmap font (".fnt"); its content size is the text's size.
class TextBMFont : public Widget {
public:
    ENG_UI_CREATE_FUNC(TextBMFont)
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;

    void setFntFile(const std::string& fntFile);  // a missing file is logged and keeps the font
    const std::string& getFntFile() const { return fntFile_; }
    void setString(const std::string& text);
    const std::string& getString() const;
    size_t getStringLength() const;

    Label* getLabelRenderer() const { return label_; }
    Node* getVirtualRenderer() override { return label_; }
    Size getVirtualRendererSize() const override;
    std::string getDescription() const override;

protected:
    TextBMFont() = default;
    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void textChanged();

    Label* label_ = nullptr;
    std::string fntFile_;
};

}  // namespace ui
}  // namespace eng
