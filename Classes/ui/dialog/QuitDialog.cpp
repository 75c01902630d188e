#include "ui/dialog/QuitDialog.h"

#include "GameMgr.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "sdk/AdsDelegate.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/game/ShooterView.h"

QuitDialog* QuitDialog::create() {
    return eng::createAutoreleased<QuitDialog>();
}

QuitDialog::QuitDialog() {
    setClassName("QuitDialog");
    csbPath = "res/dialog/quit/ui/quitDialog.csb";
    setUsedPlistVec({"plist/quit"});
}

void QuitDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    clearLanNodeInfo();
    lanSpriteMap["label_quit_title"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/title"));
    lanTextMap["quit_dialog_desc"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/txt"));
    lanSpriteMap["yes"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/btn_yes/icon"));
    lanSpriteMap["no"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/btn_no/icon"));
    onChangeLanguage(nullptr);
}

void QuitDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button || decided_) return;
    if (button->getTag() == 27) {
        close();
        return;
    }
    if (button->getTag() != 26) {
        BaseDialog::onBtnClicked(button);
        return;
    }
    decided_ = true;
    // Nothing else on the dialog answers while the interstitial runs. Its completion belongs to the
    // dialog: should something close the dialog first, the level is not left behind its back.
    forbidTouch(true);
    DailyTasksMgr::getInstance(false)->restoreDailyRecords();
    AdsDelegate::getInstance()->showInterstitialAds(
        [this](int, const std::string&) {
            const LevelData* level = GameData::getInstance(false)->getLevelData();
            if (level && level->targetType != LEVEL_TARGET_COINS) {
                ShooterView* shooter = GameMgr::getInstance()->getShooterView();
                auto* utils = UtilsDelegate::getInstance();
                utils->logEventNameIII("finish_level", "level", level->id, "ball_finish",
                                       shooter ? shooter->getRetainCount() : 0, "passed", -1);
                for (const auto& [reason, count] : GameData::getInstance(false)->reviveCntMap)
                    utils->logEventNameIIIS("revival_level", "level", level->id, "revival_times", count,
                                            "passed", -1, "revival_reason", reason);
            }
            GameMgr::getInstance()->exitGame(nullptr);
            close();
        },
        this);
}
