// Objects that outlive what they point at: the game manager's gate and layers after the manager,
// the registered play-screen views after they leave, a view's node maps and touch listeners
// after a node moves or goes. Each case used freed memory before; under ASan it would stop there.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "engine/events/NotificationCenter.h"
#include "engine/ui/Text.h"
#include "ui/base/BaseView.h"
#include "ui/base/SpriteText.h"
#include "ui/base/TouchBind.h"
#include "ui/game/GameView.h"
#include "ui/game/PropView.h"
#include "ui/game/ShooterView.h"
#include "ui/game/TopView.h"
#include "utils/Global_Func.h"

namespace {

class LifetimeTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        mgr();
    }
    // The end of a frame: what nobody holds any more is destroyed.
    void endFrame() { step(); }
};

// A view that records the touch reports of its bound nodes and lets a test fill its language map.
class MapView : public BaseView {
public:
    static MapView* make() {
        auto* v = new MapView();
        v->init();
        v->autorelease();
        return v;
    }
    void mapText(const std::string& key, eng::ui::Text* text) { lanTextMap[key] = text; }
    void onTouchEvent(eng::Node* node, VIEW_EVENT_TYPE) override { reports->push_back(node->getName()); }
    std::vector<std::string>* reports = nullptr;
};

TEST_F(LifetimeTest, ADestroyedManagerLeavesNothingInTheSceneThatCallsBackIntoIt) {
    eng::Scene* scene = gameScene();
    const size_t before = scene->getChildrenCount();
    ASSERT_GT(before, 0u);
    GameMgr::destroyInstance();
    EXPECT_EQ(scene->getChildrenCount(), 0u) << "the gate and the layers leave with their manager";
    // A touch on the still running scene reaches no gate of the old manager.
    touchDown(1, eng::Vec2(100, 100));
    touchUp(1, eng::Vec2(100, 100));
    ASSERT_EQ(eng::Director::getInstance()->getRunningScene(), scene);
}

TEST_F(LifetimeTest, AManagerMadeWhileASceneRunsStillGatesASecondFinger) {
    GameMgr::destroyInstance();
    ASSERT_NE(eng::Director::getInstance()->getRunningScene(), nullptr);
    GameMgr* fresh = mgr();
    EXPECT_EQ(fresh->getScene(), eng::Director::getInstance()->getRunningScene());
    int reached = 0;
    auto* target = eng::Node::create();
    target->setContentSize(eng::Size(2000, 2000));
    target->setPosition(-1000, -1000);
    fresh->getHomeRootNode()->addChild(target);
    bind_touch_events(
        target, true,
        [&reached](eng::Touch*, eng::Event*) {
            ++reached;
            return true;
        },
        nullptr, nullptr, nullptr);
    touchDown(1, eng::Vec2(100, 100));
    touchDown(2, eng::Vec2(300, 300));
    EXPECT_EQ(reached, 1) << "the second finger is swallowed by the new manager's gate";
    touchUp(2, eng::Vec2(300, 300));
    touchUp(1, eng::Vec2(100, 100));
}

// Every play-screen slot reads null once its view has been removed and destroyed, so the
// manager's forwarding calls (score, aim line, top bar) find nothing rather than freed memory.
struct SlotCase {
    const char* name;
    std::function<BaseView*()> registerView;  // makes a view and registers it
    std::function<BaseView*()> read;          // what the manager holds now
    std::function<void()> forward;            // a manager call that reaches the view
};
class RegistrySlots : public LifetimeTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(RegistrySlots, ReadNullOnceTheViewIsGone) {
    const SlotCase& c = GetParam();
    BaseView* view = c.registerView();
    ASSERT_NE(view, nullptr);
    mgr()->getGameRootNode()->addChild(view);
    ASSERT_EQ(c.read(), view);
    mgr()->getGameRootNode()->removeAllChildren();
    endFrame();
    EXPECT_EQ(c.read(), nullptr) << c.name;
    c.forward();
}

INSTANTIATE_TEST_SUITE_P(
    PlayScreen, RegistrySlots,
    ::testing::Values(
        SlotCase{"TopView",
                 [] {
                     TopView* v = TopView::create();
                     GameMgr::getInstance()->setTopView(v);
                     return v;
                 },
                 [] { return static_cast<BaseView*>(GameMgr::getInstance()->getTopView()); },
                 [] {
                     GameMgr::getInstance()->addScore(10);
                     GameMgr::getInstance()->showTopView();
                     EXPECT_EQ(GameMgr::getInstance()->getCurScore(), 0);
                 }},
        SlotCase{"ShooterView",
                 [] {
                     ShooterView* v = ShooterView::create();
                     GameMgr::getInstance()->setShooterView(v);
                     return v;
                 },
                 [] { return static_cast<BaseView*>(GameMgr::getInstance()->getShooterView()); },
                 [] {
                     GameMgr::getInstance()->updateLaserLineLength(300.f);
                     EXPECT_EQ(GameMgr::getInstance()->getShooterBall(), nullptr);
                 }},
        SlotCase{"GameView",
                 [] {
                     GameView* v = GameView::create();
                     GameMgr::getInstance()->setGameView(v);
                     return v;
                 },
                 [] { return static_cast<BaseView*>(GameMgr::getInstance()->getGameView()); }, [] {}},
        SlotCase{"PropView",
                 [] {
                     PropView* v = PropView::create();
                     GameMgr::getInstance()->setPropView(v);
                     return v;
                 },
                 [] { return static_cast<BaseView*>(GameMgr::getInstance()->getPropView()); }, [] {}}),
    [](const ::testing::TestParamInfo<SlotCase>& c) { return std::string(c.param.name); });

TEST_F(LifetimeTest, APictureTextTakesOverTheEntriesOfTheNodeItReplaces) {
    auto* view = MapView::make();
    view->bindCsb(std::string(PLOMBARO_FIXTURES) + "/bound_view.csb", true);
    mgr()->getHomeRootNode()->addChild(view);
    eng::Node* panel = view->getNodeFromCsb("Layer/panel");
    ASSERT_NE(panel, nullptr);
    auto* text = eng::ui::Text::create("old", "", 20.f);
    text->setName("price");
    panel->addChild(text);
    view->mapText("shop_title", text);
    view->bindCsb(std::string(PLOMBARO_FIXTURES) + "/bound_view.csb", true);  // maps the new text's path
    ASSERT_EQ(view->getNodeFromCsb("Layer/panel/price"), text);
    SpriteText* converted = view->convertToSpriteText(text, "res/common/img/fnt_gold/", "12", 0.f);
    ASSERT_NE(converted, nullptr);
    endFrame();  // the text is destroyed now
    EXPECT_EQ(view->getNodeFromCsb("Layer/panel/price"), converted);
    eng::NotificationCenter::getInstance()->postNotification("notify_language");
}

TEST_F(LifetimeTest, ALanguageEntryOfARemovedTextIsSkipped) {
    auto* view = MapView::make();
    mgr()->getHomeRootNode()->addChild(view);
    auto* text = eng::ui::Text::create("old", "", 20.f);
    view->addChild(text);
    view->mapText("shop_title", text);
    text->removeFromParent();
    endFrame();
    eng::NotificationCenter::getInstance()->postNotification("notify_language");
}

TEST_F(LifetimeTest, AButtonMovedOutOfItsViewStopsReportingToItWhenTheViewGoes) {
    std::vector<std::string> reports;
    auto* view = MapView::make();
    view->reports = &reports;
    view->bindCsb(std::string(PLOMBARO_FIXTURES) + "/bound_view.csb", true);
    mgr()->getHomeRootNode()->addChild(view);
    eng::Node* ok = view->getNodeFromCsb("Layer/panel/btn_ok");
    ASSERT_NE(ok, nullptr);
    const eng::Vec2 centre = ok->convertToWorldSpace(eng::Vec2(50, 30));
    ASSERT_TRUE(changeParentNode(ok, mgr()->getDialogRootNode(), 10));
    touchDown(1, centre);
    touchUp(1, centre);
    EXPECT_EQ(reports, std::vector<std::string>{"btn_ok"})
        << "a moved button still reports while its view lives";
    view->removeFromParent();
    endFrame();
    touchDown(2, centre);
    touchUp(2, centre);
    EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
