#pragma once

#include "ui/base/BaseDialog.h"

// A yes/no confirmation over a running level: a title, a line of text and two buttons. Yes is
// answered once: it blocks the dialog, plays any interstitial and then does the dialog's work; no
// closes. Should something close the dialog while its interstitial plays, that work is not done.
class LevelConfirmDialog : public BaseDialog {
public:
    void onInitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

protected:
    // The language keys of the title picture ("root/title") and the text ("root/txt"), the two
    // buttons (each with the language picture "yes" or "no" on its "icon") and their tags.
    struct Layout {
        const char* titleKey;
        const char* textKey;
        const char* yesButton;
        const char* noButton;
        int yesTag;
        int noTag;
    };
    LevelConfirmDialog(const char* className, const char* layoutPath, const char* sheet,
                       const Layout& layout);

    virtual void onYes() {}                 // at once, before the interstitial
    virtual void onInterstitialDone() = 0;  // after it, or at once when none shows

private:
    Layout layout_;
    bool decided_ = false;
};
