/*
 * Steps the loading and wait screens frame by frame and checks what they show, when they report
 * and what they leave behind. Progress comes in through updatePerState, and a report of 100 is
 * what ends either screen: the loading screen posts its notification, the wait screen runs its
 * callback and leaves a little later. Both must act on that report once, even when it is repeated.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "LoadingView.h"
#include "WaitView.h"
#include "engine/platform/Random.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextBMFont.h"
#include "ui/base/CsbNode.h"

namespace {

class LoadingScreensTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        mgr();
    }
};

TEST_F(LoadingScreensTest, TheBarClimbsTwoPerFrameToNinetyEightAndTheLoadsEndFillsIt) {
    auto* view = LoadingView::create();
    ASSERT_NE(view, nullptr);
    auto* bar = dynamic_cast<eng::ui::LoadingBar*>(view->getCsbNode()->getSubNode("bar_node/loading_bar"));
    auto* text = dynamic_cast<eng::ui::TextBMFont*>(view->getCsbNode()->getSubNode("bar_node/per"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(text, nullptr);
    // The bar stays hidden until the view is added to the scene.
    EXPECT_FALSE(view->getCsbNode()->getSubNode("bar_node")->isVisible());
    mgr()->getLoadingRootNode()->addChild(view);
    EXPECT_TRUE(view->getCsbNode()->getSubNode("bar_node")->isVisible());
    stepFrames(10);
    EXPECT_EQ(view->getProgress(), 20);
    EXPECT_FLOAT_EQ(bar->getPercent(), 20.f);
    // 10 + 39 frames at 2 each make 98. The 30 frames after that would add 60 more if the bar did
    // not stop there.
    stepFrames(39);
    EXPECT_FLOAT_EQ(bar->getPercent(), 98.f);
    EXPECT_EQ(text->getString(), "98%");
    stepFrames(30);
    EXPECT_FLOAT_EQ(bar->getPercent(), 98.f);
    EXPECT_EQ(text->getString(), "98%");
    view->updatePerState(100.f);
    stepFrames(5);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.f);
    EXPECT_EQ(text->getString(), "100%");
}

TEST_F(LoadingScreensTest, OnlyAFullReportStartsTheChainAndOnlyOnce) {
    auto* view = LoadingView::create();
    mgr()->getLoadingRootNode()->addChild(view);
    // A partial report must not start the chain, however many frames pass after it.
    view->updatePerState(50.f);
    stepFrames(20);
    EXPECT_EQ(countOf("noti_init_config_finish"), 0);
    view->updatePerState(100.f);
    view->updatePerState(100.f);
    stepFrames(30);
    EXPECT_EQ(countOf("noti_init_config_finish"), 1);
}

TEST_F(LoadingScreensTest, TheWaitScreenRunsItsCallbackOnceAndLeaves) {
    auto* wait = WaitView::create();
    ASSERT_NE(wait, nullptr);
    EXPECT_GE(wait->getPictureIndex(), 1);
    EXPECT_LE(wait->getPictureIndex(), 4);
    int done = 0;
    wait->loadHomeRes([&done] { ++done; });
    mgr()->getWaitRootNode()->addChild(wait);
    EXPECT_NE(gameScene()->getChildByName("invalid_touch_node"), nullptr);
    // Keeps the view alive after it leaves its parent, so that getParent can still be read;
    // release at the end gives this hold back.
    wait->retain();
    wait->updatePerState(40.f);
    EXPECT_EQ(done, 0);
    wait->updatePerState(100.f);
    wait->updatePerState(100.f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(gameScene()->getChildByName("invalid_touch_node"), nullptr);
    stepFrames(30);  // 0.5 s
    EXPECT_EQ(wait->getParent(), mgr()->getWaitRootNode());
    // 42 frames in all, 0.7 s at 60 frames a second.
    stepFrames(12);  // past 0.6 s
    EXPECT_EQ(wait->getParent(), nullptr);
    wait->release();
}

// The same seed must give the same six pictures. With four pictures drawn evenly, a chance match
// would be 1 in 4096.
TEST_F(LoadingScreensTest, TheWaitPictureIsDrawnFromTheSeededGenerator) {
    std::vector<int> first, second;
    eng::Random::seed(99);
    for (int i = 0; i < 6; ++i) first.push_back(WaitView::create()->getPictureIndex());
    eng::Random::seed(99);
    for (int i = 0; i < 6; ++i) second.push_back(WaitView::create()->getPictureIndex());
    EXPECT_EQ(first, second);
    for (int index : first) {
        EXPECT_GE(index, 1);
        EXPECT_LE(index, 4);
    }
}

}  // namespace

namespace {

TEST_F(LoadingScreensTest, RemovingTheLoadingScreenUnloadsItsSheetJustAfter) {
    auto* frames = eng::SpriteFrameCache::getInstance();
    mgr()->showLoadingView();
    frames->addSpriteFramesWithFile("res/loading/plist/loading.plist");
    stepFrames(2);
    // Proves the sheet was loaded, so that the null at the end can only mean it was unloaded.
    ASSERT_NE(frames->getSpriteFrameByName("res/loading/img/bar_bg.png"), nullptr);
    mgr()->removeLoadingView();
    step(0.005f);  // destroyed at the end of this frame; the unload waits 0.01 s
    EXPECT_NE(frames->getSpriteFrameByName("res/loading/img/bar_bg.png"), nullptr);
    // Two frames are about 0.033 s, well past the 0.01 s wait.
    stepFrames(2);
    EXPECT_EQ(frames->getSpriteFrameByName("res/loading/img/bar_bg.png"), nullptr);
}

}  // namespace
