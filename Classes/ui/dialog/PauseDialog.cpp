/*
 * Runs the pause dialog of a level from three copied settings. The constructor reads sound, music
 * and colour-blind state, onInitView binds the layout's buttons and texts, and refreshToggles
 * draws the switches from the copies. A tap arrives by button tag: a switch flips its copy, saves
 * it at once and redraws, so closing has nothing left to save. Home and retry only open a
 * confirmation and close this dialog.
 */
#include "ui/dialog/PauseDialog.h"

#include "data/GameData.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/QuitDialog.h"
#include "ui/dialog/restartDialog.h"
#include "utils/Audio.h"

namespace {

// The buttons' tags in the pause layout.
constexpr int kMusicTag = 20001;
constexpr int kSoundTag = 20002;
constexpr int kColorTag = 20003;
constexpr int kHomeTag = 20004;
constexpr int kRetryTag = 20005;
constexpr int kResumeTag = 20006;

// Builds the frame name from the switch and its state: "sound" and true give
// res/dialog/set/img/btn_sound_on.png. The same frame serves as normal and pressed picture, and
// PLIST means it is looked up among the loaded sprite-sheet frames, not as a loose file. A button
// missing from the layout is skipped.
void setToggle(eng::ui::Button* button, bool on, const char* name) {
    if (!button) return;
    const std::string picture = std::string("res/dialog/set/img/btn_") + name + (on ? "_on.png" : "_off.png");
    button->loadTextures(picture, picture, "", eng::ui::Widget::TextureResType::PLIST);
}

}  // namespace

PauseDialog* PauseDialog::create() {
    return eng::createAutoreleased<PauseDialog>();
}

PauseDialog::PauseDialog() {
    setClassName("PauseDialog");
    csbPath = "res/dialog/pause/ui/PauseDialog.csb";
    setDialogType(GAME_DIALOG_SETTING);
    // Its own sheet: the settings sheet this kind unloads after a close may be gone in a level.
    setUsedPlistVec({"plist/pause"});
    // These copies must be set before onInitView, which draws the switches from them. After that,
    // only taps in this dialog change them.
    soundOn_ = Audio::getInstance()->getSoundCanPlay();
    musicOn_ = Audio::getInstance()->getMusicCanPlay();
    colorBlind_ = GameData::getInstance(false)->getColorBlindState();
}

void PauseDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    soundButton_ = dynamic_cast<eng::ui::Button*>(csb->getSubNode("base/sound/btn"));
    musicButton_ = dynamic_cast<eng::ui::Button*>(csb->getSubNode("base/music/btn"));
    colorButton_ = dynamic_cast<eng::ui::Button*>(csb->getSubNode("base/color/btn"));
    refreshToggles();
    // The language maps are emptied, refilled with this layout's nodes and only then applied by
    // onChangeLanguage at the end. A node registered after that call would miss this first pass.
    clearLanNodeInfo();
    lanSpriteMap["label_pause_title"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("base/title"));
    lanSpriteMap["back"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("base/home/sig"));
    lanSpriteMap["retry"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("base/retry/sig"));
    lanSpriteMap["resume"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("base/resume/sig"));
    lanTextMap["settings_sound"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("base/sound/txt"));
    lanTextMap["settings_bgm"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("base/music/txt"));
    auto* color = dynamic_cast<eng::ui::Text*>(csb->getSubNode("base/color/txt"));
    if (color && color->getLabelRenderer()) color->getLabelRenderer()->setLineSpacing(-1.f);
    lanTextMap["color_blind"] = color;
    onChangeLanguage(nullptr);
}

// Redraws all three switches after any change. The colour-blind switch uses the pictures named
// "pattern", so its frame is btn_pattern_on.png or btn_pattern_off.png.
void PauseDialog::refreshToggles() {
    setToggle(soundButton_, soundOn_, "sound");
    setToggle(musicButton_, musicOn_, "music");
    setToggle(colorButton_, colorBlind_, "pattern");
}

void PauseDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button) return;
    switch (button->getTag()) {
        case kCloseTag:
        case kResumeTag:
            close();
            break;
        case kMusicTag:
            musicOn_ = !musicOn_;
            Audio::getInstance()->setMusicCanPlay(musicOn_);
            refreshToggles();
            break;
        case kSoundTag:
            soundOn_ = !soundOn_;
            Audio::getInstance()->setSoundCanPlay(soundOn_);
            refreshToggles();
            break;
        case kColorTag:
            onClickColor(button);
            break;
        case kHomeTag:
            // The confirmation first, then this dialog goes: the confirmation is left alone.
            showDialog(QuitDialog::create());
            close();
            break;
        case kRetryTag:
            showDialog(restartDialog::create());
            close();
            break;
        default:
            break;
    }
}

// The setting is saved before the notification goes out, so a listener that reads it while
// repainting gets the new value. The sender is not used, only the stored copy is flipped.
void PauseDialog::onClickColor(eng::Ref*) {
    colorBlind_ = !colorBlind_;
    GameData::getInstance(false)->setColorBlindState(colorBlind_);
    refreshToggles();
    postNoti("noti_ball_update_colorblind_mode");
}
