#pragma once

#include <vector>

#include "ui/base/BaseView.h"
#include "ui/home/MapEntryQueue.h"

namespace eng {
class Timeline;
namespace ui {
class ScrollView;
}
}  // namespace eng

class BaseDialog;
class HomeCloud;

// One drifting cloud of the map: its node and its speed in units per tick.
struct _CloudInfo {
    eng::Node* cloud = nullptr;
    float speed = 0.f;
};

// The level map of the home screen: a vertical scroll of level buttons (54 nodes recycled a segment
// at a time over any number of levels) over recycled scenery tiles and drifting clouds. It marks
// the level to play next, opens the level-start dialog on a tap, flies new stars into the level
// just won and on to the star chest, unlocks the next level, then offers the map-entry dialogs.
class MapView : public BaseView {
public:
    static MapView* create();
    MapView();
    ~MapView() override;

    virtual const std::vector<eng::Node*>& getStarNodes() const { return StarNodes; }
    virtual void setStarNodes(const std::vector<eng::Node*>& nodes) { StarNodes = nodes; }
    virtual HomeCloud* getHomeCloud() const { return homeCloud_; }
    virtual void setHomeCloud(HomeCloud* cloud) { homeCloud_ = cloud; }

    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override;
    void onExitView() override {}

    void useLevel(int level);                      // opens the level-start dialog of the level
    void updatetLevelState(eng::Node* levelNode);  // redraws one level node from its tag
    void moveMapToCurLevelItem();
    void onScrolEvent(eng::Ref* sender, int eventType);
    void cloudmove();
    void rmove(float dt);

    // The entry sequence: marker, stars flying in and to the chest, the next level, the queue.
    void onCollectStars();
    void playCliaimStarAnim(int addedStars);
    void playFlyToStarBoxAnim();
    void playNextLevelAnim();
    void playLocationAnim();

    // The map-entry dialog queue.
    void onReadyFinish(eng::Ref* sender);
    void checkAndShowDialog(eng::Ref* sender);

    // For the home screen, tests and the benchmark.
    eng::ui::ScrollView* getScrollView() const { return scroll_; }
    const std::vector<eng::Node*>& getLevelNodes() const { return levelNodes_; }
    int getMapBest() const { return mapBest_; }
    int getCurLevel() const { return curLevel_; }
    int getMaxLevel() const { return maxLevel_; }
    int getAddedStars() const { return addedStars_; }
    bool isFirstPass() const { return firstPass_; }
    const std::vector<_CloudInfo>& getClouds() const { return clouds_; }
    eng::Node* getLocationNode() const { return locationNode_; }
    eng::Node* getLevelNode(int level) const;  // the node now showing the level, or null
    int getReadyFinishCount() const { return readyFinishCount_; }
    const std::vector<BaseDialog*>& getDialogQueue() const { return dialogQueue_; }

private:
    void onStopScroll(eng::Ref*);
    void onStartGame(eng::Ref*);
    void onLevelTapped(eng::Node* levelNode);
    void setLevelLabel(eng::Node* levelNode, int level);
    void setButtonLook(eng::Node* levelNode, map_geometry::LevelLook look);
    void flyStarIn(eng::Node* starNode, int starNumber, const eng::Vec2& rest, int stars);
    void onStarLanded(int starNumber, int stars);
    void onFlyingStarAtChest(size_t index);
    void onFlyingStarGone(size_t index);
    void runEntryQueue();
    eng::Node* levelItem(int level) const;  // the node ((level - 1) mod N)

    std::vector<eng::Node*> StarNodes;
    std::vector<eng::Node*> levelNodes_;
    std::vector<float> nodeYs_;  // the layout's own y of each level node, for the map's height and jumps
    int maxLevel_ = 0;
    eng::Node* curLevelNode_ = nullptr;
    int mapBest_ = 0;
    std::vector<_CloudInfo> clouds_;
    float cloudSpeedFactor_ = 1.f;
    int curLevel_ = 0;
    eng::ui::ScrollView* scroll_ = nullptr;
    float savedPercent_ = -1.f;
    eng::Node* newLevelNode_ = nullptr;
    eng::Node* locationNode_ = nullptr;
    eng::Node* lightNode_ = nullptr;
    bool scrolling_ = false;
    float lastScrollOffset_ = 0.f;
    int addedStars_ = 0;
    bool firstPass_ = false;
    std::vector<eng::Node*> flyingStars_;
    std::vector<BaseDialog*> dialogQueue_;  // held until shown
    HomeCloud* homeCloud_ = nullptr;
    int readyFinishCount_ = 0;
};
