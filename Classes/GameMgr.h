#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"
#include "engine/scene/Node.h"
#include "ui/base/GameHub.h"

namespace eng {
class Node;
class Scene;
class Touch;
}  // namespace eng

class BaseBall;
class BaseDialog;
class GameAnimUI;
class GameBoard;
class GameData;
class GameView;
class PropView;
class ShooterView;
class StarBoxUI;
class TopView;

// The hub of the game: owns the one scene and its layers, the dialog stack with its one dark
// mask, the touch gate and the touch blocks, switches between the home screen, a level and the
// level editor, shows the busy overlays, runs the configuration chain at start-up, and passes
// calls between the views of the play screen, which register themselves here.
class GameMgr : public eng::Ref, public GameHub {
public:
    static GameMgr* getInstance();
    // Tests: the manager takes its gate, layers and listeners out of the scene and forgets its
    // observers; the next getInstance builds a new one.
    static void destroyInstance();
    // A registered view (or node) being destroyed: every slot that holds it reads null from now
    // on. BaseView calls this (through GameHub) from its destructor; a registered class that is not
    // a BaseView calls it from its own. Safe when no manager exists.
    static void forgetView(const void* view);

    // --- registered views and layers -------------------------------------------------------
    int getRetainTaskBall() const override { return RetainTaskBall; }
    void setRetainTaskBall(int v) override { RetainTaskBall = v; }
    virtual int getRetainShooterBall() const { return RetainShooterBall; }
    virtual void setRetainShooterBall(int v) { RetainShooterBall = v; }
    TopView* getTopView() const override { return TopView_; }
    void setTopView(TopView* v) override { TopView_ = v; }
    virtual GameView* getGameView() const { return GameView_; }
    virtual void setGameView(GameView* v) { GameView_ = v; }
    ShooterView* getShooterView() const override { return ShooterView_; }
    void setShooterView(ShooterView* v) override { ShooterView_ = v; }
    GameBoard* getGameBoard() const override { return GameBoard_; }
    void setGameBoard(GameBoard* v) override { GameBoard_ = v; }
    // The saved state is always the current instance (the configuration chain rebuilds it).
    virtual GameData* getGameData() const;
    virtual void setGameData(GameData*) {}
    PropView* getPropView() const override { return PropView_; }
    void setPropView(PropView* v) override { PropView_ = v; }
    GameAnimUI* getGameAnimUI() const override { return GameAnimUI_; }
    void setGameAnimUI(GameAnimUI* v) override { GameAnimUI_ = v; }
    virtual eng::Node* getLoadingRootNode() const { return LoadingRootNode; }
    virtual void setLoadingRootNode(eng::Node* v) { holdLayer(LoadingRootNode, v); }
    eng::Node* getHomeRootNode() const override { return HomeRootNode; }
    virtual void setHomeRootNode(eng::Node* v) { holdLayer(HomeRootNode, v); }
    eng::Node* getGameRootNode() const override { return GameRootNode; }
    virtual void setGameRootNode(eng::Node* v) { holdLayer(GameRootNode, v); }
    virtual eng::Node* getWaitRootNode() const { return WaitRootNode; }
    virtual void setWaitRootNode(eng::Node* v) { holdLayer(WaitRootNode, v); }
    virtual eng::Node* getEditRootNode() const { return EditRootNode; }
    virtual void setEditRootNode(eng::Node* v) { holdLayer(EditRootNode, v); }
    virtual eng::Node* getDialogRootNode() const { return DialogRootNode; }
    virtual void setDialogRootNode(eng::Node* v) { holdLayer(DialogRootNode, v); }
    virtual eng::Node* getUIRootNode() const { return UIRootNode; }
    virtual void setUIRootNode(eng::Node* v) { holdLayer(UIRootNode, v); }
    virtual eng::Node* getForbidOprateNode() const { return ForbidOprateNode; }
    virtual void setForbidOprateNode(eng::Node* v) { holdLayer(ForbidOprateNode, v); }
    eng::Node* getFastSpeedNode() const override { return FastSpeedNode; }
    virtual void setFastSpeedNode(eng::Node* v) { holdLayer(FastSpeedNode, v); }
    virtual eng::Node* getHomeIconNode() const { return HomeIconNode; }
    void setHomeIconNode(eng::Node* v) override { HomeIconNode = v; }
    eng::Node* getDialogMask() const override { return DialogMask; }
    virtual void setDialogMask(eng::Node* v) { DialogMask = v; }
    virtual int getDialogSize() const { return DialogSize; }
    virtual void setDialogSize(int v) { DialogSize = v; }
    StarBoxUI* getStarBoxUI() const override { return StarBoxUI_; }
    void setStarBoxUI(StarBoxUI* v) override { StarBoxUI_ = v; }
    virtual bool getReloadConfig() const { return ReloadConfig; }
    void setReloadConfig(bool v) override { ReloadConfig = v; }

    eng::Scene* getScene() const { return scene_; }

    // --- geometry ---------------------------------------------------------------------------
    eng::Size getWinSize() const override;
    float getTopY() const override;
    float getButtomY() const;
    float getBannerHeight() const override;

    // --- screens ----------------------------------------------------------------------------
    void startGame(bool withWait) override;
    void onGameResLoaded();
    void exitGame(eng::Ref* sender) override;
    void startLobby(bool withWait) override;
    void joinGame(eng::Ref* sender) override;
    void joinEdit(eng::Ref* sender);
    void showLoadingView() override;
    // Tells the player, with a toast, when what they do will not be kept: the saved state could not
    // be opened for writing, or a write is refused later in the run; or the saved state found at
    // start was damaged or of a newer game and was set aside.
    void watchSavedState();
    void removeLoadingView() override;
    void restartGame(eng::Ref* sender);
    void pauseGame(eng::Ref*) {}
    void initUI() {}
    void initData() {}
    void initListeners() {}
    void initNotiListeners() {}
    void onBackKeyClicked() {}
    void closeTopDialog() {}
    void clearData();
    void clearGameView();
    void showHomeView(bool show);
    void releaseWaitRes();

    // --- dialog stack -----------------------------------------------------------------------
    void showDialog(BaseDialog* dialog) override;
    void closeDialog(BaseDialog* dialog, std::function<void()> callback) override;
    void closeDialog(const std::string& className, std::function<void()> callback) override;
    BaseDialog* getDialog(const std::string& className) const override;
    bool existDialog(const std::string& className) const override;
    bool existDialog(BaseDialog* dialog) const override;
    void closeAllDialogs() override;
    void showShopDialog() override;
    void addDialogMask(int opacity);
    void removeDialogMask(bool visible);
    const std::vector<BaseDialog*>& getDialogStack() const override { return dialogs_; }

    // --- touch and overlays -----------------------------------------------------------------
    void forbidTouch(bool block) override;
    // The waiting overlay; with `onClose` a cancel button comes up after kLoadingCloseDelay and
    // ends the wait through it (the overlay is removed first).
    void showLoading(bool show, const std::string& text, std::function<void()> onClose = nullptr) override;
    void showLoading2(bool show, std::function<void()> cancelCallback) override;
    static constexpr float kLoadingCloseDelay = 5.f;  // seconds before a wait can be cancelled
    void showSkipBtn(bool show) override;
    void playAddGoldAnim(eng::Node* parent, int amount, const eng::Vec2& position) override;
    void load_ads(int levelId) override;

    // --- forwarding to the play screen's views ----------------------------------------------
    void updateLaserLineRedian(float angle) override;
    void updateLaserLineLength(float length) override;
    BaseBall* getShooterBall() const;
    void addScore(int points) override;
    void updateRetain(int count) override;
    void showTopView() override;
    void hideTopView() override;
    int getCurScore() const;

    // --- configuration chain ----------------------------------------------------------------
    void startLoadConfigs(std::function<void(void*)> callback);
    void updateWaitTime(float dt);
    int getConfigStep() const { return configStep_; }

    static constexpr int kGateZ = 2147483646;
    static constexpr int kTopZ = 2147483647;
    static constexpr const char* kConfigKey = "GameMgr::updateWaitTime";

private:
    friend class eng::Singleton<GameMgr>;
    GameMgr();
    ~GameMgr() override;

    eng::Vec2 rootCentre() const;
    void clearDialogRoot();
    void resetPlayViews();
    void initKeyListener();
    void detachFromScene();
    void holdLayer(eng::Node*& layer, eng::Node* node);
    void renumberDialogs();
    void onForbidBegin(eng::Ref*);
    void onForbidEnd(eng::Ref*);
    void onEmailSendFail(eng::Ref*);
    void onLoadConfigFinished(eng::Ref*);
    void onAdsReady(eng::Ref*);  // "noti_ads_init_finish": the ads asked for before now are loaded
    void runConfigStep(int step);

    int RetainTaskBall = 0;
    int RetainShooterBall = 0;
    TopView* TopView_ = nullptr;
    GameView* GameView_ = nullptr;
    ShooterView* ShooterView_ = nullptr;
    GameBoard* GameBoard_ = nullptr;
    PropView* PropView_ = nullptr;
    GameAnimUI* GameAnimUI_ = nullptr;
    // The layers are the manager's own (it holds them) and leave the scene with it.
    eng::Node* LoadingRootNode = nullptr;
    eng::Node* HomeRootNode = nullptr;
    eng::Node* GameRootNode = nullptr;
    eng::Node* WaitRootNode = nullptr;
    eng::Node* EditRootNode = nullptr;
    eng::Node* DialogRootNode = nullptr;
    eng::Node* UIRootNode = nullptr;
    eng::Node* ForbidOprateNode = nullptr;
    eng::Node* FastSpeedNode = nullptr;
    eng::WeakRef<eng::Node> HomeIconNode;
    eng::WeakRef<eng::Node> DialogMask;
    int DialogSize = 0;
    StarBoxUI* StarBoxUI_ = nullptr;
    bool ReloadConfig = false;

    // The open dialogs, bottom first; each is held while it is on the stack.
    std::vector<BaseDialog*> dialogs_;
    eng::Scene* scene_ = nullptr;  // held while the manager lives
    eng::Node* touchGate_ = nullptr;
    bool detached_ = false;
    int heldTouch_ = -1;
    bool hasHeldTouch_ = false;
    eng::Node* skipButton_ = nullptr;
    std::function<void(void*)> configCallback_;
    int configStep_ = 0;
    bool bannerLoaded_ = false;
    bool interstitialLoaded_ = false;
    bool adsWanted_ = false;  // ads were asked for before the ad service had started
    int adsWantedLevel_ = 0;
};
