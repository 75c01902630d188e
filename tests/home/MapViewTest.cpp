#include <gtest/gtest.h>

#include <set>
#include <string>

#include "HomeFixture.h"
#include "engine/events/NotificationCenter.h"
#include "engine/ui/ScrollView.h"
#include "ui/base/SpriteText.h"
#include "ui/home/MapGeometry.h"

namespace {

class MapViewTest : public HomeFixture {
protected:
    MapView* map(HomeView* home) { return home->getMapView(); }
    static std::string labelOf(eng::Node* level) {
        eng::Node* b = buttonOf(level);
        auto* label = b ? dynamic_cast<SpriteText*>(b->getChildByName("txt")) : nullptr;
        return label ? label->getString() : "";
    }
};

// A thousand levels are shown by the layout's 54 nodes: every trip from the first to the last level
// and back leaves the node count where it was (a label keeps one picture per digit it has shown,
// so only the first trip may add a few), and every node always shows the level of its tag.
TEST_F(MapViewTest, ALongScrollRecyclesTheSameNodesOverAThousandLevels) {
    setLevels(1000);
    won(std::string(999, '3'));
    MapView* view = map(openHome());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->getLevelNodes().size(), 54u);
    eng::ui::ScrollView* scroll = view->getScrollView();
    scroll->jumpToPercentVertical(100.f);
    stepFrames(120);  // the entry sequence settles
    const int atStart = countNodes(gameScene());
    std::set<int> shown;
    auto trip = [&] {
        for (int i = 0; i <= 1200; ++i) {
            const float percent = i <= 600 ? 100.f - i / 6.f : (i - 600) / 6.f;
            scroll->jumpToPercentVertical(percent);
            step();
            const float y = scroll->getInnerContainerPosition().y;
            for (eng::Node* node : view->getLevelNodes()) {
                ASSERT_GE(y + node->getPositionY(), map_geometry::kRecycleBelow);
                ASSERT_LE(y + node->getPositionY(), map_geometry::kRecycleAbove);
                if (!node->isVisible()) continue;
                ASSERT_EQ(labelOf(node), std::to_string(node->getTag())) << "at " << percent << "%";
                shown.insert(node->getTag());
            }
        }
    };
    trip();
    const int afterFirst = countNodes(gameScene());
    EXPECT_LE(afterFirst - atStart, 54 * 2);  // at most two more digits per label
    trip();
    trip();
    EXPECT_EQ(countNodes(gameScene()), afterFirst);
    EXPECT_EQ(shown.size(), 1000u);
    EXPECT_EQ(*shown.begin(), 1);
    EXPECT_EQ(*shown.rbegin(), 1000);
}

TEST_F(MapViewTest, AFreshStartCentresOnTheLevelToPlayNextWithItsMarker) {
    won("3321");  // best level 5
    MapView* view = map(openHome());
    stepFrames(60);
    EXPECT_EQ(view->getCurLevel(), 5);
    EXPECT_EQ(view->getMapBest(), 5);
    eng::Node* level5 = view->getLevelNode(5);
    ASSERT_NE(level5, nullptr);
    EXPECT_TRUE(showsFrame(buttonOf(level5)->getRendererNormal(), "res/home/img/levelbottom02.png"));
    ASSERT_NE(view->getLocationNode(), nullptr);
    EXPECT_EQ(view->getLocationNode()->getParent(), level5);
    EXPECT_TRUE(view->getLocationNode()->isVisible());
    // Locked above, passed below with their stars.
    EXPECT_TRUE(
        showsFrame(buttonOf(view->getLevelNode(6))->getRendererNormal(), "res/home/img/levelbottom05.png"));
    EXPECT_FALSE(buttonOf(view->getLevelNode(6))->isTouchEnabled());
    EXPECT_TRUE(
        showsFrame(buttonOf(view->getLevelNode(1))->getRendererNormal(), "res/home/img/levelbottom01.png"));
    EXPECT_TRUE(showsFrame(starOf(view->getLevelNode(4), 1), "res/home/img/levelstars.png"));
    EXPECT_TRUE(showsFrame(starOf(view->getLevelNode(4), 2), "res/home/img/levelstars_grey.png"));
    // Levels past the table's last stay hidden under the cover.
    EXPECT_FALSE(view->getLevelNode(11)->isVisible());
    // Nothing to fly: the queue ran once and lifted the map's touch block.
    EXPECT_EQ(view->getReadyFinishCount(), 1);
    EXPECT_EQ(countOf("forbid_oprate_begin"), 1);
    EXPECT_EQ(countOf("forbid_oprate_end"), 1);
}

// Back from the first win of level 3 with two stars: the stars fly into its button one after the
// other, the next level unlocks with the marker moving there, and the queue runs once at the end.
TEST_F(MapViewTest, AFirstWinFliesTheStarsInAndUnlocksTheNextLevel) {
    GameData* data = won("332");
    data->setCurLevelId(3);
    data->setAddStarNum(2);
    data->setMapPercentVertical(40.f);
    MapView* view = map(openHome());
    eng::Node* level3 = view->getLevelNode(3);
    ASSERT_NE(level3, nullptr);
    // Before the stars land the button still shows the level as next to play.
    EXPECT_EQ(view->getMapBest(), 3);
    EXPECT_TRUE(showsFrame(buttonOf(level3)->getRendererNormal(), "res/home/img/levelbottom02.png"));
    EXPECT_FALSE(buttonOf(view->getLevelNode(4))->isTouchEnabled());
    stepFrames(30);
    EXPECT_EQ(view->getReadyFinishCount(), 0);
    EXPECT_EQ(countOf("forbid_oprate_end"), 0);
    stepFrames(240);
    EXPECT_EQ(GameData::getInstance(false)->getAddStarNum(), 0);
    EXPECT_EQ(view->getAddedStars(), 0);
    EXPECT_TRUE(showsFrame(starOf(level3, 1), "res/home/img/levelstars.png"));
    EXPECT_TRUE(showsFrame(starOf(level3, 2), "res/home/img/levelstars.png"));
    EXPECT_TRUE(showsFrame(starOf(level3, 3), "res/home/img/levelstars_grey.png"));
    EXPECT_TRUE(showsFrame(buttonOf(level3)->getRendererNormal(), "res/home/img/levelbottom03.png"));
    EXPECT_EQ(view->getMapBest(), 4);
    eng::Node* level4 = view->getLevelNode(4);
    EXPECT_TRUE(buttonOf(level4)->isTouchEnabled());
    EXPECT_TRUE(showsFrame(buttonOf(level4)->getRendererNormal(), "res/home/img/levelbottom02.png"));
    EXPECT_EQ(view->getLocationNode()->getParent(), level4);
    EXPECT_EQ(view->getReadyFinishCount(), 1);
    EXPECT_EQ(countOf("forbid_oprate_end"), 1);
    stepFrames(120);
    EXPECT_EQ(view->getReadyFinishCount(), 1);
}

// A new player won level 1 before any map was shown (no kept position): the stars still fly into
// level 1 and the sequence still reaches the queue, so the map never stays locked.
TEST_F(MapViewTest, ANewPlayersFirstWinStillReachesTheQueue) {
    GameData* data = won("3");
    data->setCurLevelId(1);
    data->setAddStarNum(3);
    data->setMapPercentVertical(-1.f);
    MapView* view = map(openHome());
    EXPECT_EQ(view->getCurLevel(), 1);
    stepFrames(300);
    EXPECT_TRUE(showsFrame(starOf(view->getLevelNode(1), 3), "res/home/img/levelstars.png"));
    EXPECT_EQ(view->getMapBest(), 2);
    EXPECT_EQ(view->getReadyFinishCount(), 1);
    EXPECT_EQ(countOf("forbid_oprate_end"), 1);
}

// Replaying an old level and going from one star to three: only stars 2 and 3 fly, the next level
// to play does not move, and the saved scroll position is given up for the level just played.
TEST_F(MapViewTest, AnImprovedReplayFliesOnlyTheNewStars) {
    GameData* data = won("3333");
    data->setCurLevelId(2);
    data->setAddStarNum(2);
    data->setMapPercentVertical(10.f);
    MapView* view = map(openHome());
    eng::Node* level2 = view->getLevelNode(2);
    EXPECT_TRUE(showsFrame(starOf(level2, 1), "res/home/img/levelstars.png"));
    EXPECT_TRUE(showsFrame(starOf(level2, 2), "res/home/img/levelstars_grey.png"));
    stepFrames(300);
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(showsFrame(starOf(level2, k), "res/home/img/levelstars.png")) << k;
    EXPECT_TRUE(showsFrame(buttonOf(level2)->getRendererNormal(), "res/home/img/levelbottom01.png"));
    EXPECT_EQ(view->getMapBest(), 5);
    EXPECT_EQ(view->getReadyFinishCount(), 1);
}

TEST_F(MapViewTest, CloudsDriftAndStartOverOnTheLeft) {
    won("33");
    MapView* view = map(openHome());
    ASSERT_EQ(view->getClouds().size(), 8u);
    for (const _CloudInfo& c : view->getClouds()) {
        EXPECT_GE(c.speed, 0.1f);
        EXPECT_LT(c.speed, 0.5f);
        EXPECT_LE(c.cloud->getPositionX(), 480.f);
        EXPECT_GE(c.cloud->getPositionY(), 150.f);
        EXPECT_LT(c.cloud->getPositionY(), 700.f);
    }
    // A minute of drifting.
    stepFrames(60 * 60);
    for (const _CloudInfo& c : view->getClouds()) {
        EXPECT_LE(c.cloud->getPositionX(), 1081.f);
        EXPECT_GE(c.cloud->getPositionY(), 110.f);
        EXPECT_LT(c.cloud->getPositionY(), 740.f);
        EXPECT_EQ(c.cloud->getLocalZOrder(), 10000 - static_cast<int>(c.cloud->getPositionY()));
    }
    // Over the scenery, under every level button and its stars.
    eng::Node* holders = view->getScrollView()->getChildByName("bgs_Node");
    eng::Node* tiles = view->getScrollView()->getChildByName("bgs");
    ASSERT_NE(holders, nullptr);
    ASSERT_NE(tiles, nullptr);
    EXPECT_GT(holders->getLocalZOrder(), tiles->getLocalZOrder());
    for (eng::Node* level : view->getLevelNodes())
        EXPECT_LT(holders->getLocalZOrder(), level->getLocalZOrder()) << level->getTag();
}

TEST_F(MapViewTest, AStartedLevelKeepsTheScrollForTheNextMapOnly) {
    setLevels(300);
    won("3333333");
    MapView* view = map(openHome());
    stepFrames(60);
    view->getScrollView()->jumpToPercentVertical(37.f);
    eng::NotificationCenter::getInstance()->postNotification("game_start_game");
    EXPECT_NEAR(GameData::getInstance(false)->getMapPercentVertical(), 37.f, 0.01f);
}

}  // namespace

namespace {

class MapTaps : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            "res/dialog/nextlevel/plist/next.plist");
    }
    // A finger's tap on the middle of the level's button.
    void tapLevel(MapView* view, int level) {
        eng::Node* node = view->getLevelNode(level);
        ASSERT_NE(node, nullptr) << level;
        const eng::Vec2 p = node->getParent()->convertToWorldSpace(node->getPosition());
        touchDown(0, p);
        step();
        touchUp(0, p);
        step();
    }
};

// A tap opens the level-start dialog of its level, unless the map moved more than 20 units since
// the last scroll event or tap (the tap ended a drag); a locked level opens nothing.
TEST_F(MapTaps, ATapOpensTheLevelUnlessItEndedADrag) {
    setLevels(100);
    won("33333333");
    chestOffered();
    MapView* view = openHome()->getMapView();
    stepFrames(90);
    tapLevel(view, 7);
    ASSERT_TRUE(mgr()->existDialog("NextLevelDialog"));
    mgr()->closeAllDialogs();
    stepFrames(5);
    eng::ui::ScrollView* scroll = view->getScrollView();
    eng::Vec2 at = scroll->getInnerContainerPosition();
    scroll->setInnerContainerPosition(at - eng::Vec2(0.f, 21.f));  // a glide the map did not report
    tapLevel(view, 7);
    EXPECT_FALSE(mgr()->existDialog("NextLevelDialog"));
    tapLevel(view, 7);  // the ignored tap took the new position
    EXPECT_TRUE(mgr()->existDialog("NextLevelDialog"));
    mgr()->closeAllDialogs();
    stepFrames(5);
    at = scroll->getInnerContainerPosition();
    scroll->setInnerContainerPosition(at + eng::Vec2(0.f, 20.f));
    tapLevel(view, 8);
    EXPECT_TRUE(mgr()->existDialog("NextLevelDialog"));
    mgr()->closeAllDialogs();
    stepFrames(5);
    tapLevel(view, 12);  // locked
    EXPECT_FALSE(mgr()->existDialog("NextLevelDialog"));
}

}  // namespace
