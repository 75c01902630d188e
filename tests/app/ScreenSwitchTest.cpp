/*
 * Moves the game manager between its loading, wait, home, play and edit screens and checks which
 * root node holds what afterwards. Each root is expected to hold a single screen or none, and the
 * tests look at the state straight after the call, mostly without stepping a frame. Game data, the
 * notification log and the touch block are checked beside the nodes, because a switch changes them
 * together. The later tests cover the overlays above the screens, their words in the player's
 * language, and calls forwarded to views that may not be registered.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "LoadingView.h"
#include "WaitView.h"
#include "data/LevelDataMgr.h"
#include "editor/EditView.h"
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "ui/base/BaseDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/game/GameView.h"
#include "ui/game/TopView.h"
#include "ui/home/HomeView.h"
#include "utils/MultiLanguageManager.h"

namespace {

class ScreenSwitchTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        loadCommonSheet();
        mgr();
    }
    // Null when the root holds no child, more than one, or one of another type, so a single
    // non-null check proves both the count and the type.
    template <class T>
    static T* only(eng::Node* root) {
        return root->getChildrenCount() == 1 ? dynamic_cast<T*>(root->getChildren()[0]) : nullptr;
    }
    // autorelease gives up the reference made by new, so after this call the dialog lives only as
    // long as the manager or the scene holds it.
    void openDialog() {
        auto* d = new BaseDialog();
        d->init();
        d->autorelease();
        mgr()->showDialog(d);
    }
};

TEST_F(ScreenSwitchTest, StartGameWithoutWaitBuildsThePlayScreenAtOnce) {
    mgr()->getHomeRootNode()->addChild(HomeView::create());
    auto* top = TopView::create();
    // Registered but never added to a node. No frame is stepped in this test, so objects waiting
    // for release are not yet destroyed and the old pointer can be compared with the new bar's.
    mgr()->setTopView(top);
    clearPosts();  // the home screen's own touch block
    mgr()->startGame(false);
    EXPECT_TRUE(mgr()->getHomeRootNode()->getChildren().empty());
    ASSERT_NE(only<GameView>(mgr()->getGameRootNode()), nullptr);
    EXPECT_EQ(mgr()->getGameView(), only<GameView>(mgr()->getGameRootNode()));
    // The old top bar is forgotten; the new play screen registers its own.
    EXPECT_NE(mgr()->getTopView(), top);
    EXPECT_NE(mgr()->getTopView(), nullptr);
    EXPECT_TRUE(GameData::getInstance(false)->getGameMode());
    EXPECT_EQ(countOf("game_start_game"), 1);
    EXPECT_EQ(countOf("forbid_oprate_begin"), 1);
}

// With the wait, the play screen is not built within the call: the game root is still empty while
// the wait screen is up and touches are blocked.
TEST_F(ScreenSwitchTest, StartGameWithWaitLoadsBehindTheWaitScreen) {
    mgr()->startGame(true);
    EXPECT_TRUE(mgr()->getGameRootNode()->getChildren().empty());
    ASSERT_NE(only<WaitView>(mgr()->getWaitRootNode()), nullptr);
    EXPECT_NE(gameScene()->getChildByName("invalid_touch_node"), nullptr);
}

TEST_F(ScreenSwitchTest, ExitGameGoesHomeAndLogsTheBestLevel) {
    mgr()->startGame(false);
    // The way home passes through the wait screen, so the home root is not checked here;
    // startLobby(false) below adds the home screen directly.
    mgr()->exitGame(nullptr);
    EXPECT_FALSE(GameData::getInstance(false)->getGameMode());
    EXPECT_TRUE(mgr()->getGameRootNode()->getChildren().empty());
    EXPECT_NE(only<WaitView>(mgr()->getWaitRootNode()), nullptr);
    EXPECT_EQ(eventCount("game_back_lobby"), 1);
}

TEST_F(ScreenSwitchTest, StartLobbyWithoutWaitAddsTheHomeScreen) {
    mgr()->startGame(false);
    mgr()->startLobby(false);
    EXPECT_TRUE(mgr()->getGameRootNode()->getChildren().empty());
    EXPECT_NE(only<HomeView>(mgr()->getHomeRootNode()), nullptr);
}

TEST_F(ScreenSwitchTest, JoinEditClearsTheDialogsAndF10TwiceReturnsToATestPlay) {
    mgr()->showLoadingView();    // the developer keys
    mgr()->removeLoadingView();  // loaded, with a level chosen
    // The test play on the way out of the editor needs a current level. Without one, as in the
    // next test, no play screen is built.
    GameData::getInstance(false)->setLevelData(LevelDataMgr::getInstance()->getLevelData(1, false));
    openDialog();
    // The press alone must not switch: if both press and release did, the editor would open and
    // close again within one stroke.
    keyPress(eng::EventKeyboard::KeyCode::KEY_F10);
    keyRelease(eng::EventKeyboard::KeyCode::KEY_F10);
    EXPECT_TRUE(GameData::getInstance(false)->getEditMode());
    EXPECT_TRUE(mgr()->getDialogStack().empty());
    EXPECT_TRUE(mgr()->getEditRootNode()->isVisible());
    EXPECT_NE(only<EditView>(mgr()->getEditRootNode()), nullptr);
    // The editor runs under its own resolution policy, and leaving it must put SHOW_ALL back or
    // the play screen would be scaled wrongly.
    EXPECT_EQ(eng::Director::getInstance()->getResolutionPolicy(), eng::ResolutionPolicy::NO_BORDER);
    keyRelease(eng::EventKeyboard::KeyCode::KEY_F10);
    EXPECT_FALSE(GameData::getInstance(false)->getEditMode());
    EXPECT_FALSE(mgr()->getEditRootNode()->isVisible());
    EXPECT_NE(only<GameView>(mgr()->getGameRootNode()), nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getResolutionPolicy(), eng::ResolutionPolicy::SHOW_ALL);
}

// Here the loading view is never removed, so leaving the editor has to show that same layer again
// instead of starting a level. The loading root is hidden meanwhile, not emptied.
TEST_F(ScreenSwitchTest, F10TwiceAtTheLoadingScreenGoesBackToIt) {
    mgr()->showLoadingView();
    keyRelease(eng::EventKeyboard::KeyCode::KEY_F10);
    EXPECT_TRUE(mgr()->getEditRootNode()->isVisible());
    EXPECT_FALSE(mgr()->getLoadingRootNode()->isVisible()) << "the loading goes on behind the editor";
    keyRelease(eng::EventKeyboard::KeyCode::KEY_F10);
    EXPECT_FALSE(mgr()->getEditRootNode()->isVisible());
    EXPECT_TRUE(mgr()->getLoadingRootNode()->isVisible());
    EXPECT_NE(only<LoadingView>(mgr()->getLoadingRootNode()), nullptr);
    EXPECT_TRUE(mgr()->getGameRootNode()->getChildren().empty()) << "no level before the tables are read";
}

TEST_F(ScreenSwitchTest, ShowLoadingViewEmptiesEveryScreenLayer) {
    mgr()->startGame(false);
    openDialog();
    mgr()->showLoadingView();
    EXPECT_TRUE(mgr()->getGameRootNode()->getChildren().empty());
    EXPECT_TRUE(mgr()->getDialogStack().empty());
    // The mask behind the dialogs has to go with the last of them, or it would stay over the
    // loading screen.
    EXPECT_EQ(mgr()->getDialogMask(), nullptr);
    EXPECT_NE(only<LoadingView>(mgr()->getLoadingRootNode()), nullptr);
    mgr()->removeLoadingView();
    EXPECT_TRUE(mgr()->getLoadingRootNode()->getChildren().empty());
}

TEST_F(ScreenSwitchTest, ShowSkipButtonTwiceLeavesOneAndFalseRemovesIt) {
    // Finds the button by its z order, so any other scene child placed at kTopZ would be counted
    // too.
    auto count = [this] {
        int n = 0;
        for (eng::Node* child : gameScene()->getChildren()) n += child->getLocalZOrder() == GameMgr::kTopZ;
        return n;
    };
    mgr()->showSkipBtn(true);
    mgr()->showSkipBtn(true);
    EXPECT_EQ(count(), 1);
    mgr()->showSkipBtn(false);
    EXPECT_EQ(count(), 0);
}

// Both overlays use the node name "lading_icon", so the second call must not leave a second node,
// and either function can take down what the other put up.
TEST_F(ScreenSwitchTest, TheBusyOverlaysShareOneNode) {
    mgr()->showLoading(true, "Saving your progress");
    mgr()->showLoading2(true, nullptr);
    int overlays = 0;
    for (eng::Node* child : gameScene()->getChildren()) overlays += child->getName() == "lading_icon";
    EXPECT_EQ(overlays, 1);
    mgr()->showLoading2(false, nullptr);
    EXPECT_EQ(gameScene()->getChildByName("lading_icon"), nullptr);
}

// The wait card's word and the store waits' Cancel come from the player's language.
struct WaitWordsCase {
    LanguageType code;
    const char* name;
    const char* loading;
};
class WaitWords : public ScreenSwitchTest, public ::testing::WithParamInterface<WaitWordsCase> {
protected:
    void TearDown() override {
        // Runs before the fixture's own TearDown, while the manager is still there. The language
        // manager is shared by the whole process, so English is loaded again for the tests that
        // follow.
        mgr()->showLoading(false, "");
        MultiLanguageManager::getInstance()->loadLanguage(LANGUAGE_ENGLISH, false);
        ScreenSwitchTest::TearDown();
    }
};
TEST_P(WaitWords, ComeFromTheLanguagesTables) {
    const WaitWordsCase c = GetParam();
    MultiLanguageManager::getInstance()->init("db/language_support.json");  // the shipped languages
    // The language and its sheet must be in place before the views are made, since the text is
    // read straight after create with no refresh in between.
    MultiLanguageManager::getInstance()->loadLanguage(c.code, false);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string("res/common/plist/lan/") +
                                                                  c.name + ".plist");
    WaitView* wait = WaitView::create();
    ASSERT_NE(wait, nullptr);
    auto* word = dynamic_cast<eng::ui::Text*>(wait->getCsbNode()->getSubNode("root/txt"));
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->getString(), c.loading);

    // For French this is res/common/img/lan/french/label_btn_cancel.png, from the sheet
    // french.plist loaded above.
    const eng::SpriteFrame* cancel = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
        std::string("res/common/img/lan/") + c.name + "/label_btn_cancel.png");
    ASSERT_NE(cancel, nullptr);
    // Pass 1 opens the overlay of showLoading, pass 2 that of showLoading2. The handlers are empty
    // because nothing presses Cancel here.
    for (int overlay = 1; overlay <= 2; ++overlay) {
        if (overlay == 1)
            mgr()->showLoading(true, "", [] {});
        else
            mgr()->showLoading2(true, [] {});
        auto* layout = dynamic_cast<CsbNode*>(gameScene()->getChildByName("lading_icon"));
        ASSERT_NE(layout, nullptr);
        // The first overlay has its button as a direct child; in the second it belongs to the
        // loaded layout and is found through getSubNode.
        eng::Node* button =
            overlay == 1 ? layout->getChildByName("btnCancel") : layout->getSubNode("btnCancel");
        ASSERT_NE(button, nullptr) << overlay;
        auto* label = dynamic_cast<eng::Sprite*>(button->getChildByName("sig"));
        ASSERT_NE(label, nullptr) << overlay;
        EXPECT_EQ(label->getTexture(), cancel->getTexture()) << overlay;
        // Pictures of one sheet share a texture, so an equal texture shows only the right sheet;
        // the width narrows it down to the picture.
        EXPECT_EQ(label->getContentSize().width, cancel->getRect().size.width) << overlay;
        // Takes down either overlay, so the next pass cannot find the old node under the same
        // name.
        mgr()->showLoading(false, "");
    }
}
// The words are compared byte for byte, so the "ä" in "Lädt..." must be encoded here as it is in
// the language table.
INSTANTIATE_TEST_SUITE_P(Shipped, WaitWords,
                         ::testing::Values(WaitWordsCase{LANGUAGE_ENGLISH, "english", "Loading..."},
                                           WaitWordsCase{LANGUAGE_FRENCH, "french", "Chargement..."},
                                           WaitWordsCase{LANGUAGE_GERMAN, "german", "Lädt..."},
                                           WaitWordsCase{LANGUAGE_SPANISH, "spanish", "Cargando..."}));

TEST_F(ScreenSwitchTest, ForwardingWithoutViewsDoesNothing) {
    // The score is kept by the top bar, so these 10 points are lost and getCurScore stays 0. The
    // retain count is held without a view and reads 4 at once. Once a bar is registered, 10 + 5
    // gives 15.
    mgr()->addScore(10);
    mgr()->updateRetain(4);
    mgr()->showTopView();
    mgr()->updateLaserLineLength(100.f);
    EXPECT_EQ(mgr()->getCurScore(), 0);
    EXPECT_EQ(mgr()->getRetainTaskBall(), 4);
    EXPECT_EQ(mgr()->getShooterBall(), nullptr);
    auto* top = TopView::create();
    mgr()->setTopView(top);
    mgr()->addScore(10);
    mgr()->addScore(5);
    EXPECT_EQ(mgr()->getCurScore(), 15);
}

}  // namespace

namespace {

TEST_F(ScreenSwitchTest, DeveloperKeysActOnRelease) {
    mgr()->showLoadingView();
    GameData* data = GameData::getInstance(false);
    // The starting value is read, not assumed: the press must leave it alone and the release must
    // flip it.
    const bool before = data->getShowBallPos();
    keyPress(eng::EventKeyboard::KeyCode::KEY_F2);
    EXPECT_EQ(data->getShowBallPos(), before);
    keyRelease(eng::EventKeyboard::KeyCode::KEY_F2);
    EXPECT_EQ(data->getShowBallPos(), !before);
    keyRelease(eng::EventKeyboard::KeyCode::KEY_F3);
    EXPECT_EQ(countOf("tool_one_key_pass"), 1);
    keyRelease(eng::EventKeyboard::KeyCode::KEY_F4);
    EXPECT_TRUE(mgr()->existDialog("LangaugeDialog"));
    keyRelease(eng::EventKeyboard::KeyCode::KEY_F5);
    // Still the one dialog opened by F4: F5 adds none and does not open the editor.
    EXPECT_EQ(mgr()->getDialogStack().size(), 1u);
    EXPECT_FALSE(data->getEditMode());
}

}  // namespace
