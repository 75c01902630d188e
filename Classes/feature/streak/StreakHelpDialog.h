#pragma once

#include "ui/base/BaseDialog.h"

// How the win streak works: one localised text in a list that scrolls when the text is long.
class StreakHelpDialog : public BaseDialog {
public:
    static StreakHelpDialog* create();
    StreakHelpDialog();

    void onInitView() override;
    void onChangeLanguage(eng::Ref* object) override;

    static constexpr float kTextWidth = 440.f;
    static constexpr float kListHeight = 330.f;
};
