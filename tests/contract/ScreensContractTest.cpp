#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "AppDelegate.h"
#include "editor/EditView.h"
#include "editor/EditorUtils.h"
#include "editor/MapAreaModule.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/MissRecorder.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "tests/app/AppFixture.h"
#include "tests/contract/EveryDialog.h"
#include "ui/base/BaseDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/game/GameView.h"
#include "ui/home/HomeView.h"
#include "utils/CSHandler.h"

using eng::MissRecorder;

// The game launched in process, headless, to its first screen, then every dialog it can show today
// opened and closed over it: each node, animation, frame or file its code asks for and the asset
// tree lacks is listed, with the step that asked for it.
namespace {

// Misses of what the screens of later work will bring, each with the reason it may be missing now.
struct Excused {
    MissRecorder::Kind kind;
    std::string what;
    const char* reason;
};
const std::vector<Excused> kExcused = {};

bool excused(const MissRecorder::Miss& miss) {
    for (const auto& e : kExcused)
        if (e.kind == miss.kind && e.what == miss.what) return true;
    return false;
}

struct Player {
    const char* name;
    const char* levelFinishState;  // the saved stars of the levels won
    bool home;                     // the first screen is the home screen (else level 1's play screen)
    const char* offered;           // the dialog the map offers on arrival, "" for none
};

void PrintTo(const Player& p, std::ostream* os) {
    *os << p.name;
}

class ScreensContract : public AppFixture, public ::testing::WithParamInterface<Player> {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // As in the headless host: pictures loaded in the background decode at the next frame.
        eng::TextureCache::getInstance()->setSteppedDecode(true);
        MissRecorder::getInstance()->clear();
        eng::LayoutLoader::forgetReported();
    }
    void TearDown() override {
        mgr()->closeAllDialogs();
        step();
        app_.reset();
        AppFixture::TearDown();
    }

    bool onFirstScreen(bool home) {
        eng::Node* root = home ? mgr()->getHomeRootNode() : mgr()->getGameRootNode();
        if (!root || root->getChildren().empty()) return false;
        eng::Node* view = root->getChildren()[0];
        return home ? dynamic_cast<HomeView*>(view) != nullptr : dynamic_cast<GameView*>(view) != nullptr;
    }

    // Adds the misses seen since the last call to the list, marked with the step that made them.
    void takeMisses(const std::string& stage) {
        const auto misses = MissRecorder::getInstance()->getMisses();
        for (size_t i = seen_; i < misses.size(); ++i) {
            if (excused(misses[i])) continue;
            list_ += "\n  " + stage + ": " + MissRecorder::kindName(misses[i].kind) + " \"" + misses[i].what +
                     "\" (" + misses[i].where + ")";
        }
        seen_ = misses.size();
    }

    std::unique_ptr<AppDelegate> app_;
    std::string list_;
    size_t seen_ = 0;
};

TEST_P(ScreensContract, StartUpAndEveryDialogAskForNothingTheTreeLacks) {
    const Player& p = GetParam();
    QZUserDefault::getInstance()->setStringForKey("level_finish_state", p.levelFinishState);
    GameData::getInstance(true);
    app_ = std::make_unique<AppDelegate>();
    ASSERT_TRUE(app_->applicationDidFinishLaunching());
    int frames = 0;
    while (!onFirstScreen(p.home) && frames < 300) {
        step();
        ++frames;
    }
    ASSERT_TRUE(onFirstScreen(p.home)) << p.name << ": no first screen after " << frames << " frames";
    stepFrames(60);  // the first screen's own entrance
    takeMisses("start-up");
    if (*p.offered) {
        stepFrames(120);  // the map's entry sequence, then its queue
        EXPECT_TRUE(mgr()->existDialog(p.offered)) << p.name;
        mgr()->closeAllDialogs();
        stepFrames(60);
        takeMisses(p.offered);
    }
    ASSERT_TRUE(mgr()->getDialogStack().empty()) << p.name;

    for (const auto& d : contract::everyDialog()) {
        BaseDialog* dialog = d.make();
        ASSERT_NE(dialog, nullptr) << d.name;
        mgr()->showDialog(dialog);
        ASSERT_TRUE(mgr()->existDialog(d.name)) << d.name;
        stepFrames(60);  // the pop-in and the mask fade
        mgr()->closeDialog(dialog, nullptr);
        stepFrames(60);  // the exit and the unload of the dialog kind's resources
        EXPECT_FALSE(mgr()->existDialog(d.name)) << d.name;
        takeMisses(d.name);
    }
    // The level editor (F10) with its message box and the nyan marker on the grid.
    mgr()->joinEdit(nullptr);
    stepFrames(10);
    if (auto* edit = dynamic_cast<EditView*>(mgr()->getEditRootNode()->getChildByName("editView"))) {
        MapAreaModule* grid = edit->getMapArea();
        grid->updateNyan(
            grid->getScrollView()->getInnerContainer()->convertToWorldSpace(grid->cellPosition({3, 3})),
            false);
        editor::showMessageBox("[3,3]", "Not Valid BaseBall Position!");
        stepFrames(10);
    }
    takeMisses("level editor");
    EXPECT_TRUE(list_.empty()) << p.name << " asked for what the asset tree lacks:" << list_;
}

INSTANTIATE_TEST_SUITE_P(Players, ScreensContract,
                         ::testing::Values(Player{"new_player", "", false, ""},
                                           // 12 stars: the first star chest can be opened
                                           Player{"returning_player", "3333", true, "SatrBoxEarnDialog"}),
                         [](const auto& c) { return std::string(c.param.name); });

// Each lookup of the game's code that can miss keeps exactly its miss in the recorder, also when the
// same miss is asked for again after the recorder was cleared (the caches remember a missing file).
struct Lookup {
    const char* name;
    MissRecorder::Kind kind;
    const char* what;
    std::function<void(CsbNode* layout)> ask;
};

class LookupMisses : public AppFixture, public ::testing::WithParamInterface<Lookup> {};

TEST_P(LookupMisses, AreKeptOnceForEachAsk) {
    const Lookup& c = GetParam();
    CsbNode* layout = CsbNode::create("res/dialog/common/ui/tipsDialog.csb");
    ASSERT_NE(layout, nullptr);
    for (int ask = 1; ask <= 2; ++ask) {
        MissRecorder::getInstance()->clear();
        c.ask(layout);
        const auto misses = MissRecorder::getInstance()->getMisses();
        ASSERT_EQ(misses.size(), 1u) << "ask " << ask;
        EXPECT_EQ(misses[0].kind, c.kind) << "ask " << ask;
        EXPECT_EQ(misses[0].what, c.what) << "ask " << ask;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, LookupMisses,
    ::testing::Values(Lookup{"frame", MissRecorder::Kind::Frame, "res/none/a.png",
                             [](CsbNode*) { eng::Sprite::createWithSpriteFrameName("res/none/a.png"); }},
                      Lookup{"frame_set", MissRecorder::Kind::Frame, "res/none/b.png",
                             [](CsbNode*) { eng::Sprite::create()->setSpriteFrame("res/none/b.png"); }},
                      Lookup{"picture", MissRecorder::Kind::File, "res/none/c.png",
                             [](CsbNode*) { eng::Sprite::create("res/none/c.png"); }},
                      Lookup{"node", MissRecorder::Kind::Node, "root/none",
                             [](CsbNode* layout) { layout->getSubNode("root/none"); }},
                      Lookup{"animation", MissRecorder::Kind::Animation, "none",
                             [](CsbNode* layout) { layout->play("none", false); }},
                      Lookup{"sound", MissRecorder::Kind::File, "audio/none.ogg",
                             [](CsbNode*) { eng::AudioEngine::play("audio/none.ogg"); }},
                      Lookup{"layout", MissRecorder::Kind::File, "res/none.csb",
                             [](CsbNode*) { CSHandler::getInstance()->getData("res/none.csb"); }}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
