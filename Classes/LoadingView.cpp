#include "LoadingView.h"

#include <cstdio>
#include <ctime>

#include "GameMgr.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "data/LevelDataMgr.h"
#include "data/QZUserDefault.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextBMFont.h"
#include "sdk/ConsentGate.h"
#include "sdk/UtilsDelegate.h"
#include "sdk/yinsiDialog.h"
#include "ui/base/CsbNode.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"
#include "utils/ResMgr.h"

namespace {

constexpr const char* kLogoPath = "res/game/ui/Animation/anim05_Logo.csb";
constexpr const char* kLogoLightPath = "res/game/ui/Animation/anim74_LogoLight.csb";

// The logo plays "join" once, then "wait" in a loop from its "join" event on.
void playLogo(CsbNode* logo) {
    logo->play("join", false, [logo](const std::string& event) {
        if (event == "join") logo->play("wait", true);
    });
}

}  // namespace

LoadingView* LoadingView::create() {
    return eng::createAutoreleased<LoadingView>();
}

LoadingView::LoadingView() {
    auto* store = QZUserDefault::getInstance();
    TempLoadingStartDay = store->getIntegerForKey("TempLoadingStartDay", 0);
    TempLoadingEndDay = store->getIntegerForKey("TempLoadingEndDay", 0);
    setClassName("LoadingView");
    csbPath = "res/loading/ui/LoadingView.csb";
    setUsedResInfoVec({{ResInfo::kSheet, "res/loading/plist/loading"}});
    UtilsDelegate::getInstance()->crashlyticsLog("LoadingView");
}

LoadingView::~LoadingView() {
    UtilsDelegate::getInstance()->crashlyticsLog("~LoadingView");
    if (ReleaseCallBack) ReleaseCallBack();
}

void LoadingView::setTempLoadingStartDay(int day) {
    if (day == TempLoadingStartDay) return;
    TempLoadingStartDay = day;
    QZUserDefault::getInstance()->setIntegerForKey("TempLoadingStartDay", day);
}

void LoadingView::setTempLoadingEndDay(int day) {
    if (day == TempLoadingEndDay) return;
    TempLoadingEndDay = day;
    QZUserDefault::getInstance()->setIntegerForKey("TempLoadingEndDay", day);
}

void LoadingView::onInitView() {
    BaseView::onInitView();
    if (eng::FileUtils::getInstance()->isFileExist("plist/loading.plist"))
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plist/loading.plist");
    else
        eng::log("LoadingView: missing plist/loading.plist");
    if (CsbNode* layout = getCsbNode()) {
        barNode_ = layout->getSubNode("bar_node");
        bar_ = dynamic_cast<eng::ui::LoadingBar*>(layout->getSubNode("bar_node/loading_bar"));
        percentText_ = dynamic_cast<eng::ui::TextBMFont*>(layout->getSubNode("bar_node/per"));
    }
    if (barNode_) barNode_->setVisible(false);
    if (bar_) bar_->setPercent(0.f);
    if (percentText_) percentText_->setString("0%");
    ResMgr::getInstance()->startLoadLanRes(nullptr, false);
    forbidTouch(true);
}

void LoadingView::onEnterView() {
    BaseView::onEnterView();
    if (!logo_) {
        logo_ = CsbNode::create(kLogoPath, true);
        if (logo_) {
            logo_->setPosition(0.f, 252.f);
            addChild(logo_);
            playLogo(logo_);
        }
        CsbNode* stencil = CsbNode::create(kLogoPath, true);
        eng::ClippingNode* clip = stencil ? eng::ClippingNode::create(stencil) : nullptr;
        if (clip) {
            playLogo(stencil);
            clip->setAlphaThreshold(0.95f);
            clip->setPosition(0.f, 252.f);
            addChild(clip);
            if (CsbNode* light = CsbNode::create(kLogoLightPath, true)) {
                clip->addChild(light);
                light->play(0, true);
            }
        }
    }
    if (CsbNode* layout = getCsbNode()) {
        if (eng::Node* bg = layout->getSubNode("bg")) {
            const eng::Size win = eng::Director::getInstance()->getWinSize();
            eng::Node* space = bg->getParent() ? bg->getParent() : layout;
            bg->setPosition(space->convertToNodeSpace(eng::Vec2(win.width / 2.f, win.height / 2.f)));
        }
    }
    if (barNode_) barNode_->setVisible(true);
    auto progress = [this](float percent) { updatePerState(percent); };
    if (GameData::getInstance(false)->getBestNewLevelId() < 2)
        ResMgr::getInstance()->startLoadGameRes(true, progress);
    else
        ResMgr::getInstance()->startLoadHomeRes(true, progress);
    // Every sound is decoded now, one every 0.05 s beside the loading, so that no frame of play
    // stalls on decoding a sound the first time it is heard (the goal and win jingles play in the
    // frame the last ball clears).
    ResMgr::getInstance()->preLoadAllAudios();
    if (!isScheduled(schedule_selector(LoadingView::onUpdateBar)))
        schedule(schedule_selector(LoadingView::onUpdateBar));
}

void LoadingView::onExitView() {
    ResMgr::getInstance()->clearProgressCallback();
}

void LoadingView::onUpdateBar(float) {
    progress_ += 2;
    if (progress_ > 98) {
        unschedule(schedule_selector(LoadingView::onUpdateBar));
        return;
    }
    if (bar_) bar_->setPercent(static_cast<float>(progress_));
    if (percentText_) {
        char text[16];
        std::snprintf(text, sizeof(text), "%d%%", progress_);
        percentText_->setString(text);
    }
}

void LoadingView::updatePerState(float percent) {
    if (percent != 100.f) return;
    // The bar climbs on its own to 98 % while the load runs; the load's end fills it.
    unschedule(schedule_selector(LoadingView::onUpdateBar));
    progress_ = 100;
    if (bar_) bar_->setPercent(100.f);
    if (percentText_) percentText_->setString("100%");
    // The loader reports 100 once per load; a second report must not start a second chain.
    if (chainStarted_) return;
    chainStarted_ = true;
    GameMgr::getInstance()->startLoadConfigs([](void*) { startConsentSequence(); });
}

void LoadingView::startConsentSequence() {
    eng::Director::getInstance()->setDisplayStats(
        QZUserDefault::getInstance()->getBoolForKey("debug_mode", false));
    // The remote settings, the consent form's day rule, the ads and the terms are the consent
    // gate's; it ends by entering the game.
    ConsentGate::run(
        [](std::function<void()> accepted) {
            yinsiDialog* terms = yinsiDialog::create();
            if (!terms) {
                // Nothing was accepted, so nothing is recorded: the terms are asked again next run.
                eng::log("LoadingView: the terms dialog could not be built; entering the game");
                enterFirstScreen();
                return;
            }
            terms->acceptCallback = std::move(accepted);
            GameMgr::getInstance()->showDialog(terms);
        },
        [] { authGDPRC(); });
}

void LoadingView::onCMPCheckCompleted(bool) {
    authGDPRC();
}

void LoadingView::authGDPRC() {
    enterFirstScreen();
}

void LoadingView::enterFirstScreen() {
    UtilsDelegate::getInstance()->logEventName("game_entry_lobby");
    GameData* data = GameData::getInstance(false);
    logEventCoinSource(1, data->creditedOverWaitGold, "over_wait", -1);
    data->creditedOverWaitGold = 0;
    GameMgr* mgr = GameMgr::getInstance();
    // The editor, opened during the loading screen, stays in front; F10 leaves it for the game.
    const bool editing = data->getEditMode();
    LevelData* first =
        data->getBestNewLevelId() < 2 ? LevelDataMgr::getInstance(false)->getLevelData(1, false) : nullptr;
    if (first && first->map.empty()) {
        // Level 1 without balls would never end: the new player is told and lands on the map.
        eng::log("LoadingView: level 1 cannot be built (no balls); the map is shown instead");
        showToast(getLocalString("level_cannot_load"));
        if (!editing) mgr->startLobby(false);
    } else if (first) {
        data->setLevelData(first);
        data->setMapPercentVertical(0.f);
        if (!editing) mgr->startGame(false);
    } else if (!editing) {
        mgr->startLobby(false);
    }
    if (editing) mgr->removeLoadingView();
    mgr->watchSavedState();
}

int LoadingView::getDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mday;
}
