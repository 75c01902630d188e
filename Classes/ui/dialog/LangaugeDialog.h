#pragma once

#include <string>
#include <vector>

#include "ui/base/BaseDialog.h"
#include "utils/LanguageType.h"

// The developer-mode tap codes of the language list: settings of the build, with these defaults.
#ifndef PLOMBARO_DEV_CODE_ON_SHORT
#define PLOMBARO_DEV_CODE_ON_SHORT "57096850780"
#endif
#ifndef PLOMBARO_DEV_CODE_OFF_SHORT
#define PLOMBARO_DEV_CODE_OFF_SHORT "57096850781"
#endif
#ifndef PLOMBARO_DEV_CODE_ON_LONG
#define PLOMBARO_DEV_CODE_ON_LONG "198703150947"
#endif
#ifndef PLOMBARO_DEV_CODE_OFF_LONG
#define PLOMBARO_DEV_CODE_OFF_LONG "198703150949"
#endif

namespace eng {
namespace ui {
class Widget;
}
}  // namespace eng

// The language dialog: the supported interface languages in two columns; a tap switches the whole
// game to that language at once. The row indices tapped, read as one string when the dialog closes,
// can switch the hidden developer mode.
class LangaugeDialog : public BaseDialog {
public:
    static LangaugeDialog* create();
    LangaugeDialog();

    void onInitView() override;
    void onChangeLanguage(eng::Ref* object) override;
    void onBtnClicked(eng::ui::Widget* button) override;
    virtual void updateView();

    void onClickeItem(eng::Ref* row);

    // Where row i of n stands in the list, and the list's height.
    static float listHeight(int rows);
    static eng::Vec2 rowPosition(int i, float height);
    // What a tap record of the given length does at that moment: 1 developer mode on, 0 off, -1 nothing.
    static int devSwitch(const std::string& record, size_t length);

    const std::vector<eng::ui::Widget*>& getRows() const { return rows_; }
    const std::string& getTapRecord() const { return tapRecord_; }

    static constexpr float kRowHeight = 111.f;

private:
    void applyDevSwitch(int on);

    std::vector<eng::ui::Widget*> rows_;
    eng::Node* title_ = nullptr;
    LanguageType selected_ = LANGUAGE_ENGLISH;
    std::string tapRecord_;
};
