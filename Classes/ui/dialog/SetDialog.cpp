/*
 * Runs a settings screen whose three switches work on copies read once in the constructor. A press
 * arrives in onBtnClicked by tag, flips the copy, writes it back to its store and repaints the
 * button from the copy. Other tags open a further dialog, a mail or a web page. The consent
 * request is answered later, so it blocks touch until the answer or a timer gives it back, and a
 * shared flag tells a late answer that the dialog is gone.
 */
#include "ui/dialog/SetDialog.h"

#include <cstdio>

#include "data/GameData.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/ConsentGate.h"
#include "sdk/GDPRSdk.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/dialog/LangaugeDialog.h"
#include "ui/dialog/RateDialog.h"
#include "ui/dialog/SyncDataDialog.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

namespace {
// Seconds until touch returns even if no consent answer has come.
constexpr float kConsentTimeout = 10.f;
}  // namespace

SetDialog* SetDialog::create() {
    return eng::createAutoreleased<SetDialog>();
}

SetDialog::SetDialog() {
    setClassName("SetDialog");
    setDialogType(GAME_DIALOG_SETTING);
    setUsedPlistVec({"res/home/plist/setting"});
    csbPath = GDPRSdk::getInstance()->isGDPRCountry() ? "res/dialog/set/ui/SetDialog_c.csb"
                                                      : "res/dialog/set/ui/SetDialog.csb";
    soundOn_ = Audio::getInstance()->getSoundCanPlay();
    musicOn_ = Audio::getInstance()->getMusicCanPlay();
    colorBlind_ = GameData::getInstance(false)->getColorBlindState();
}

// The consent callback holds its own copy of this shared pointer, so the flag outlives the dialog
// and can be read before the callback touches a destroyed object.
SetDialog::~SetDialog() {
    *alive_ = false;
}

// For a low-end phone and the text "abc" the body starts with "[1]abc", then the question line
// follows.
std::string SetDialog::mailBody(bool lowEnd, const std::string& envInfo) {
    return std::string("[") + (lowEnd ? "1" : "0") + "]" + envInfo + "\r\nDescription of question:\r\n";
}

void SetDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* layout = getCsbNode();
    // Without a layout the buttons stay null, which paint accepts, so the update methods can still
    // be called.
    if (!layout) return;
    soundBtn_ = dynamic_cast<eng::ui::Button*>(layout->getSubNode("base/sound/btn"));
    musicBtn_ = dynamic_cast<eng::ui::Button*>(layout->getSubNode("base/music/btn"));
    colorBtn_ = dynamic_cast<eng::ui::Button*>(layout->getSubNode("base/color/btn"));
    updateSoundState();
    updateMusicState();
    updateColorState();
    struct Bound {
        const char* path;
        const char* key;
        bool picture;
    };
    const Bound bound[] = {
        {"base/title", "label_settings_title", true}, {"base/lan/sig", "btn_language", true},
        {"base/mail/sig", "btn_contact", true},       {"base/share/sig", "btn_rate", true},
        {"base/save/sig", "btn_save", true},          {"base/privacy/sig", "la_policy", true},
        {"base/terms/sig", "la_service", true},       {"base/sound/txt", "settings_sound", false},
        {"base/music/txt", "settings_bgm", false},    {"base/color/txt", "color_blind", false},
    };
    for (const Bound& b : bound) {
        eng::Node* node = layout->getSubNode(b.path);
        if (b.picture) {
            if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) lanSpriteMap[b.key] = sprite;
        } else if (auto* text = dynamic_cast<eng::ui::Text*>(node)) {
            lanTextMap[b.key] = text;
        }
    }
    // Runs after both maps are filled, because the texts and pictures it sets are found through
    // them.
    onChangeLanguage(nullptr);
}

// Normal and pressed state share one frame, so the button shows the setting and not the press.
void SetDialog::paint(eng::ui::Button* toggle, bool on, const char* onFrame, const char* offFrame) {
    if (!toggle) return;
    const char* frame = on ? onFrame : offFrame;
    toggle->loadTextures(frame, frame, "", eng::ui::Widget::TextureResType::PLIST);
}

void SetDialog::updateSoundState() {
    paint(soundBtn_, soundOn_, "res/dialog/set/img/btn_sound_on.png", "res/dialog/set/img/btn_sound_off.png");
}

void SetDialog::updateMusicState() {
    paint(musicBtn_, musicOn_, "res/dialog/set/img/btn_music_on.png", "res/dialog/set/img/btn_music_off.png");
}

void SetDialog::updateColorState() {
    paint(colorBtn_, colorBlind_, "res/dialog/set/img/btn_pattern_on.png",
          "res/dialog/set/img/btn_pattern_off.png");
}

void SetDialog::onClickColor(eng::Ref*) {
    colorBlind_ = !colorBlind_;
    // Saved before the notification goes out, so a listener that reads the setting in response
    // gets the new value.
    GameData::getInstance(false)->setColorBlindState(colorBlind_);
    updateColorState();
    postNoti("noti_ball_update_colorblind_mode");
}

void SetDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button) return;
    GameHub* mgr = GameHub::get();
    switch (button->getTag()) {
        case kClose:
            close();
            return;
        case kMusic:
            musicOn_ = !musicOn_;
            Audio::getInstance()->setMusicCanPlay(musicOn_);
            updateMusicState();
            return;
        case kSound:
            soundOn_ = !soundOn_;
            Audio::getInstance()->setSoundCanPlay(soundOn_);
            updateSoundState();
            return;
        case kColor:
            onClickColor(button);
            return;
        case kLanguage:
            // The stack shows this dialog again when the language dialog closes.
            setVisible(false);
            showDialog(LangaugeDialog::create());
            // If the language dialog did not get onto the stack, its closing cannot bring this one
            // back, so it is shown again here.
            if (!mgr->existDialog("LangaugeDialog")) setVisible(true);
            return;
        case kMail: {
            UtilsDelegate* utils = UtilsDelegate::getInstance();
            utils->sendEmail(PLOMBARO_SUPPORT_MAIL, "Plombaro Feedback",
                             mailBody(utils->isLowEndPhone(), utils->getAppEnvInfo()));
            return;
        }
        case kRate:
            showDialog(RateDialog::create());
            close();
            return;
        case kPrivacy:
            UtilsDelegate::getInstance()->openWebUrl(PLOMBARO_PRIVACY_POLICY_URL);
            return;
        case kTerms:
            UtilsDelegate::getInstance()->openWebUrl(PLOMBARO_TERMS_OF_SERVICE_URL);
            return;
        case kCloud:
            showDialog(SyncDataDialog::create());
            return;
        case kConsent: {
            // Blocked before the request starts, so that an answer given at once releases touch
            // after the block and not before it.
            forbidTouch(true);
            std::shared_ptr<bool> alive = alive_;
            GDPRSdk::getInstance()->updateGDPR([this, alive](bool) {
                if (*alive) forbidTouch(false);
            });
            // A consent form that never answers must not lock the dialog for good.
            delay_func([this] { forbidTouch(false); }, kConsentTimeout, this);
            mgr->showLoading(true, "");
            // The loading sign goes after half a second whether or not an answer came. The call
            // captures nothing and has no target, so it does not depend on this dialog staying
            // open.
            delay_func([] { GameHub::get()->showLoading(false, ""); }, 0.5f, nullptr);
            return;
        }
        default:
            BaseDialog::onBtnClicked(button);
    }
}
