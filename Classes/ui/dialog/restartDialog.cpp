#include "ui/dialog/restartDialog.h"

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
#include "ui/dialog/NextLevelDialog.h"
#include "utils/Audio.h"

restartDialog* restartDialog::create() {
    return eng::createAutoreleased<restartDialog>();
}

restartDialog::restartDialog() {
    setClassName("restartDialog");
    csbPath = "res/dialog/restart/ui/restartDialog.csb";
    setUsedPlistVec({"plist/restar"});
}

void restartDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    clearLanNodeInfo();
    lanSpriteMap["label_retry_title"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/title"));
    lanTextMap["challenge_restart_tip"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/txt"));
    lanSpriteMap["yes"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/btn_ryes/icon"));
    lanSpriteMap["no"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/btn_playon/icon"));
    onChangeLanguage(nullptr);
}

void restartDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button || decided_) return;
    if (button->getTag() == 1317) {
        close();
        return;
    }
    if (button->getTag() != 1316) {
        BaseDialog::onBtnClicked(button);
        return;
    }
    decided_ = true;
    forbidTouch(true);
    AdsDelegate::getInstance()->showInterstitialAds(
        [this](int, const std::string&) {
            GameData* data = GameData::getInstance(false);
            const LevelData* level = data->getLevelData();
            const int levelId = data->getCurLevelId();
            if (level && level->targetType == LEVEL_TARGET_COINS) {
                Audio::getInstance()->stopBackgroundMusic();
                // The abandoned attempt's daily counts go, as on every other way out of a level.
                DailyTasksMgr::getInstance(false)->restoreDailyRecords();
                UtilsDelegate::getInstance()->logEventNameIS("level_retry", "now_level", levelId, "game_type",
                                                             "challenge");
                setMaskFadeOut(false);
                close();
                GameMgr::getInstance()->startGame(true);
            } else {
                close();
                UtilsDelegate::getInstance()->logEventNameIS("level_retry", "now_level", levelId, "game_type",
                                                             "normal");
                GameMgr::getInstance()->showDialog(NextLevelDialog::create(levelId, 0, 0));
            }
        },
        this);
}
