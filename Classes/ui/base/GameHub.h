#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
class Ref;
}  // namespace eng

class BaseDialog;
class GameAnimUI;
class GameBoard;
class PropView;
class ShooterView;
class StarBoxUI;
class TopView;

// What the views, dialogs, features and the board ask of the game manager: the dialog stack, the
// touch block and busy overlays, the switches between the home screen and a level, and the play
// screen's views, which register themselves here. The game manager at the top of the module is
// the one implementation; get() returns it (building it on first use), so nothing below the top
// includes the manager itself.
class GameHub {
public:
    static GameHub* get();
    // A registered view (or node) being destroyed: every slot that holds it reads null from now
    // on. Safe when no manager exists.
    static void forgetView(const void* view);

    // --- registered views and layers -------------------------------------------------------
    virtual int getRetainTaskBall() const = 0;
    virtual void setRetainTaskBall(int v) = 0;
    virtual TopView* getTopView() const = 0;
    virtual void setTopView(TopView* v) = 0;
    virtual ShooterView* getShooterView() const = 0;
    virtual void setShooterView(ShooterView* v) = 0;
    virtual GameBoard* getGameBoard() const = 0;
    virtual void setGameBoard(GameBoard* v) = 0;
    virtual PropView* getPropView() const = 0;
    virtual void setPropView(PropView* v) = 0;
    virtual GameAnimUI* getGameAnimUI() const = 0;
    virtual void setGameAnimUI(GameAnimUI* v) = 0;
    virtual StarBoxUI* getStarBoxUI() const = 0;
    virtual void setStarBoxUI(StarBoxUI* v) = 0;
    virtual eng::Node* getHomeRootNode() const = 0;
    virtual eng::Node* getGameRootNode() const = 0;
    virtual eng::Node* getFastSpeedNode() const = 0;
    virtual void setHomeIconNode(eng::Node* v) = 0;
    virtual eng::Node* getDialogMask() const = 0;
    virtual void setReloadConfig(bool v) = 0;

    // --- geometry ---------------------------------------------------------------------------
    virtual eng::Size getWinSize() const = 0;
    virtual float getTopY() const = 0;
    virtual float getBannerHeight() const = 0;

    // --- screens ----------------------------------------------------------------------------
    virtual void startGame(bool withWait) = 0;
    virtual void exitGame(eng::Ref* sender) = 0;
    virtual void startLobby(bool withWait) = 0;
    virtual void joinGame(eng::Ref* sender) = 0;
    virtual void showLoadingView() = 0;
    virtual void removeLoadingView() = 0;

    // --- dialog stack -----------------------------------------------------------------------
    virtual void showDialog(BaseDialog* dialog) = 0;
    virtual void closeDialog(BaseDialog* dialog, std::function<void()> callback) = 0;
    virtual void closeDialog(const std::string& className, std::function<void()> callback) = 0;
    virtual BaseDialog* getDialog(const std::string& className) const = 0;
    virtual bool existDialog(const std::string& className) const = 0;
    virtual bool existDialog(BaseDialog* dialog) const = 0;
    virtual void closeAllDialogs() = 0;
    virtual void showShopDialog() = 0;  // the shop, opened from a reward dialog's coin counter
    virtual const std::vector<BaseDialog*>& getDialogStack() const = 0;

    // --- touch and overlays -----------------------------------------------------------------
    virtual void forbidTouch(bool block) = 0;
    // The waiting overlay; with `onClose` a cancel button comes up after a few seconds and ends
    // the wait through it.
    virtual void showLoading(bool show, const std::string& text, std::function<void()> onClose = nullptr) = 0;
    virtual void showLoading2(bool show, std::function<void()> cancelCallback) = 0;
    virtual void showSkipBtn(bool show) = 0;
    virtual void playAddGoldAnim(eng::Node* parent, int amount, const eng::Vec2& position) = 0;
    virtual void load_ads(int levelId) = 0;

    // --- forwarding to the play screen's views ----------------------------------------------
    virtual void updateLaserLineRedian(float angle) = 0;
    virtual void updateLaserLineLength(float length) = 0;
    virtual void addScore(int points) = 0;
    virtual void updateRetain(int count) = 0;
    virtual void showTopView() = 0;
    virtual void hideTopView() = 0;

protected:
    virtual ~GameHub() = default;
};
