/*
 * Keeps the game's one scene together: the manager hangs a fixed set of root nodes on it, and
 * screens, dialogs and waits come and go as children of those roots. startGame, startLobby and
 * joinEdit swap the screens, the first two optionally behind a WaitView whose callback carries the
 * flow on. Open dialogs sit in a retained stack that shares a single mask. The play views are bare
 * pointers without a hold, cleared by resetPlayViews or forgetView. Configuration is rebuilt one
 * step per scheduler tick and ends in a notification that runs the stored callback. After
 * detachFromScene the roots are null, so the manager must not be used further.
 */
#include "GameMgr.h"

#include <algorithm>

#include "GameConfig.h"
#include "LoadingView.h"
#include "WaitView.h"
#include "data/GameData.h"
#include "data/LevelConfigMgr.h"
#include "data/LevelDataMgr.h"
#include "editor/EditView.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/base/Log.h"
#include "engine/base/MissRecorder.h"
#include "engine/base/Singleton.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "feature/christmas/ChristmasMgr.h"
#include "feature/dailybonus/DailyRewardConfig.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "feature/shop/ShopConfigMgr.h"
#include "feature/shop/ShopDialog.h"
#include "feature/spin/SpinConfigMgr.h"
#include "feature/starbox/StarBoxDataMgr.h"
#include "feature/streak/StreakConfig.h"
#include "game/board/GameBoard.h"
#include "game/board/SpriteFlyMgr.h"
#include "sdk/AdsDelegate.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/BaseDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/base/TouchBind.h"
#include "ui/dialog/LangaugeDialog.h"
#include "ui/game/GameView.h"
#include "ui/game/PropConfig.h"
#include "ui/game/ShooterView.h"
#include "ui/game/SkipUI.h"
#include "ui/game/TopView.h"
#include "ui/home/HomeView.h"
#include "utils/Audio.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"
#include "utils/MultiLanguageManager.h"
#include "utils/ResMgr.h"

namespace {

eng::EventDispatcher* dispatcher() {
    return eng::Director::getInstance()->getEventDispatcher();
}

eng::NotificationCenter* noti() {
    return eng::NotificationCenter::getInstance();
}

// A listener that claims every touch and stops it there.
void addSwallowAll(eng::Node* node) {
    bind_touch_events(
        node, true, [](eng::Touch*, eng::Event*) { return true; }, nullptr, nullptr, nullptr);
}

}  // namespace

GameMgr* GameMgr::getInstance() {
    return eng::Singleton<GameMgr>::get();
}

GameHub* GameHub::get() {
    return GameMgr::getInstance();
}

void GameHub::forgetView(const void* view) {
    GameMgr::forgetView(view);
}

void GameMgr::destroyInstance() {
    GameMgr* mgr = eng::Singleton<GameMgr>::existing();
    if (!mgr) return;
    // The layers leave the scene while the manager is still the instance: a view that asks for
    // the manager as it exits finds this one, not a new one.
    mgr->detachFromScene();
    // Dropping this hold can run the destructor, which calls detachFromScene a second time; the
    // detached_ flag turns that call into a plain return.
    eng::Singleton<GameMgr>::take()->release();
}

void GameMgr::forgetView(const void* view) {
    // Asks for the existing manager only, so a view that goes after the manager does not bring a
    // new one to life.
    GameMgr* mgr = eng::Singleton<GameMgr>::existing();
    if (!mgr || !view) return;
    // Slots of different types are compared as plain addresses. The caller must therefore pass the
    // address of the object as the slot's own type; a base class at another offset would not
    // match.
    auto forget = [view](auto*& slot) {
        if (static_cast<const void*>(slot) == view) slot = nullptr;
    };
    forget(mgr->TopView_);
    forget(mgr->GameView_);
    forget(mgr->ShooterView_);
    forget(mgr->GameBoard_);
    forget(mgr->PropView_);
    forget(mgr->GameAnimUI_);
    forget(mgr->StarBoxUI_);
}

void GameMgr::holdLayer(eng::Node*& layer, eng::Node* node) {
    // The new node is retained before the old one is released, because both may be the same node.
    // With a single hold the count goes 1, 2, 1; the other order would reach 0 and destroy the
    // node before it is stored again.
    if (node) node->retain();
    if (layer) layer->release();
    layer = node;
}

GameData* GameMgr::getGameData() const {
    return GameData::getInstance(false);
}

GameMgr::GameMgr() {
    UtilsDelegate::getInstance()->crashlyticsLog("GameMgr");
    auto* director = eng::Director::getInstance();
    // An already running scene is adopted; a new one is created and run only when there is none.
    // Either way the manager takes its own hold, so scene_ stays valid until the destructor even
    // if the director moves to another scene.
    scene_ = director->getRunningScene();
    if (!scene_) {
        scene_ = eng::Scene::create();
        director->runWithScene(scene_);
    }
    scene_->retain();
    // Every manager has its own gate, also one made while an earlier manager's scene still runs.
    touchGate_ = eng::Node::create();
    touchGate_->retain();
    scene_->addChild(touchGate_, kGateZ);
    auto* gate = eng::EventListenerTouchOneByOne::create();
    // The gate lets only the first finger through: while it is down every other touch is
    // swallowed here, above everything else in the scene. Its handlers capture the manager, so
    // the gate leaves the scene before the manager goes (detachFromScene).
    gate->onTouchBegan = [this, gate](eng::Touch* touch, eng::Event*) {
        // The swallow flag belongs to the listener, not to a touch, so each handler sets it anew
        // for the touch in hand. Finger 0 goes down first: it becomes heldTouch_ and passes.
        // Finger 1 goes down next: hasHeldTouch_ is already true, so it stops here. Both are
        // claimed with true, so the gate also gets their moves and ends.
        if (hasHeldTouch_) {
            gate->setSwallowTouches(true);
        } else {
            hasHeldTouch_ = true;
            heldTouch_ = touch->getID();
            gate->setSwallowTouches(false);
        }
        return true;
    };
    gate->onTouchMoved = [this, gate](eng::Touch* touch, eng::Event*) {
        // Moves of several fingers can alternate, so the flag is worked out for every move: off
        // for the held finger, on for the others.
        gate->setSwallowTouches(!(hasHeldTouch_ && touch->getID() == heldTouch_));
    };
    gate->onTouchEnded = [this, gate](eng::Touch* touch, eng::Event*) {
        // Only the held finger's end frees the gate. If finger 1 lifts while finger 0 is down,
        // finger 0 stays the held one and the end of finger 1 is swallowed like its start.
        if (hasHeldTouch_ && touch->getID() == heldTouch_) {
            hasHeldTouch_ = false;
            heldTouch_ = -1;
            gate->setSwallowTouches(false);
        } else {
            gate->setSwallowTouches(true);
        }
    };
    // A cancelled touch must free the gate as well; otherwise hasHeldTouch_ would stay true and
    // later touches would be swallowed. The handler is copied, so this line has to follow the
    // assignment of onTouchEnded.
    gate->onTouchCancelled = gate->onTouchEnded;
    dispatcher()->addEventListenerWithSceneGraphPriority(gate, touchGate_);
    const eng::Vec2 centre = rootCentre();
    // Each root gets two holds, one from the manager and one from the scene, which detachFromScene
    // gives back separately. All roots share z 0, so nothing but the order of the calls below sets
    // them apart. The centred ones have their origin in the middle of the safe area; the other two
    // stay at the scene's corner.
    auto makeRoot = [this, &centre](bool centred) {
        eng::Node* node = eng::Node::create();
        node->retain();
        if (centred) node->setPosition(centre);
        scene_->addChild(node, 0);
        return node;
    };
    UIRootNode = makeRoot(true);
    HomeRootNode = makeRoot(true);
    GameRootNode = makeRoot(true);
    EditRootNode = makeRoot(true);
    ForbidOprateNode = makeRoot(false);
    FastSpeedNode = makeRoot(false);
    WaitRootNode = makeRoot(true);
    LoadingRootNode = makeRoot(true);
    DialogRootNode = makeRoot(true);

    ReloadConfig = false;
    StarBoxUI_ = nullptr;

    const char* names[] = {"forbid_oprate_begin", "forbid_oprate_end", "noti_email_send_fail",
                           "noti_init_config_finish", "noti_ads_init_finish"};
    eng::SEL_CallFuncO handlers[] = {
        callfuncO_selector(GameMgr::onForbidBegin), callfuncO_selector(GameMgr::onForbidEnd),
        callfuncO_selector(GameMgr::onEmailSendFail), callfuncO_selector(GameMgr::onLoadConfigFinished),
        callfuncO_selector(GameMgr::onAdsReady)};
    // Names and handlers are paired by index, so a new notification needs an entry at the same
    // place in both arrays and a higher loop bound.
    for (int i = 0; i < 5; ++i) noti()->observeAgain(this, handlers[i], names[i]);
}

GameMgr::~GameMgr() {
    // The scene is released last, since detaching still looks up children and listeners on it.
    detachFromScene();
    scene_->release();
}

void GameMgr::detachFromScene() {
    if (detached_) return;
    detached_ = true;
    // Observers go first: nodes leaving below may cause posts, and handlers such as onForbidBegin
    // use roots that are about to be cleared.
    noti()->removeAllObservers(this);
    auto* scheduler = eng::Director::getInstance()->getScheduler();
    // startLoadConfigs puts its timer on the scene running at that moment, which need not be
    // scene_, so the key is taken off both.
    scheduler->unschedule(kConfigKey, scene_);
    if (eng::Scene* running = eng::Director::getInstance()->getRunningScene())
        scheduler->unschedule(kConfigKey, running);
    configCallback_ = nullptr;
    std::vector<BaseDialog*> open;
    // The stack is emptied before the holds are dropped, so a lookup made while a dialog goes
    // finds no entry that is already released.
    open.swap(dialogs_);
    for (BaseDialog* dialog : open) dialog->release();
    // The key listener sits on the scene and asks for the manager when a key comes.
    dispatcher()->removeEventListenersForTarget(scene_);
    if (skipButton_) {
        skipButton_->removeFromParent();
        skipButton_->release();
        skipButton_ = nullptr;
    }
    if (eng::Node* blocker = scene_->getChildByName("invalid_touch_node")) blocker->removeFromParent();
    if (eng::Node* overlay = scene_->getChildByName("lading_icon")) overlay->removeFromParent();
    eng::Node* owned[] = {touchGate_,       UIRootNode,    HomeRootNode, GameRootNode,    EditRootNode,
                          ForbidOprateNode, FastSpeedNode, WaitRootNode, LoadingRootNode, DialogRootNode};
    // The manager's hold keeps each node alive through removeFromParent, so release comes last.
    // The array holds copies of the pointers; the members still point at the nodes afterwards and
    // are set to null separately below.
    for (eng::Node*& node : owned) {
        if (!node) continue;
        dispatcher()->removeEventListenersForTarget(node, true);
        node->removeFromParent();
        node->release();
    }
    touchGate_ = UIRootNode = HomeRootNode = GameRootNode = EditRootNode = nullptr;
    ForbidOprateNode = FastSpeedNode = WaitRootNode = LoadingRootNode = DialogRootNode = nullptr;
    DialogMask = nullptr;
    HomeIconNode = nullptr;
    resetPlayViews();
    PropView_ = nullptr;
    GameAnimUI_ = nullptr;
    StarBoxUI_ = nullptr;
}

// --- geometry -------------------------------------------------------------------------------

eng::Size GameMgr::getWinSize() const {
    eng::Size size = eng::Director::getInstance()->getWinSize();
    auto* utils = UtilsDelegate::getInstance();
    // Only the height shrinks: a window 1560 high with insets of 60 at the top and 40 at the
    // bottom counts as 1460. Code that needs the full window asks the director instead.
    size.height -= utils->getSafeAreaTopHeight() + utils->getSafeAreaBottomHeight();
    return size;
}

float GameMgr::getTopY() const {
    // Measured from the middle of the window, with y pointing up. For a height of 1560 and a top
    // inset of 60 the result is 780 - 60 = 720.
    return eng::Director::getInstance()->getWinSize().height * 0.5f -
           UtilsDelegate::getInstance()->getSafeAreaTopHeight();
}

float GameMgr::getButtomY() const {
    // The counterpart of getTopY, below the middle and so normally negative: a height of 1560 with
    // a bottom inset of 40 gives -780 + 40 = -740.
    return -eng::Director::getInstance()->getWinSize().height * 0.5f +
           UtilsDelegate::getInstance()->getSafeAreaBottomHeight();
}

float GameMgr::getBannerHeight() const {
    auto* director = eng::Director::getInstance();
    const float frameWidth = director->getFrameSize().width;
    // The ad service reports pixels while the layout works in design units, so the height is
    // scaled by their ratio. With a design width of 720, a frame 1080 wide and a banner of 150
    // pixels, the result is 720 / 1080 * 150 = 100. A frame without width gives 0 and avoids the
    // division.
    if (frameWidth <= 0.f) return 0.f;
    return director->getWinSize().width / frameWidth * AdsDelegate::getInstance()->getBannerHeightPixels();
}

eng::Vec2 GameMgr::rootCentre() const {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto* utils = UtilsDelegate::getInstance();
    const float top = utils->getSafeAreaTopHeight(), bottom = utils->getSafeAreaBottomHeight();
    // The middle of the area between the insets, in scene coordinates. With a height of 1560, a
    // top inset of 60 and a bottom inset of 40, y is 1460 / 2 + 40 = 770. Equal insets give the
    // plain middle of the window.
    return eng::Vec2(win.width / 2.f, (win.height - top - bottom) / 2.f + bottom);
}

// --- touch blocking ---------------------------------------------------------------------------

void GameMgr::onForbidBegin(eng::Ref*) {
    // Old listeners are dropped first, so repeated begins leave a single one. The block does not
    // count its callers: one end lifts it, however many begins came before.
    dispatcher()->removeEventListenersForTarget(ForbidOprateNode);
    addSwallowAll(ForbidOprateNode);
}

void GameMgr::onForbidEnd(eng::Ref*) {
    dispatcher()->removeEventListenersForTarget(ForbidOprateNode);
}

void GameMgr::forbidTouch(bool block) {
    // The named child is itself the state of the block, so repeated calls with the same value
    // change nothing. This block is separate from the one on ForbidOprateNode, and lifting either
    // leaves the other in place.
    eng::Node* blocker = scene_->getChildByName("invalid_touch_node");
    if (block) {
        if (blocker) return;
        blocker = eng::Node::create();
        blocker->setName("invalid_touch_node");
        scene_->addChild(blocker, kGateZ);
        addSwallowAll(blocker);
    } else if (blocker) {
        blocker->removeFromParent();
    }
}

void GameMgr::onEmailSendFail(eng::Ref*) {
    showToast(getLocalString("systip_mailfail"));
}

// --- dialog stack -----------------------------------------------------------------------------

void GameMgr::showDialog(BaseDialog* dialog) {
    if (!dialog) return;
    // One dialog per class name: a second one is turned away before it gets a parent or a hold
    // here. This also keeps the lookup by name in getDialog unambiguous.
    if (existDialog(dialog->getClassName())) return;
    noti()->postNotification("map_stop_scroll");
    // The first dialog brings the mask; later ones reuse it and can only darken it. Over a mask of
    // opacity 150, a dialog asking for 180 raises it, while one asking for 100 leaves it alone.
    if (dialogs_.empty()) {
        addDialogMask(dialog->getMaskOpacity());
    } else if (DialogMask && dialog->getMaskOpacity() > DialogMask->getOpacity()) {
        DialogMask->setOpacity(static_cast<uint8_t>(dialog->getMaskOpacity() & 0xFF));
    }
    DialogRootNode->addChild(dialog, 0);
    // This is the stack's own hold, next to that of DialogRootNode. It is given back by
    // closeDialog, clearDialogRoot or detachFromScene, so a dialog that leaves its parent early
    // does not leave a dead pointer in dialogs_.
    dialog->retain();
    dialogs_.push_back(dialog);
    renumberDialogs();
    // One line a dialog, so that a scripted run shows which screens followed each other.
    eng::log("GameMgr: %s opened at frame %llu", dialog->getClassName().c_str(),
             static_cast<unsigned long long>(eng::Director::getInstance()->getTotalFrames()));
}

void GameMgr::renumberDialogs() {
    const int n = static_cast<int>(dialogs_.size());
    // The newest dialog gets z 0 and each older one 10 less: three dialogs get -20, -10 and 0. The
    // mask sits at -1, so it covers all but the top dialog. That is why the numbers are renewed
    // after every opening and closing.
    for (int i = 0; i < n; ++i) {
        BaseDialog* dialog = dialogs_[i];
        // A dialog can still be on the stack after it has left the root; reordering applies only
        // to actual children.
        if (dialog->getParent() == DialogRootNode) DialogRootNode->reorderChild(dialog, -10 * (n - 1 - i));
    }
}

void GameMgr::addDialogMask(int opacity) {
    if (DialogMask) return;
    eng::Sprite* mask = eng::Sprite::createWithSpriteFrameName("res/common/img/black.png");
    if (!mask) {
        eng::log("GameMgr: no frame res/common/img/black.png; the dialog mask is an empty sprite");
        mask = eng::Sprite::create();
    }
    mask->setContentSize(getWinSize());
    mask->setScaleX(96.f);
    mask->setScaleY(156.f);
    mask->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    mask->setOpacity(0);
    DialogRootNode->addChild(mask, -1);
    // Only the low 8 bits are kept, so opacities must lie between 0 and 255; 256 would come out as
    // 0.
    mask->runAction(eng::FadeTo::create(0.1f, static_cast<uint8_t>(opacity & 0xFF)));
    // Beyond darkening, the mask catches touches meant for the screen or the dialogs beneath it.
    addSwallowAll(mask);
    DialogMask = mask;
}

void GameMgr::removeDialogMask(bool visible) {
    if (!DialogMask) return;
    eng::Node* mask = DialogMask;
    // The pointer is cleared before the fade, so a dialog opened during that quarter of a second
    // gets a mask of its own instead of one about to vanish. With visible false the mask
    // disappears at once, but the actions still remove the node.
    DialogMask = nullptr;
    mask->setVisible(visible);
    mask->stopAllActions();
    mask->runAction(eng::Sequence::create(eng::FadeOut::create(0.25f), eng::RemoveSelf::create(), nullptr));
}

void GameMgr::closeDialog(BaseDialog* dialog, std::function<void()> callback) {
    if (!dialog || dialogs_.empty()) return;
    auto it = std::find(dialogs_.begin(), dialogs_.end(), dialog);
    if (it != dialogs_.end()) {
        // The callback is only stored in the dialog, replacing what was there; it is not called in
        // this method. An empty one leaves the dialog's earlier callback in place.
        if (callback) dialog->removeCallback = std::move(callback);
        // The size is checked before the erase, so 1 means that this is the last dialog and
        // nothing is left to mask.
        if (dialogs_.size() == 1) removeDialogMask(dialog->getMaskFadeOut());
        // Erased before the post, so that handlers asking existDialog already find it gone.
        dialogs_.erase(it);
        // The stack's hold ends after the post, so the dialog outlives its own removal handler.
        noti()->postNotification("noti_view_remove_view", dialog);
        dialog->release();
        renumberDialogs();
    }
    // Runs also when the given dialog was not on the stack: whichever dialog is on top is made
    // visible.
    if (!dialogs_.empty()) dialogs_.back()->setVisible(true);
}

void GameMgr::closeDialog(const std::string& className, std::function<void()> callback) {
    BaseDialog* dialog = getDialog(className);
    // With no dialog of that class open, the callback is dropped without being called.
    if (dialog) closeDialog(dialog, std::move(callback));
}

BaseDialog* GameMgr::getDialog(const std::string& className) const {
    for (BaseDialog* dialog : dialogs_)
        if (dialog->getClassName() == className) return dialog;
    return nullptr;
}

bool GameMgr::existDialog(const std::string& className) const {
    return getDialog(className) != nullptr;
}

bool GameMgr::existDialog(BaseDialog* dialog) const {
    // Compares addresses and does not read through the pointer, so no valid object is needed to
    // ask.
    return std::find(dialogs_.begin(), dialogs_.end(), dialog) != dialogs_.end();
}

void GameMgr::clearDialogRoot() {
    std::vector<BaseDialog*> open;
    // Clears everything at once, without the closing post or the fade of closeDialog. The mask is
    // a child of the root and goes with it, so its pointer is cleared first. The stack's holds are
    // dropped last, which keeps the dialogs alive while the root lets go of them.
    open.swap(dialogs_);
    DialogMask = nullptr;
    DialogRootNode->removeAllChildren();
    for (BaseDialog* dialog : open) dialog->release();
}

void GameMgr::closeAllDialogs() {
    clearDialogRoot();
}

void GameMgr::showShopDialog() {
    showDialog(ShopDialog::create());
}

// --- screens ----------------------------------------------------------------------------------

void GameMgr::resetPlayViews() {
    // Only forgets the pointers; nothing is released, because the manager takes no hold on these
    // views.
    TopView_ = nullptr;
    GameView_ = nullptr;
    ShooterView_ = nullptr;
    GameBoard_ = nullptr;
}

void GameMgr::startGame(bool withWait) {
    noti()->postNotification("game_start_game");
    GameData::getInstance(false)->setGameMode(true);
    Audio::getInstance()->stopBackgroundMusic();
    Audio::getInstance()->setMusicVolume(1.f);
    UtilsDelegate::getInstance()->clearLogFile();
    // Blocks touches on ForbidOprateNode through onForbidBegin. This method does not lift the
    // block: it lasts until "forbid_oprate_end" is posted.
    noti()->postNotification("forbid_oprate_begin");
    // The old play screen goes and its pointers are cleared before initData, so the reset data is
    // not met by forwarding calls to a view of the last level.
    GameRootNode->removeAllChildren();
    resetPlayViews();
    GameData::getInstance(false)->initData();
    GameRootNode->removeAllChildren();
    HomeRootNode->removeAllChildren();
    if (withWait) {
        WaitView* wait = WaitView::create();
        if (wait) {
            // The callback looks the manager up when it runs instead of capturing this, so it
            // holds no pointer to a manager that may have been replaced during the wait. Once the
            // wait is set up the method returns, and onGameResLoaded continues from here; without
            // a wait view it is called directly.
            wait->loadGameRes([] { GameMgr::getInstance()->onGameResLoaded(); });
            WaitRootNode->addChild(wait);
            return;
        }
    }
    onGameResLoaded();
}

void GameMgr::releaseWaitRes() {
    // The short delay moves the deletion out of the current call, which may be the wait view's own
    // callback. The action runs on the scene, so it does not depend on the wait view staying.
    scene_->runAction(
        eng::Sequence::create(eng::DelayTime::create(0.01f), eng::CallFunc::create([] {
                                  char path[64];
                                  for (int i = 1; i <= 4; ++i) {
                                      std::snprintf(path, sizeof(path), "res/wait/img/insert_%d.png", i);
                                      ResMgr::getInstance()->delImageRes(path);
                                  }
                                  ResMgr::getInstance()->delImageRes("res/wait/img/insert_bg.jpg");
                              }),
                              nullptr));
}

void GameMgr::onGameResLoaded() {
    releaseWaitRes();
    GameView* view = GameView::create();
    if (!view) return;
    GameView_ = view;
    GameRootNode->addChild(view);
    eng::log("GameMgr: play screen of level %d at frame %llu", GameData::getInstance(false)->getCurLevelId(),
             static_cast<unsigned long long>(eng::Director::getInstance()->getTotalFrames()));
    // The board slides into place a moment after the play screen is up.
    if (GameBoard* board = GameBoard_)
        board->runAction(eng::Sequence::create(eng::DelayTime::create(0.6f), eng::CallFunc::create([board]() {
                                                   // The bare board pointer is good here because the
                                                   // action runs on the board itself and does not
                                                   // outlive it.
                                                   board->playGameBroadLoadAnim();
                                               })));
}

void GameMgr::exitGame(eng::Ref*) {
    GameData* data = GameData::getInstance(false);
    data->setGameMode(false);
    Audio::getInstance()->setMusicVolume(1.f);
    Audio::getInstance()->stopBackgroundMusic();
    GameRootNode->removeAllChildren();
    // The level reported is the one before the newest: a best new level of 12 is logged as 11.
    const int level = data->getBestNewLevelId() - 1;
    UtilsDelegate::getInstance()->logEventNameII("game_back_lobby", "now_level", level, "value", level);
    startLobby(true);
}

void GameMgr::startLobby(bool withWait) {
    GameRootNode->removeAllChildren();
    HomeRootNode->removeAllChildren();
    // Captures nothing and finds the manager when called, so it can be copied into the wait and
    // configuration callbacks, which run later.
    auto addHome = [] {
        GameMgr* mgr = GameMgr::getInstance();
        HomeView* home = HomeView::create();
        if (home) mgr->HomeRootNode->addChild(home);
        eng::log("GameMgr: home screen at frame %llu",
                 static_cast<unsigned long long>(eng::Director::getInstance()->getTotalFrames()));
    };
    if (!withWait) {
        addHome();
        return;
    }
    WaitView* wait = WaitView::create();
    if (!wait) {
        addHome();
        return;
    }
    wait->loadHomeRes([addHome] {
        GameMgr* mgr = GameMgr::getInstance();
        // The flag is cleared before the chain starts, so one request causes one reload. The home
        // screen is then added only when the chain has finished, so it is built from the fresh
        // configuration.
        if (mgr->ReloadConfig) {
            mgr->ReloadConfig = false;
            mgr->startLoadConfigs([addHome](void*) { addHome(); });
        } else {
            addHome();
        }
        // Does not wait for the chain, which takes several ticks: the wait pictures may go while
        // the configuration is still being rebuilt.
        mgr->releaseWaitRes();
    });
    WaitRootNode->addChild(wait);
}

void GameMgr::joinGame(eng::Ref*) {
    Audio::getInstance()->setMusicCanPlay(true);
    GameData* data = GameData::getInstance(false);
    data->setGameMode(true);
    forbidTouch(false);
    clearDialogRoot();
    EditRootNode->setVisible(false);
    // Brings back the frame that joinEdit stored. The existing GameConfig keeps the fit it
    // computed at creation, so adpativeScreen applies that resolution again in place of the
    // editor's 1920x1080.
    const eng::Size frame = data->getFrameSize();
    eng::Director::getInstance()->setFrameSize(frame.width, frame.height);
    GameConfig::setDesignDeviceSize(data->getDesignDeviceSize());
    GameConfig::adpativeScreen();
    // Read before the flag is cleared, as the choice to load the play resources further down
    // depends on it.
    const bool fromEditor = data->getEditMode();
    data->setEditMode(false);
    // Left during the loading screen: the loading goes on and enters the game itself.
    if (!LoadingRootNode->getChildren().empty()) {
        LoadingRootNode->setVisible(true);
        return;
    }
    // No level was chosen this run (the editor was opened at the loading screen): the map.
    if (!data->getLevelData()) {
        data->setGameMode(false);
        startLobby(false);
        return;
    }
    // The editor may have been opened on the map, whose visit dropped the play resources, or in a
    // level of another goal (the spirit's sheet comes only with a nyan level): the trial has its own.
    if (fromEditor) ResMgr::getInstance()->loadGameResNow();
    startGame(false);
}

void GameMgr::joinEdit(eng::Ref*) {
    GameRootNode->removeAllChildren();
    HomeRootNode->removeAllChildren();
    // Both touch blocks are lifted, since a level may have been starting and its block would
    // otherwise stay on over the editor.
    noti()->postNotification("forbid_oprate_end");
    forbidTouch(false);
    GameData* data = GameData::getInstance(false);
    data->setGameMode(false);
    EditRootNode->setVisible(true);
    // The loading screen, when F10 comes during it, goes on behind the editor.
    LoadingRootNode->setVisible(false);
    clearDialogRoot();
    GameRootNode->removeAllChildren();
    resetPlayViews();
    auto* director = eng::Director::getInstance();
    // The game's own frame comes back when the editor is left (a trial or F10).
    if (!data->getEditMode()) data->setFrameSize(director->getFrameSize());
    director->setFrameSize(1280.f, 720.f);
    director->setDesignResolutionSize(1920.f, 1080.f, eng::ResolutionPolicy::NO_BORDER);
    data->setEditMode(true);
    // The root was created at the middle of the game's safe area; the editor lays itself out from
    // the corner.
    EditRootNode->setPosition(0.f, 0.f);
    // joinGame only hides the editor's root, so a later visit finds the same view by name and goes
    // on with it.
    if (!EditRootNode->getChildByName("editView")) {
        EditView* edit = EditView::create();
        if (edit) {
            edit->setName("editView");
            EditRootNode->addChild(edit);
        }
    }
}

void GameMgr::showLoadingView() {
    GameRootNode->removeAllChildren();
    HomeRootNode->removeAllChildren();
    clearDialogRoot();
    LoadingRootNode->removeAllChildren();
    LoadingView* view = LoadingView::create();
    // Installed before the check of the view, so the keys work even when no loading view could be
    // made.
    initKeyListener();
    if (!view) return;
    LoadingRootNode->addChild(view);
    view->setReleaseCallBack([] {
        delay_func([] { ResMgr::getInstance()->delPlistRes("res/loading/plist/loading"); }, 0.01f, nullptr);
    });
}

void GameMgr::watchSavedState() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    auto tell = [] {
        eng::log("GameMgr: the saved state cannot be written; the player is told");
        showToast(getLocalString("progress_not_saved_tip"));
    };
    // The listener reports failures from now on; the check after it covers a store that had
    // already stopped saving. A set-aside file is mentioned only when saving works, so this check
    // shows at most one message.
    store->setNotSavingListener(tell);
    if (!store->isSaving()) {
        tell();
    } else if (!store->getMovedAsidePath().empty()) {
        eng::log("GameMgr: the saved state could not be read and was set aside; the player is told");
        showToast(getLocalString("progress_moved_aside_tip"));
    }
}

void GameMgr::removeLoadingView() {
    LoadingRootNode->removeAllChildren();
}

void GameMgr::restartGame(eng::Ref*) {
    startGame(false);
}

void GameMgr::clearData() {
    // The board class is the play screen's; the board is a node of the game root.
    GameBoard_ = nullptr;
}

void GameMgr::clearGameView() {
    GameRootNode->removeAllChildren();
    resetPlayViews();
}

void GameMgr::showHomeView(bool show) {
    // Visibility belongs to the root, so it applies to whatever home view is under it. A missing
    // view is created even when show is false, which prepares it hidden.
    HomeRootNode->setVisible(show);
    if (!HomeRootNode->getChildByName("homeView")) {
        HomeView* home = HomeView::create();
        if (home) {
            home->setName("homeView");
            HomeRootNode->addChild(home);
        }
    }
    if (show) Audio::getInstance()->playMusic({"audio/b_Home2"}, true);
}

void GameMgr::initKeyListener() {
    // A repeated call would otherwise add a second listener, and one F10 would enter the editor
    // and leave it again. This removes whatever else listens on the scene node itself.
    dispatcher()->removeEventListenersForTarget(scene_);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [](eng::EventKeyboard::KeyCode, eng::Event*) {};
    keys->onKeyReleased = [](eng::EventKeyboard::KeyCode code, eng::Event*) {
        GameMgr* mgr = GameMgr::getInstance();
        GameData* data = GameData::getInstance(false);
        switch (code) {
            case eng::EventKeyboard::KeyCode::KEY_F2:
                data->setShowBallPos(!data->getShowBallPos());
                break;
            case eng::EventKeyboard::KeyCode::KEY_F3:
                noti()->postNotification("tool_one_key_pass");
                break;
            case eng::EventKeyboard::KeyCode::KEY_F4:
                mgr->showDialog(LangaugeDialog::create());
                break;
            case eng::EventKeyboard::KeyCode::KEY_F10:
                // The same key goes both ways, with the stored edit mode deciding the direction.
                if (data->getEditMode())
                    mgr->joinGame(nullptr);
                else
                    mgr->joinEdit(nullptr);
                break;
            default:
                break;
        }
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, scene_);
}

// --- overlays ---------------------------------------------------------------------------------

namespace {
// A wait's cancel button comes up late and fades in, so a quick answer never shows it and a tap
// meant for the screen below does not cancel the wait.
void revealCancelLater(eng::ui::Widget* cancel) {
    // The button stays disabled through the fade as well, so it takes taps only after
    // kLoadingCloseDelay plus 0.25 seconds. The actions run on the button, so removing the overlay
    // earlier ends them with it and the captured pointer is not used.
    cancel->setTouchEnabled(false);
    cancel->setVisible(false);
    cancel->setOpacity(0);
    cancel->runAction(eng::Sequence::create(
        eng::DelayTime::create(GameMgr::kLoadingCloseDelay), eng::Show::create(), eng::FadeIn::create(0.25f),
        eng::CallFunc::create([cancel] { cancel->setTouchEnabled(true); }), nullptr));
}

constexpr float kCancelLabelX = 120.f, kCancelLabelY = 45.f;  // the middle of the button's face

// A wait's cancel button says "Cancel" in the player's language, with the language picture the
// booster bar's Cancel uses, on the plain red button.
void labelCancel(eng::ui::Widget* cancel) {
    // A label already in the layout is reused under its name. The cast of a missing child gives
    // null, so "no child" and "a child of another type" both lead to a new sprite.
    auto* label = dynamic_cast<eng::Sprite*>(cancel->getChildByName("sig"));
    if (!label) {
        label = eng::Sprite::create();
        if (!label) return;
        label->setName("sig");
        label->setPosition(kCancelLabelX, kCancelLabelY);
        cancel->addChild(label);
    }
    // The player's language, else English, as every language picture falls back.
    const std::string lang = MultiLanguageManager::getInstance()->getCurLanguageString();
    eng::SpriteFrame* frame = get_sprite_frame("res/common/img/lan/%s/label_btn_cancel.png", lang.c_str());
    if (!frame)
        frame = get_sprite_frame("res/common/img/lan/%s/label_btn_cancel.png",
                                 MultiLanguageManager::toString(0).c_str());
    if (frame)
        label->setSpriteFrame(frame);
    else
        eng::MissRecorder::getInstance()->report(eng::MissRecorder::Kind::Frame,
                                                 "res/common/img/lan/" + lang + "/label_btn_cancel.png",
                                                 "GameMgr");
}
}  // namespace

void GameMgr::showLoading(bool show, const std::string& text, std::function<void()> onClose) {
    // showLoading2 uses the same node name, so there is at most one overlay from the two methods,
    // and hiding through either removes it. A show while one is up is ignored entirely, including
    // its text and its callback.
    eng::Node* overlay = scene_->getChildByName("lading_icon");
    if (!overlay && show) {
        CsbNode* layout = CsbNode::create("res/common/ui/loadingView.csb", true);
        if (!layout) return;
        layout->play(0, true);
        const eng::Size win = getWinSize();
        layout->setPosition(win.width / 2.f, win.height / 2.f);
        layout->setName("lading_icon");
        scene_->addChild(layout, kTopZ);
        if (!text.empty()) {
            if (eng::Node* bg = layout->getSubNode("bg")) bg->setOpacity(128);
            const float winH = eng::Director::getInstance()->getWinSize().height;
            // Offsets below the overlay's middle, chosen by exact window height: 1560 gives -466,
            // 1440 gives -430, and every other height, 1500 for instance, gives -390.
            const float y = winH == 1560.f ? -466.f : winH == 1440.f ? -430.f : -390.f;
            eng::Scale9Sprite* bubble = eng::Scale9Sprite::createWithSpriteFrameName(
                "res/common/img/tips_bg.png", eng::Rect(20, 20, 20, 20));
            eng::Label* label = eng::Label::createWithSystemFont(text, "", 22.f);
            if (label) {
                label->setTextColor(eng::Color4B(0, 0, 0, 255));
                label->setHorizontalAlignment(eng::TextHAlignment::CENTER);
                label->setVerticalAlignment(eng::TextVAlignment::CENTER);
                // Wrapping has to come before the bubble is sized, as it changes the label's
                // measure. The bubble then adds 60 to the width and 30 to the height: a label of
                // 200x26 gets one of 260x56.
                if (label->getContentSize().width > 480.f) label->setDimensions(480.f, 0.f);
                label->setPosition(0.f, y);
            }
            if (bubble) {
                bubble->setPosition(0.f, y);
                bubble->setOpacity(230);
                if (label) {
                    const eng::Size size = label->getContentSize();
                    bubble->setContentSize(eng::Size(size.width + 60.f, size.height + 30.f));
                }
                layout->addChild(bubble);
            }
            if (label) layout->addChild(label);
        }
        if (onClose) {
            eng::ui::Button* cancel = eng::ui::Button::create("res/common/img/btn_cancel.png", "", "",
                                                              eng::ui::Widget::TextureResType::PLIST);
            if (cancel) {
                cancel->setName("btnCancel");
                cancel->setPosition(eng::Vec2(0.f, -490.f));
                labelCancel(cancel);
                revealCancelLater(cancel);
                cancel->addClickEventListener([this, onClose](eng::Ref*) {
                    // The overlay goes before the callback runs; an overlay requested by the
                    // callback would otherwise be ignored because the old one is still there.
                    showLoading(false, "");
                    onClose();
                });
                layout->addChild(cancel, 1);
            }
        }
    } else if (overlay && !show) {
        overlay->removeFromParent();
    }
}

void GameMgr::showLoading2(bool show, std::function<void()> cancelCallback) {
    eng::Node* overlay = scene_->getChildByName("lading_icon");
    if (!overlay && show) {
        CsbNode* layout = CsbNode::create("res/common/ui/loadingView2.csb", true);
        if (!layout) return;
        layout->play(0, true);
        const eng::Size win = getWinSize();
        layout->setPosition(win.width / 2.f, win.height / 2.f);
        layout->setName("lading_icon");
        scene_->addChild(layout, kTopZ);
        if (eng::Node* bg = layout->getSubNode("bg")) bg->setOpacity(200);
        if (auto* tip = dynamic_cast<eng::ui::Text*>(layout->getSubNode("tip")))
            tip->setString(getLocalString("tip_connecting"));
        if (auto* cancel = dynamic_cast<eng::ui::Widget*>(layout->getSubNode("btnCancel"))) {
            labelCancel(cancel);
            revealCancelLater(cancel);
        }
        // Unlike the cancel button of showLoading, this click does not hide the overlay; the
        // callback or its owner has to call with show false. The widget is not examined, so any
        // click the layout reports counts as a cancel.
        layout->clickCallback = [cancelCallback](eng::ui::Widget*) {
            if (cancelCallback) cancelCallback();
        };
    } else if (overlay && !show) {
        overlay->removeFromParent();
    }
}

void GameMgr::showSkipBtn(bool show) {
    // true shows the button (once), false removes it: a repeated show leaves one button.
    if (show) {
        if (skipButton_) return;
        SkipUI* skip = SkipUI::create();
        if (!skip) return;
        skip->setPosition(eng::Director::getInstance()->getWinSize().width * 0.5f, -75.f);
        scene_->addChild(skip, kTopZ);
        skipButton_ = skip;
        // Own hold, so the pointer stays valid for the removal below even if the button has left
        // the scene in another way.
        skip->retain();
    } else if (skipButton_) {
        skipButton_->removeFromParent();
        skipButton_->release();
        skipButton_ = nullptr;
    }
}

void GameMgr::playAddGoldAnim(eng::Node* parent, int amount, const eng::Vec2& position) {
    if (!parent) return;
    CsbNode* coin = CsbNode::create("res/game/ui/Animation/anim92_Coin.csb", true);
    if (!coin) return;
    coin->setPosition(position);
    parent->addChild(coin);
    // The position is given in the parent's coordinates, so the coin is first placed there and
    // then moved to the dialog root. Open dialogs reach at most z 0 in that root, so 100 puts the
    // coin above them.
    changeParentNode(coin, DialogRootNode, 100);
    if (auto* score = dynamic_cast<eng::ui::Text*>(coin->getSubNode("root/score"))) {
        char text[32];
        // The plus sign is fixed text: 50 becomes "+50". Amounts are expected not to be negative,
        // as -5 would read "+-5".
        std::snprintf(text, sizeof(text), "+%d", amount);
        score->setString(text);
        if (eng::Label* label = score->getLabelRenderer()) label->setAdditionalKerning(-5.f);
    }
    coin->play(0, false, [coin](const std::string& event) {
        if (event == "finish") coin->removeFromParent();
    });
}

void GameMgr::load_ads(int levelId) {
    auto* ads = AdsDelegate::getInstance();
    if (!ads->hasInitAds()) {
        // Kept until the service has started (onAdsReady): the first home visit's rewarded ad.
        adsWanted_ = true;
        // Several early requests merge into one with the highest level: 2, then 7, then 5 leaves
        // 7.
        adsWantedLevel_ = std::max(adsWantedLevel_, levelId);
        return;
    }
    auto* utils = UtilsDelegate::getInstance();
    if (!bannerLoaded_) {
        int value = utils->getRemoteInteger("AD_banner_showlevel");
        eng::logDebug("GameMgr::load_ads.AD_banner_showlevel = %d", value);
        // Zero counts as no setting and becomes 3. The comparison below is strict, so level 3
        // loads no banner and level 4 is the first that does.
        if (value == 0) value = 3;
        if (levelId > value) {
            // Set together with the request, so the banner is asked for once per manager, whatever
            // the outcome. The full-screen ad below follows the same pattern with its own setting
            // and flag.
            bannerLoaded_ = true;
            ads->loadBannerAds();
        }
    }
    if (!interstitialLoaded_) {
        int value = utils->getRemoteInteger("AD_fullscreen_showlevel");
        eng::logDebug("GameMgr::load_ads.AD_fullscreen_showlevel = %d", value);
        if (value == 0) value = 3;
        if (levelId > value) {
            interstitialLoaded_ = true;
            ads->loadInterstitialAds();
        }
    }
    // Outside the level limits and without a flag: once the service has started, every call asks
    // for rewarded ads.
    ads->loadRewardAds();
}

void GameMgr::onAdsReady(eng::Ref*) {
    if (!adsWanted_) return;
    // The request is taken out before load_ads runs, because load_ads stores it again if the
    // service still reports that it has not started.
    adsWanted_ = false;
    const int level = adsWantedLevel_;
    adsWantedLevel_ = 0;
    load_ads(level);
}

// --- forwarding -------------------------------------------------------------------------------

void GameMgr::updateLaserLineRedian(float angle) {
    if (GameBoard_) GameBoard_->updateLaserLineRedian(angle);
}

void GameMgr::updateLaserLineLength(float length) {
    if (ShooterView_) ShooterView_->updateLaserLineLength(length - 5.f);
}

BaseBall* GameMgr::getShooterBall() const {
    return ShooterView_ ? ShooterView_->getShooterBall() : nullptr;
}

void GameMgr::addScore(int points) {
    if (TopView_) TopView_->addScore(points);
}

void GameMgr::updateRetain(int count) {
    // The count is kept even without a top view, so it is not lost while no play screen is up.
    RetainTaskBall = count;
    if (TopView_) TopView_->updateRetain(count);
}

void GameMgr::showTopView() {
    if (TopView_) TopView_->show();
}

void GameMgr::hideTopView() {
    if (TopView_) TopView_->hide();
}

int GameMgr::getCurScore() const {
    // Without a play screen the score reads 0, which a caller cannot tell apart from a real score
    // of 0.
    return TopView_ ? TopView_->getCurScore() : 0;
}

// --- configuration chain ----------------------------------------------------------------------

void GameMgr::startLoadConfigs(std::function<void(void*)> callback) {
    // A call during a running chain replaces the earlier callback, which is then not called; the
    // chain goes on from its current step instead of starting over.
    configCallback_ = std::move(callback);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) scene = scene_;
    auto* scheduler = eng::Director::getInstance()->getScheduler();
    if (scheduler->isScheduled(kConfigKey, scene)) return;  // already running: it ends with this callback
    scheduler->schedule([](float dt) { GameMgr::getInstance()->updateWaitTime(dt); }, scene, 1.f / 60.f,
                        eng::kRepeatForever, 0.f, false, kConfigKey);
}

void GameMgr::updateWaitTime(float) {
    // The counter moves on before the step runs, since the last step sets it back to 0. Counting
    // afterwards would leave it at 1, and the next chain would skip the rebuild of GameData.
    const int step = configStep_;
    ++configStep_;
    runConfigStep(step);
}

void GameMgr::runConfigStep(int step) {
    switch (step) {
        case 0: {
            // The editor may have been opened (F10) during the loading screen: the rebuilt state
            // stays in it, with the game's own frame to come back to.
            const GameData* was = GameData::existingInstance();
            // Edit mode and frame are copied out here, because getInstance(true) asks for a
            // rebuilt GameData and the old object must not be read after it.
            const bool editing = was && was->getEditMode();
            const eng::Size gameFrame = was ? was->getFrameSize() : eng::Size();
            GameData* data = GameData::getInstance(true);
            if (editing) {
                data->setEditMode(true);
                data->setGameMode(false);
                data->setFrameSize(gameFrame);
            }
            break;
        }
        case 1:
            LevelConfigMgr::getInstance(true)->init(nullptr);
            break;
        case 2:
            StarBoxDataMgr::getInstance(true)->init(nullptr);
            break;
        case 3:
            LevelDataMgr::getInstance(true)->init();
            break;
        case 4:
            ChallengeConfigMgr::getInstance(true)->init(nullptr);
            break;
        case 5:
            ChristmasMgr::getInstance(true)->loadLocalConfigs(nullptr);
            break;
        case 6:
            DailyRewardConfig::getInstance(true)->load(nullptr);
            break;
        case 7:
            DailyTasksMgr::getInstance(true)->loadLocalConfigs(nullptr);
            break;
        case 8:
            PropConfig::getInstance(true)->loadConfig(nullptr);
            break;
        case 9:
            ShopConfigMgr::getInstance(true)->init(nullptr);
            break;
        case 10:
            SpinConfigMgr::getInstance(true)->init(nullptr);
            break;
        case 11:
            SpriteFlyMgr::getInstance(true)->init(nullptr);
            break;
        default: {
            // Step 12, reached on the thirteenth tick, closes the chain. The running scene may
            // have changed since the start, so the timer is taken off both that scene and scene_;
            // one left behind would begin the chain again from step 0.
            StreakConfig::getIntance(true);
            eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
            auto* scheduler = eng::Director::getInstance()->getScheduler();
            scheduler->unschedule(kConfigKey, scene);
            if (scene != scene_) scheduler->unschedule(kConfigKey, scene_);
            // Timer and counter are reset before the post, so a callback that calls
            // startLoadConfigs gets a complete new chain from step 0.
            configStep_ = 0;
            noti()->postNotification("noti_init_config_finish");
            break;
        }
    }
}

void GameMgr::onLoadConfigFinished(eng::Ref*) {
    if (!configCallback_) return;
    // The callback is moved to a local and the member emptied before the call, so it runs once and
    // may itself store a new one. The explicit null is needed because a moved-from std::function
    // is not guaranteed to be empty.
    auto callback = std::move(configCallback_);
    configCallback_ = nullptr;
    callback(this);
}
