#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "data/LevelData.h"
#include "engine/events/NotificationCenter.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/GameFailDialogN.h"
#include "ui/dialog/GetUI.h"
#include "ui/dialog/NextLevelDialog.h"
#include "ui/dialog/NormalGameOverDialog.h"
#include "ui/dialog/ReviveDialog.h"
#include "ui/game/GameView.h"
#include "ui/home/HomeView.h"

namespace {

// The road of a level through its dialogs, played with touches: the start dialog, the play screen,
// and the dialogs the board opens at the level's end (opened here as the board opens them).
class LevelRoad : public FlowFixture {
protected:
    void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size size = node->getContentSize();
        const eng::Vec2 at = node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
        touchDown(1, at);
        step();
        touchUp(1, at);
        step();
    }
    eng::Node* part(BaseView* view, const char* path) { return view->getCsbNode()->getSubNode(path); }
    bool playing() { return mgr()->getGameView() != nullptr; }
    bool onHome() {
        eng::Node* home = mgr()->getHomeRootNode();
        return home && !home->getChildren().empty() && dynamic_cast<HomeView*>(home->getChildren()[0]);
    }
    void startLevelOne() {
        auto* start = NextLevelDialog::create(1, 0, 0);
        mgr()->showDialog(start);
        advance(1.f);
        tap(part(start, "base/btnPlay"));
        advance(3.f);
        ASSERT_TRUE(playing());
        ASSERT_EQ(GameData::getInstance(false)->getCurLevelId(), 1);
        ASSERT_TRUE(mgr()->getDialogStack().empty());
    }
    GameData* data() { return GameData::getInstance(false); }
};

TEST_F(LevelRoad, StartPlayWinAndClaim) {
    launch("");
    data()->setCurGold(0);
    startLevelOne();
    const LevelData* level = data()->getLevelData();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(level->stages.size(), 4u);
    data()->setCurScore(level->stages[3].score);  // the board's win with three stars
    auto* win = NormalGameOverDialog::create();
    mgr()->showDialog(win);
    advance(3.f);
    ASSERT_TRUE(win->getClaimBar()->isVisible());
    const int coins = win->getPendingCoins();
    EXPECT_GT(coins, 0);
    tap(part(win->getClaimBar(), "btn1"));
    // Back home, the three stars fly into level 1 and on to the star chest's button before level 2
    // unlocks and the map's queue runs.
    advance(8.f);
    EXPECT_EQ(data()->getStarNum(1), 3);
    EXPECT_EQ(data()->getCurGold(), coins);
    EXPECT_TRUE(onHome());
    EXPECT_NE(mgr()->getStarBoxUI(), nullptr);
    // Back on the map after a first win, the map offers the next level's start dialog.
    ASSERT_EQ(mgr()->getDialogStack().size(), 1u);
    EXPECT_EQ(mgr()->getDialogStack()[0]->getClassName(), "NextLevelDialog");
}

TEST_F(LevelRoad, StartPlayReviveFailAndRetry) {
    launch("");
    startLevelOne();
    NotiCount started("game_start_game");
    // Out of shots: the board offers the revive; the player closes it, and after the interstitial
    // the board shows the fail dialog.
    struct FailOpener : eng::Ref {
        void open(eng::Ref*) { GameMgr::getInstance()->showDialog(GameFailDialogN::create()); }
    } opener;
    eng::NotificationCenter::getInstance()->addObserver(&opener, callfuncO_selector(FailOpener::open),
                                                        "noti_game_show_fail_dialog");
    auto* revive = ReviveDialog::create();
    mgr()->showDialog(revive);
    advance(1.f);
    tap(part(revive, "btn_close"));
    advance(2.f);
    eng::NotificationCenter::getInstance()->removeAllObservers(&opener);
    auto* fail = dynamic_cast<GameFailDialogN*>(mgr()->getDialog("GameFailDialogN"));
    ASSERT_NE(fail, nullptr);
    EXPECT_FALSE(mgr()->existDialog("ReviveDialog"));
    tap(part(fail, "base/btnPlay"));
    advance(3.f);
    EXPECT_EQ(started.count, 1);
    EXPECT_TRUE(playing());
    EXPECT_TRUE(mgr()->getDialogStack().empty());
    EXPECT_EQ(data()->getCurLevelId(), 1);
}

}  // namespace
