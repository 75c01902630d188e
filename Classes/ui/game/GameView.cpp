#include "ui/game/GameView.h"

#include "GameMgr.h"
#include "engine/base/Ref.h"
#include "game/board/GameBoard.h"

GameView* GameView::create() {
    auto* view = new GameView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

GameView::GameView() {
    setClassName("GameView");
    csbPath = "res/game/ui/GameView.csb";
}

void GameView::onInitView() {
    BaseView::onInitView();
    // The board hangs from the play screen and registers itself as soon as it exists.
    if (GameBoard* board = GameBoard::create()) {
        addChild(board);
        GameMgr::getInstance()->setGameBoard(board);
    }
}

void GameView::onEnterView() {
    BaseView::onEnterView();
    // The board takes the start-up screen away when it enters; until the board is built the play
    // screen does it, so a first level never sits under the loading screen.
    GameMgr::getInstance()->removeLoadingView();
}

void GameView::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(GameView::onShowSkipBtn), "noti_game_show_skip_btn");
    addNotiListner(callfuncO_selector(GameView::onHideSkipBtn), "noti_game_hide_skip_btn");
}

void GameView::onShowSkipBtn(eng::Ref*) {
    GameMgr::getInstance()->showSkipBtn(true);
}

void GameView::onHideSkipBtn(eng::Ref*) {
    GameMgr::getInstance()->showSkipBtn(false);
}
