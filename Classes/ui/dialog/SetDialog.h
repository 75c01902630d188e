#pragma once

#include <memory>
#include <string>

#include "ui/base/BaseDialog.h"

#ifndef PLOMBARO_SUPPORT_MAIL
#define PLOMBARO_SUPPORT_MAIL "support@plombaro.example"
#endif

namespace eng {
namespace ui {
class Button;
}
}  // namespace eng

// The settings dialog of the home screen: sound, music and colour-blind switches, the language
// list, the rate-us and cloud-save dialogs, a feedback mail, the privacy policy and terms, and in
// consent countries the consent form again.
class SetDialog : public BaseDialog {
public:
    static SetDialog* create();
    SetDialog();
    ~SetDialog() override;

    void onInitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    // Switches the saved colour-blind setting; every colour ball on screen repaints itself.
    void onClickColor(eng::Ref* object);
    void updateSoundState();
    void updateMusicState();
    void updateColorState();

    // The feedback mail's body for the device class and the host's environment text.
    static std::string mailBody(bool lowEnd, const std::string& envInfo);

    enum Tag {
        kClose = 10001,
        kMusic = 20001,
        kSound = 20002,
        kColor = 20003,
        kLanguage = 20004,
        kMail = 20005,
        kRate = 20006,
        kPrivacy = 20007,
        kTerms = 20008,
        kCloud = 20009,
        kConsent = 20010,
    };

private:
    void paint(eng::ui::Button* toggle, bool on, const char* onFrame, const char* offFrame);

    eng::ui::Button* soundBtn_ = nullptr;
    eng::ui::Button* musicBtn_ = nullptr;
    eng::ui::Button* colorBtn_ = nullptr;
    bool soundOn_ = true;
    bool musicOn_ = true;
    bool colorBlind_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // the consent answer may come after closing
};
