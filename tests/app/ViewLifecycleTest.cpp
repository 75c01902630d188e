/*
 * Takes views through entering, leaving and re-entering a live node tree and checks what the base
 * class does at each step. A probe subclass notes the order of its hooks and the touches reported
 * to it, and the tests compare those notes with the state of the notification centre, the event
 * dispatcher and the node tree. Most tests hang the probe under the home root, because entering is
 * what starts the hooks; those on conversion, price text and language call the view's methods
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppFixture.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "ui/base/BaseView.h"
#include "ui/base/SpriteText.h"

namespace {

// A view that records its life-cycle steps and the touch reports of its bound nodes.
class ProbeView : public BaseView {
public:
    // The view comes back autoreleased, so a test that takes it off its parent and goes on using
    // it must hold its own retain, as the first two tests do.
    static ProbeView* make() {
        auto* v = new ProbeView();
        v->init();
        v->autorelease();
        return v;
    }
    // The step is noted before the base runs, so the list keeps the order in which hooks are
    // entered even if one hook leads to another.
    void onEnterView() override {
        steps.push_back("enterView");
        BaseView::onEnterView();
    }
    void onInitListners() override {
        steps.push_back("listeners");
        BaseView::onInitListners();
    }
    // Records without calling the base, so the dropped observer and timer seen in
    // LeavingDropsObserversAndTimers cannot come from BaseView::onExitView.
    void onExitView() override { steps.push_back("exitView"); }
    void onChangeLanguage(eng::Ref* object) override {
        ++languageChanges;
        BaseView::onChangeLanguage(object);
    }
    // Joins node name and numeric phase into one string, such as "btn_ok:2", so a whole touch
    // sequence can be compared as one list.
    void onTouchEvent(eng::Node* node, VIEW_EVENT_TYPE type) override {
        reports.push_back(node->getName() + ":" + std::to_string(type));
    }
    // Gives the tests a way into the inherited map. The key is the picture's bare name: "yes"
    // stands for res/common/img/lan/french/yes.png when French is current.
    void mapSprite(const std::string& key, eng::Sprite* sprite) { lanSpriteMap[key] = sprite; }

    std::vector<std::string> steps;
    std::vector<std::string> reports;
    int languageChanges = 0;
};

class ViewLifecycleTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The result is dropped: the call makes sure that tests which never use root(), such as
        // the exit animation one, have run mgr() too.
        mgr();
    }
    eng::Node* root() { return mgr()->getHomeRootNode(); }
};

TEST_F(ViewLifecycleTest, EnteringRunsEnterViewThenListenersAndReentryObservesOnce) {
    auto* view = ProbeView::make();
    // Keeps the view alive between its removal and its second adding, when no parent holds it.
    view->retain();
    root()->addChild(view);
    EXPECT_EQ(view->steps, (std::vector<std::string>{"enterView", "listeners"}));
    view->removeFromParentAndCleanup(false);
    EXPECT_EQ(view->steps.back(), "exitView");
    root()->addChild(view);
    // Counted as a difference, so changes reported on entering do not matter. An observer left
    // over from the first entry would make this before + 2.
    const int before = view->languageChanges;
    eng::NotificationCenter::getInstance()->postNotification("notify_language");
    EXPECT_EQ(view->languageChanges, before + 1);
    view->removeFromParent();
    view->release();
}

TEST_F(ViewLifecycleTest, LeavingDropsObserversAndTimers) {
    auto* view = ProbeView::make();
    view->retain();
    root()->addChild(view);
    int ticks = 0;
    view->scheduleOnce([&ticks](float) { ++ticks; }, 0.1f, "probe");
    // The extra retain keeps the view alive here, so neither result below can be the work of its
    // destructor.
    view->removeFromParentAndCleanup(false);
    stepFrames(20);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(eng::NotificationCenter::getInstance()->hasObserver(view, "notify_language"));
    view->release();
}

TEST_F(ViewLifecycleTest, RemovePostOnlyRemovesTheViewItNames) {
    auto* a = ProbeView::make();
    auto* b = ProbeView::make();
    root()->addChild(a);
    root()->addChild(b);
    int calls = 0;
    // Nothing retains this view, so after the post the checks look at the counter and the root's
    // children and not at the view itself.
    a->removeCallback = [&calls] { ++calls; };
    eng::NotificationCenter::getInstance()->postNotification("noti_view_remove_view", a);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(root()->getChildrenCount(), 1u);
    EXPECT_EQ(root()->getChildren()[0], b);
}

TEST_F(ViewLifecycleTest, ExitAnimationPlaysOnlyOnce) {
    auto* view = ProbeView::make();
    int calls = 0;
    view->playExitAnim([&calls] { ++calls; });
    view->playExitAnim([&calls] { ++calls; });
    EXPECT_EQ(calls, 1);  // no timeline: the first runs at once, the second not at all
}

TEST_F(ViewLifecycleTest, ForbidTouchHoldsOneBlockAndOneFalseLiftsIt) {
    auto* view = ProbeView::make();
    // The touches at (10, 10) fall inside this size.
    view->setContentSize(eng::Size(720, 1280));
    root()->addChild(view);
    int reached = 0;
    auto* inner = eng::Node::create();
    view->addChild(inner);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // Does no hit test, so each touch that gets through to the inner node is counted, although
    // that node has no size of its own.
    listener->onTouchBegan = [&reached](eng::Touch*, eng::Event*) {
        ++reached;
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               inner);
    view->forbidTouch(true);
    // Repeating the call must not stack a second block; if it did, the single false below would
    // leave one in place and the count would stay 0.
    view->forbidTouch(true);
    touchDown(1, eng::Vec2(10, 10));
    touchUp(1, eng::Vec2(10, 10));
    EXPECT_EQ(reached, 0);
    view->forbidTouch(false);
    touchDown(2, eng::Vec2(10, 10));
    touchUp(2, eng::Vec2(10, 10));
    EXPECT_EQ(reached, 1);
}

TEST_F(ViewLifecycleTest, ConvertToSpriteTextKeepsNamePlaceScaleAndRotation) {
    auto* view = ProbeView::make();
    auto* parent = eng::Node::create();
    view->addChild(parent);
    auto* placeholder = eng::Node::create();
    placeholder->setName("num");
    placeholder->setPosition(40, 50);
    placeholder->setScale(0.5f);
    placeholder->setRotation(90.f);
    parent->addChild(placeholder);
    SpriteText* text = view->convertToSpriteText(placeholder, "res/common/img/fnt_gold/", "12", -2.f);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getParent(), parent);
    EXPECT_EQ(parent->getChildByName("num"), text);
    // One child means that the text took the placeholder's place and was not added beside it.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(text->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(text->getRotation(), 90.f);
    EXPECT_FLOAT_EQ(text->getPosition().x, 40.f);
    EXPECT_EQ(view->convertToSpriteText(nullptr, "x", "1", 0.f), nullptr);
    EXPECT_EQ(view->convertToSpriteText(eng::Node::create(), "x", "1", 0.f), nullptr);  // no parent
    // The text passed here does have a parent, so the empty path alone is the reason for refusal.
    EXPECT_EQ(view->convertToSpriteText(text, "", "1", 0.f), nullptr);
}

TEST_F(ViewLifecycleTest, APriceTextShrinksToFitAndKeepsItsScale) {
    auto* view = ProbeView::make();
    auto* parent = eng::Node::create();
    parent->setContentSize(eng::Size(100, 40));
    view->addChild(parent);
    auto* price = eng::ui::Text::create("", "fonts/arial.ttf", 30);
    parent->addChild(price);
    // Grows the string until it is wider than 80, so the test does not depend on the font's exact
    // metrics. The parent is 100 wide and the fitted width is expected to be 80: a text 100 wide
    // would end at scale 0.8.
    std::string wide = "$";
    while (true) {
        price->setString(wide);
        if (price->getContentSize().width > 80.f) break;
        wide += "9";
    }
    price->setScale(1.f);
    view->updatePriceText(price, wide);
    EXPECT_NEAR(price->getScale() * price->getContentSize().width, 80.f, 0.01f);
    const float shrunk = price->getScale();
    EXPECT_LT(shrunk, 1.f);
    // "$1" would fit at full size, yet the scale must stay: a shorter price does not grow the text
    // back.
    view->updatePriceText(price, "$1");
    EXPECT_FLOAT_EQ(price->getScale(), shrunk);
}

TEST_F(ViewLifecycleTest, BindCsbMapsPathsAndReportsTouchPhases) {
    auto* view = ProbeView::make();
    view->bindCsb(std::string(PLOMBARO_FIXTURES) + "/bound_view.csb", true);
    root()->addChild(view);
    // Paths start with the layout's root name and join each level with a slash.
    for (const char* path : {"Layer", "Layer/panel", "Layer/panel/btn_ok", "Layer/panel/tch_area",
                             "Layer/panel/bt", "Layer/panel/deep"})
        EXPECT_NE(view->getNodeFromCsb(path), nullptr) << path;
    eng::Node* ok = view->getNodeFromCsb("Layer/panel/btn_ok");
    eng::Node* area = view->getNodeFromCsb("Layer/panel/tch_area");
    eng::Node* bt = view->getNodeFromCsb("Layer/panel/bt");
    // The point (50, 30) is in the node's own space, the middle of a node 100 by 60, and is turned
    // into the world position a touch needs.
    auto centre = [](eng::Node* n) { return n->convertToWorldSpace(eng::Vec2(50, 30)); };
    touchDown(1, centre(ok));
    touchUp(1, centre(ok));
    touchDown(2, centre(area));
    touchMove(2, centre(area));
    touchUp(2, centre(area));
    touchDown(3, centre(area));
    touchCancel(3, centre(area));
    touchDown(4, centre(bt));
    touchUp(4, centre(bt));
    // The button gives a single 2 for a press and release. The touch area reports each phase: 0
    // for down, 1 for move, 3 for up, then 0 and 2 for the touch that is cancelled. The node named
    // bt is mapped but reports nothing.
    EXPECT_EQ(view->reports, (std::vector<std::string>{"btn_ok:2", "tch_area:0", "tch_area:1", "tch_area:3",
                                                       "tch_area:0", "tch_area:2"}));
    EXPECT_TRUE(view->removeNodeFromCsb(ok));
    // Removal by node must also drop the path entry, so looking up the same node by path now
    // fails.
    EXPECT_FALSE(view->removeNodeFromCsb("Layer/panel/btn_ok"));
    EXPECT_TRUE(view->removeNodeFromCsb("Layer/panel/bt"));
}

TEST_F(ViewLifecycleTest, ALanguagePictureFallsBackToEnglish) {
    auto* frames = eng::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("res/common/plist/lan/english.plist");
    frames->addSpriteFramesWithFile("res/common/plist/lan/french.plist");
    auto* sprite = eng::Sprite::create();
    auto* view = ProbeView::make();
    view->addChild(sprite);
    view->mapSprite("yes", sprite);
    MultiLanguageManager::getInstance()->init("db/language_support.json");
    MultiLanguageManager::getInstance()->setCurLanguageType(static_cast<LanguageType>(3));  // french
    view->onChangeLanguage(nullptr);
    ASSERT_NE(frames->getSpriteFrameByName("res/common/img/lan/french/yes.png"), nullptr);
    // Compares textures, which tells the French sheet from the English one but not one picture of
    // a sheet from another.
    EXPECT_EQ(sprite->getTexture(),
              frames->getSpriteFrameByName("res/common/img/lan/french/yes.png")->getTexture());
    // French stays the current language but its frames are gone, so "no" has to come from the
    // English sheet.
    frames->removeSpriteFramesFromFile("res/common/plist/lan/french.plist");
    auto* other = eng::Sprite::create();
    view->mapSprite("no", other);
    view->onChangeLanguage(nullptr);
    ASSERT_NE(frames->getSpriteFrameByName("res/common/img/lan/english/no.png"), nullptr);
    EXPECT_EQ(other->getTexture(),
              frames->getSpriteFrameByName("res/common/img/lan/english/no.png")->getTexture());
}

}  // namespace
