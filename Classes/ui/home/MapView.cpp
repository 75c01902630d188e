/*
 * Shows the scrolling level map with a fixed set of level nodes that are moved by whole segments
 * and renumbered as the map scrolls; a node's tag is the level it shows at that moment. The
 * constructor takes the saved state, onInitView binds the layout and sets the scroll position, and
 * onEnterView starts a delayed chain: new stars fly to their level, then to the chest, the next
 * level is unlocked, the location marker is placed and the dialog queue runs. The chain blocks
 * input with "forbid_oprate_begin" and ends it in onReadyFinish, so a branch that skips an
 * animation must still reach runEntryQueue. Scroll events and jumps both go through onScrolEvent.
 */
#include "ui/home/MapView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/GameData.h"
#include "data/LevelConfigMgr.h"
#include "data/QZUserDefault.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Random.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "sdk/RemoteDataMgr.h"
#include "ui/base/BaseDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "ui/home/HomeFeatureLinks.h"
#include "ui/home/HomeTopView.h"
#include "ui/home/HomeView.h"
#include "utils/Audio.h"
#include "utils/CsbActMgr.h"
#include "utils/Global_Func.h"

using namespace map_geometry;

namespace {
constexpr int kCloudDepth = -1;  // the tiles ("bgs") stand at -2

// Seconds between entering the view and onCollectStars.
constexpr float kCollectDelay = 0.6f;
// Seconds between the starts of two new stars: three of them leave at 0, 0.25 and 0.5.
constexpr float kStarStagger = 0.25f;
constexpr float kStarToButton = 0.2f;
// A waiting star starts at this scale, then grows to 0.6 and shrinks to 0.33 on its way under the
// button.
constexpr float kWaitingStarScale = 0.223f;
constexpr float kWaitSpeed = 1500.f;   // units per second of a star going to wait under the button
constexpr float kChestSpeed = 2000.f;  // and of one flying on to the star chest
constexpr float kChestStagger = 0.2f;

const char* kStarFrame = "res/home/img/levelstars.png";
const char* kGreyStarFrame = "res/home/img/levelstars_grey.png";

// Runs a timeline of one file on another node once from its first frame, with its frame events;
// false when the file has no timeline, so the caller goes on at once instead of waiting for events
// that never come.
bool playTimelineOn(eng::Node* node, const std::string& path, std::function<void(const std::string&)> onEvent,
                    std::function<void()> onLastFrame = nullptr) {
    eng::Timeline* timeline = CsbActMgr::getInstance()->createTimeLine(path);
    if (!node || !timeline) return false;
    node->runAction(timeline);
    // Both callbacks are set before playback starts, so that an event on an early frame finds its
    // handler.
    if (onEvent) timeline->setFrameEventCallFunc(std::move(onEvent));
    if (onLastFrame) timeline->setLastFrameCallFunc(std::move(onLastFrame));
    timeline->gotoFrameAndPlay(0, false);
    return true;
}

// Null for a null node, a missing "btn" child or a child of another type, so callers test the
// result.
eng::ui::Button* levelButtonOf(eng::Node* levelNode) {
    return levelNode ? dynamic_cast<eng::ui::Button*>(levelNode->getChildByName("btn")) : nullptr;
}

}  // namespace

MapView* MapView::create() {
    return eng::createAutoreleased<MapView>();
}

// The state is read before the layout is bound, because onInitView draws each level node from
// these members.
MapView::MapView() {
    setClassName("MapView");
    csbPath = "res/home/ui/MapView.csb";
    GameData* data = GameData::getInstance(false);
    maxLevel_ = LevelConfigMgr::getInstance()->getMaxLevel();
    addedStars_ = data->getAddStarNum();
    savedPercent_ = data->getMapPercentVertical();
    const int cur = data->getCurLevelId();
    // On a first pass mapStart holds the new level back. With best level 8, current 7 and 2 added
    // stars out of 2 saved, it gives mapBest 7 and firstPass true, so level 8 stays locked until
    // playNextLevelAnim raises mapBest_. A replay of level 7 that adds 1 star to reach 3 keeps
    // mapBest 8, since 3 differs from 1.
    const MapStart start =
        mapStart(data->getBestNewLevelId(), cur, addedStars_, savedPercent_, data->getStarNum(cur));
    mapBest_ = start.mapBest;
    curLevel_ = start.current;
    firstPass_ = start.firstPass;
}

// Dialogs still queued carry a reference owned by this view; those already shown were taken out
// and released in checkAndShowDialog.
MapView::~MapView() {
    for (BaseDialog* dialog : dialogQueue_) dialog->release();
    dialogQueue_.clear();
}

// Without the layout or its scroll view the method returns early and scroll_ stays null, which the
// scroll methods test for.
void MapView::onInitView() {
    BaseView::onInitView();
    postNoti("forbid_oprate_begin");
    CsbNode* layout = getCsbNode();
    if (!layout) return;
    scroll_ = dynamic_cast<eng::ui::ScrollView*>(layout->getSubNode("scrol"));
    if (!scroll_) return;
    const eng::Size win = GameHub::get()->getWinSize();
    // The visible height in design units, keeping the window's proportions: a window of 1080 by
    // 1920 gives 720 * 1920 / 1080 = 1280. A zero width falls back to the window height and avoids
    // the division.
    const float viewHeight = win.width > 0.f ? kMapWidth * win.height / win.width : win.height;
    scroll_->setContentSize(eng::Size(scroll_->getContentSize().width, viewHeight));
    scroll_->setPosition(eng::Vec2(-scroll_->getContentSize().width / 2.f, -viewHeight / 2.f));
    scroll_->setScrollBarEnabled(false);

    char name[24];
    // The count of level nodes comes from the layout: the loop stops at the first missing name, so
    // the numbering must have no gap.
    for (int n = 1;; ++n) {
        std::snprintf(name, sizeof(name), "level_%02d", n);
        eng::Node* node = scroll_->getChildByName(name);
        if (!node) break;
        node->setTag(n);
        // Kept as the layout's own positions. Recycling later moves the nodes, but innerHeight and
        // jumpPercent need the unmoved segment.
        nodeYs_.push_back(node->getPositionY());
        // The text must be converted before updatetLevelState runs, because the label and digit
        // folder are set only on a SpriteText.
        if (eng::Node* button = node->getChildByName("btn"))
            convertToSpriteText(button->getChildByName("txt"), "res/home/img/level/gray/", std::to_string(n),
                                -2.f);
        levelNodes_.push_back(node);
        updatetLevelState(node);
    }
    for (eng::Node* node : levelNodes_) {
        eng::ui::Button* button = levelButtonOf(node);
        if (!button) continue;
        // The listener captures the node and not a level number, since recycling gives the same
        // node other levels later.
        button->addClickEventListener([this, node](eng::Ref*) { onLevelTapped(node); });
    }
    if (!levelNodes_.empty()) {
        // Five empty slots are counted above the last level. With 54 nodes and 100 levels the
        // index is 105, so the height is the y of entry 105 % 54 = 51 plus one segment of 3384.
        const float height = innerHeight(nodeYs_, maxLevel_);
        scroll_->setInnerContainerSize(eng::Size(kMapWidth, height));
        if (eng::Node* cover = scroll_->getChildByName("top_cloud"))
            cover->setPositionY(height - kTopCloudBelowTop);
    }
    // Done before the listener is added, so this jump does not reach onScrolEvent. It is also the
    // position that remains when moveMapToCurLevelItem finds no level to jump to.
    scroll_->jumpToBottom();
    scroll_->addEventListener([this](eng::Ref* sender, eng::ui::ScrollView::EventType type) {
        onScrolEvent(sender, static_cast<int>(type));
    });
    cloudmove();
    // A kept position is restored only when no stars are waiting to fly; otherwise their level has
    // to be in view. A kept percent of 0 or -1 also leads to the level.
    if (savedPercent_ > 0.f && addedStars_ == 0) {
        scroll_->jumpToPercentVertical(savedPercent_);
        // The jump is followed by an explicit event so that tiles and level nodes are recycled for
        // the new offset.
        onScrolEvent(scroll_, static_cast<int>(eng::ui::ScrollView::EventType::AUTOSCROLL_ENDED));
    } else {
        moveMapToCurLevelItem();
    }
    // A kept position serves one map only; onStartGame stores a new one when a game starts.
    GameData::getInstance(false)->setMapPercentVertical(-1.f);
    // The three layout stars that fly to the button. With fewer than three found,
    // playCliaimStarAnim skips the flight.
    StarNodes.clear();
    for (const char* star : {"star1", "star2", "star3"})
        if (eng::Node* node = layout->getSubNode(star)) StarNodes.push_back(node);
    if (eng::Node* cover = scroll_->getChildByName("top_cloud")) {
        if (auto* tip = dynamic_cast<eng::Sprite*>(cover->getChildByName("tip")))
            lanSpriteMap["txt_comingsoon"] = tip;
    }
    onChangeLanguage(nullptr);
}

void MapView::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(MapView::onStopScroll), "map_stop_scroll");
    addNotiListner(callfuncO_selector(MapView::onStartGame), "game_start_game");
    addNotiListner(callfuncO_selector(MapView::onReadyFinish), "noti_map_ready_finish");
    addNotiListner(callfuncO_selector(MapView::checkAndShowDialog), "noti_map_check_and_show_dialog");
}

void MapView::onStopScroll(eng::Ref*) {
    // The target is the percent the map already shows, so the map keeps its place.
    if (scroll_) scroll_->jumpToPercentVertical(scroll_->getScrolledPercentVertical());
}

void MapView::onStartGame(eng::Ref*) {
    // The next MapView reads this value in its constructor and returns to the same place.
    if (scroll_) GameData::getInstance(false)->setMapPercentVertical(scroll_->getScrolledPercentVertical());
}

// Finds the node that carries a level by arithmetic, whatever it shows now. With 54 nodes, level
// 60 gives 59 % 54 = 5, the same node as level 6, so callers compare the tag when the shown level
// matters.
eng::Node* MapView::levelItem(int level) const {
    if (levelNodes_.empty() || level < 1) return nullptr;
    return levelNodes_[(level - 1) % levelNodes_.size()];
}

// Unlike levelItem, this finds the node that shows the level at this moment, and gives null when
// the level lies in a segment no node stands in.
eng::Node* MapView::getLevelNode(int level) const {
    for (eng::Node* node : levelNodes_)
        if (node->getTag() == level) return node;
    return nullptr;
}

// --- level nodes ------------------------------------------------------------------------------

void MapView::setLevelLabel(eng::Node* levelNode, int level) {
    eng::Node* button = levelNode->getChildByName("btn");
    auto* label = button ? dynamic_cast<SpriteText*>(button->getChildByName("txt")) : nullptr;
    if (label) label->setString(std::to_string(level));
}

void MapView::setButtonLook(eng::Node* levelNode, LevelLook look) {
    eng::ui::Button* button = levelButtonOf(levelNode);
    if (!button) return;
    const char* picture = buttonPicture(look);
    // The same picture serves for the normal and the pressed state, and the disabled state gets
    // none.
    button->loadTextures(picture, picture, "", eng::ui::Widget::TextureResType::PLIST);
    if (auto* label = dynamic_cast<SpriteText*>(button->getChildByName("txt")))
        label->setFontName(digitFolder(look));
}

// Redraws a node for the level in its tag. It must run again after a change of the tag, mapBest_
// or addedStars_, since nothing else refreshes the picture. While new stars wait they are left
// out: level 7 with 3 saved stars, 1 of them new, and mapBest_ 8 is drawn as Passed with 2 lit.
void MapView::updatetLevelState(eng::Node* levelNode) {
    if (!levelNode) return;
    GameData* data = GameData::getInstance(false);
    LevelFacts facts;
    facts.level = levelNode->getTag();
    facts.maxLevel = maxLevel_;
    facts.mapBest = mapBest_;
    facts.maxPassed = data->getMaxPassLevelId();
    facts.stars = data->getStarNum(facts.level);
    facts.current = curLevel_;
    facts.addedStars = addedStars_;
    facts.debug = QZUserDefault::getInstance()->getBoolForKey("debug_mode", false);
    const LevelButton look = levelButton(facts);
    if (look.look == LevelLook::Hidden) {
        levelNode->setVisible(false);
        return;
    }
    levelNode->setVisible(true);
    // The depth is the last level minus this one, so it is at least 0 for a visible node and stays
    // above the cloud holders at -1.
    levelNode->setLocalZOrder(look.z);
    if (eng::ui::Button* button = levelButtonOf(levelNode)) {
        button->setTouchEnabled(look.touchable);
        // Touches pass through the button, so a drag that begins on a level can still scroll the
        // map.
        button->setSwallowTouches(false);
        setButtonLook(levelNode, look.look);
        char name[8];
        for (int k = 1; k <= 3; ++k) {
            std::snprintf(name, sizeof(name), "star_%d", k);
            auto* star = dynamic_cast<eng::Sprite*>(button->getChildByName(name));
            if (!star) continue;
            star->setVisible(look.starsShown);
            star->setSpriteFrame(k <= look.litStars ? kStarFrame : kGreyStarFrame);
        }
    }
    setLevelLabel(levelNode, facts.level);
    // The marker is a child of a level node and moves with it when that node is recycled. It may
    // show only while its parent carries mapBest_: with 54 nodes, the node of level 8 can also
    // stand for level 62.
    if (locationNode_ && locationNode_->getParent()) {
        const bool here = locationNode_->getParent()->getTag() == mapBest_;
        locationNode_->setVisible(here);
        if (lightNode_) lightNode_->setVisible(here);
    }
}

// Works in two steps: it tracks whether the map is moving and posts begin and end, then places
// tiles and level nodes for the present offset. Jumps call it directly with AUTOSCROLL_ENDED to
// get the second step.
void MapView::onScrolEvent(eng::Ref*, int type) {
    if (!scroll_) return;
    using E = eng::ui::ScrollView::EventType;
    // The range test relies on the order of the enumerators, so SCROLLING_BEGAN must come first
    // and AUTOSCROLL_ENDED last.
    const bool boundaryEvent =
        type >= static_cast<int>(E::SCROLLING_BEGAN) && type <= static_cast<int>(E::AUTOSCROLL_ENDED);
    if (type == static_cast<int>(E::SCROLLING_ENDED) || type == static_cast<int>(E::AUTOSCROLL_ENDED)) {
        // A finger lifted into a fling ends the drag but not the movement, so the end is posted
        // only once nothing moves. The scrolling_ flag keeps it to one post per scroll: a fling
        // that already reported its end has cleared it.
        if (!scroll_->isScrolling() && !scroll_->isAutoScrolling() && !scroll_->isOutOfBoundary() &&
            scrolling_) {
            scrolling_ = false;
            postNoti("noti_map_scrol_end");
        }
    } else if (type == static_cast<int>(E::SCROLLING_BEGAN)) {
        postNoti("noti_map_scrol_begin");
        scrolling_ = true;
    }
    // A fling counts as ended just before it stops.
    if (scroll_->isAutoScrolling() && scrolling_ &&
        scroll_->getAutoScrollProgress() > kAutoScrollEndProgress) {
        scrolling_ = false;
        postNoti("noti_map_scrol_end");
    }
    const float y = scroll_->getInnerContainerPosition().y;
    // The offset is 0 at the bottom and negative further up. When the map is pulled below its
    // bottom edge, nodes and the tap reference stay as they are.
    if (y > 0.f) return;
    // Only these events move the tap reference. Plain movement leaves it, so onLevelTapped can
    // measure how far the map was dragged.
    if (boundaryEvent) lastScrollOffset_ = y;

    eng::Node* bgs = scroll_->getChildByName("bgs");
    eng::Node* holders = scroll_->getChildByName("bgs_Node");
    if (bgs && holders) {
        const auto& tiles = bgs->getChildren();
        const auto& carriers = holders->getChildren();
        const int n = static_cast<int>(std::min(tiles.size(), carriers.size()));
        const int v = firstTileIndex(y);
        // The tiles are reused as a ring. At y = -2000 the first index is 1800 / 846 = 2; with
        // five tiles the indices 2 to 6 use tiles 2, 3, 4, 0 and 1, placed from 1692 up to 5076.
        // With no tiles the loop does not run, so there is no modulo by zero.
        for (int i = v; i < v + n; ++i) {
            const float tileY = static_cast<float>(i) * kTileHeight;
            tiles[i % n]->setPositionY(tileY);
            // The cloud holders move together with the tiles, so clouds keep their place over the
            // scenery.
            carriers[i % n]->setPositionY(tileY);
        }
    }
    const int count = static_cast<int>(levelNodes_.size());
    for (eng::Node* node : levelNodes_) {
        LevelSlot slot{node->getPositionY(), node->getTag()};
        // At container y -4000 a node at 200 with tag 3 stands at -3800, below -500. One segment
        // up it is at 3584, which is -416 on screen, and its tag becomes 57 with 54 nodes. Only a
        // changed node is redrawn in full.
        if (recycleSlot(y, count, slot)) {
            node->setPositionY(slot.y);
            node->setTag(slot.tag);
            updatetLevelState(node);
        }
        // Hidden slots (below level 1, above the last) keep their old number: no picture of "-".
        if (node->isVisible()) setLevelLabel(node, slot.tag);
    }
}

void MapView::moveMapToCurLevelItem() {
    if (!scroll_) return;
    // The percent counts from the top. With an inner height of 5280 and a view of 1280 the range
    // is 4000; a level above 5 whose node stands 1200 over the first gives d = 1200 - 200 = 1000,
    // so 75 percent.
    const float percent = jumpPercent(nodeYs_, curLevel_, mapBest_, scroll_->getInnerContainerSize().height,
                                      scroll_->getContentSize().height);
    // A negative percent means the level is below 1 or above mapBest_, or there are no nodes; the
    // map then stays where it is.
    if (percent < 0.f) return;
    scroll_->jumpToPercentVertical(percent);
    onScrolEvent(scroll_, static_cast<int>(eng::ui::ScrollView::EventType::AUTOSCROLL_ENDED));
}

void MapView::onLevelTapped(eng::Node* levelNode) {
    if (!scroll_ || !levelNode) return;
    const float y = scroll_->getInnerContainerPosition().y;
    const bool counts = tapCounts(lastScrollOffset_, y);
    // Stored even when the tap is refused, so the next tap on a resting map counts. From -1000 to
    // -1035 the distance of 35 exceeds 20 and the first tap opens nothing; the second measures 0.
    lastScrollOffset_ = y;
    if (!counts) return;
    useLevel(levelNode->getTag());
    Audio::getInstance()->playEffect("audio/e_Button");
}

void MapView::useLevel(int level) {
    BaseDialog* dialog = home_links::makeNextLevelDialog(level);
    if (dialog) showDialog(dialog);
}

// --- clouds -----------------------------------------------------------------------------------

void MapView::cloudmove() {
    eng::Node* holders = scroll_ ? scroll_->getChildByName("bgs_Node") : nullptr;
    if (!holders || holders->getChildren().empty()) return;
    // The shared generator, so a seeded run draws the same sky every time.
    auto draw = [] { return static_cast<int>(eng::Random::engine()() & 0x7fffffff); };
    const auto& carriers = holders->getChildren();
    // Counting goes on from the clouds that exist, so a repeated call adds only those still
    // lacking up to kCloudCount.
    for (int k = static_cast<int>(clouds_.size()) + 1; k <= kCloudCount; ++k) {
        eng::Node* cloud = CsbActMgr::getInstance()->createNode("res/home/ui/cloud.csb");
        if (!cloud) break;
        // Clouds 2, 3, 6 and 7 take the first picture, the others the second. As clouds 1 and 2
        // share a holder, and 3 and 4 the next one, each such pair shows both pictures.
        if (auto* sp = dynamic_cast<eng::Sprite*>(cloud->getChildByName("sp")))
            sp->setSpriteFrame((k & 2) ? "res/home/img/cloud.png" : "res/home/img/cloud2.png");
        // Separate declarators are evaluated from left to right, which keeps the order of draws
        // fixed for a given seed. The same draws as arguments of one call would have no fixed
        // order.
        const int a = draw(), b = draw(), c = draw(), d = draw();
        cloud->setScale(static_cast<float>(a % 20 + 90) / 100.f);
        const float y = static_cast<float>(150 + c % 550);
        float x = static_cast<float>(480 - b % 960);
        if (k % 2 == 1) x = static_cast<float>(-780 - draw() % 1800);  // starts off screen to the left
        cloud->setPosition(x, y);
        // A lower cloud gets a higher depth and is drawn in front of the clouds above it.
        cloud->setLocalZOrder(10000 - static_cast<int>(y));
        cloud->setVisible(true);
        carriers[((k - 1) / 2) % carriers.size()]->addChild(cloud, 10000 - static_cast<int>(y));
        // The speed lies between 0.16 and 0.49 units per tick.
        clouds_.push_back({cloud, static_cast<float>(d % 34 + 16) / 100.f});
    }
    // The clouds drift over the scenery and under the level buttons and their stars: their holders
    // stand between the background tiles and the level nodes (whose depths start at 0).
    holders->setLocalZOrder(kCloudDepth);
    schedule([this](float dt) { rmove(dt); }, 1.f / 60.f, "MapView::rmove");
}

// The elapsed time is not used: speeds are units per tick, so the drift depends on the schedule's
// rate of 60 per second.
void MapView::rmove(float) {
    // By index over the clouds as they stood: a cloud that starts over moves to the end of the list,
    // and no cloud is stepped twice or skipped in one tick.
    const size_t n = clouds_.size();
    std::vector<_CloudInfo> restarted;
    std::vector<_CloudInfo> kept;
    kept.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        _CloudInfo info = clouds_[i];
        eng::Node* cloud = info.cloud;
        float x = cloud->getPositionX();
        // A cloud waiting off screen to the left approaches at 1 unit per tick and takes its own
        // speed from -480 on. From -780 that is 300 ticks, about 5 seconds.
        x += x < -480.f ? 1.f : info.speed * cloudSpeedFactor_;
        if (x > 1080.f) {
            const int r = static_cast<int>(eng::Random::engine()() & 0x7fffffff);
            const float y = static_cast<float>(110 + r % 630);
            cloud->setPosition(-500.f * cloudSpeedFactor_, y);
            // Dividing by 7 lets one draw serve both height and scale without tying them to the
            // same remainder.
            cloud->setScale(static_cast<float>((r / 7) % 20 + 90) / 100.f);
            info.speed = eng::random_real(0.1f, 0.5f);
            cloud->setLocalZOrder(10000 - static_cast<int>(y));
            restarted.push_back(info);
            continue;
        }
        cloud->setPositionX(x);
        kept.push_back(info);
    }
    // Positions live in the nodes and a speed changes only on a restart, so without one the list
    // needs no writing back.
    if (restarted.empty()) return;
    kept.insert(kept.end(), restarted.begin(), restarted.end());
    clouds_.swap(kept);
}

// --- entry sequence ---------------------------------------------------------------------------

void MapView::onEnterView() {
    BaseView::onEnterView();
    // When the stars belong to the level that is still mapBest_, the marker waits for
    // playNextLevelAnim, so it does not appear before the stars have landed.
    if (addedStars_ == 0 || mapBest_ > curLevel_) playLocationAnim();
    // Scheduled even without new stars, because onCollectStars is also what leads to the entry
    // queue.
    runAction(eng::Sequence::create(eng::DelayTime::create(kCollectDelay),
                                    eng::CallFunc::create([this] { onCollectStars(); }), nullptr));
    GameHub::get()->load_ads(0);
    GameHub::get()->removeLoadingView();
}

void MapView::onCollectStars() {
    const int a = GameData::getInstance(false)->getAddStarNum();
    if (a < 1) {
        runEntryQueue();
        return;
    }
    // Must come before addedStars_ is cleared: the jump redraws recycled nodes, and with a zero
    // count the new stars would already be lit before they fly.
    moveMapToCurLevelItem();
    addedStars_ = 0;
    // Cleared in the saved state too, so a map built later does not fly the same stars again.
    GameData::getInstance(false)->setAddStarNum(0);
    if (mapBest_ == curLevel_) {
        if (locationNode_) locationNode_->setVisible(false);
        if (lightNode_) lightNode_->setVisible(false);
    }
    playCliaimStarAnim(a);
}

void MapView::playCliaimStarAnim(int a) {
    flyingStars_.clear();
    const int s = std::max(0, GameData::getInstance(false)->getStarNum(curLevel_));
    curLevelNode_ = levelItem(curLevel_);
    // New stars fill the last places. With 3 stars in all and 2 of them new, first is 1, so stars
    // 2 and 3 fly and star 1 stays as drawn.
    const int first = s - a;
    if (a < 1 || first < 0 || first > 2 || !curLevelNode_ || StarNodes.size() < 3) {
        // Nothing that can fly: the sequence still ends as after the last star.
        playNextLevelAnim();
        return;
    }
    eng::log("MapView: %d new stars fly to level %d", a, curLevel_);
    for (int g = 0, i = first; i < s; ++g, ++i) {
        eng::Node* star = StarNodes[i];
        // Taken before the star moves, so that flyStarIn can put it back for a later flight.
        const eng::Vec2 rest = star->getPosition();
        const int number = i + 1;
        star->runAction(eng::Sequence::create(
            eng::DelayTime::create(g * kStarStagger),
            eng::CallFunc::create([this, star, number, rest, s] { flyStarIn(star, number, rest, s); }),
            nullptr));
    }
}

// The star's timeline drives the flight: its "show" event starts the move to the button and its
// "finish" event hides the star and returns it to its resting place.
void MapView::flyStarIn(eng::Node* starNode, int number, const eng::Vec2& rest, int s) {
    Audio::getInstance()->playEffect("audio/e_CollectStar");
    starNode->setVisible(true);
    auto moveToButton = [this, starNode, number, s] {
        eng::Node* button = curLevelNode_ ? curLevelNode_->getChildByName("btn") : nullptr;
        char name[8];
        std::snprintf(name, sizeof(name), "star_%d", number);
        eng::Node* slot = button ? button->getChildByName(name) : nullptr;
        eng::Node* root = getCsbNode();
        // Without a slot to aim at, the star moves to where it already is. The move still ends in
        // onStarLanded, so the chain goes on.
        eng::Vec2 target = starNode->getPosition();
        if (slot && root && slot->getParent())
            target = root->convertToNodeSpace(slot->getParent()->convertToWorldSpace(slot->getPosition()));
        starNode->runAction(eng::Sequence::create(
            eng::MoveTo::create(kStarToButton, target),
            eng::CallFunc::create([this, number, s] { onStarLanded(number, s); }), nullptr));
    };
    auto putBack = [starNode, rest] {
        starNode->setVisible(false);
        starNode->setPosition(rest);
    };
    const bool played = playTimelineOn(starNode, "res/game/ui/Animation/anim18_LevelStars.csb",
                                       [moveToButton, putBack](const std::string& event) {
                                           if (event == "show") moveToButton();
                                           if (event == "finish") putBack();
                                       });
    if (!played) {
        moveToButton();
        // Without a timeline the reset waits 0.05 seconds longer than the move, so the star is not
        // pulled back before it lands.
        starNode->runAction(eng::Sequence::create(eng::DelayTime::create(kStarToButton + 0.05f),
                                                  eng::CallFunc::create(putBack), nullptr));
    }
}

// Lights the slot, then leaves a small star waiting under the button for the trip to the chest.
// The argument s is the number of the last star, whose landing or arrival moves the chain on.
void MapView::onStarLanded(int number, int s) {
    eng::Node* levelNode = curLevelNode_;
    eng::ui::Button* button = levelButtonOf(levelNode);
    eng::Sprite* slot = nullptr;
    if (button) {
        char name[8];
        std::snprintf(name, sizeof(name), "star_%d", number);
        slot = dynamic_cast<eng::Sprite*>(button->getChildByName(name));
        if (slot) {
            slot->setVisible(true);
            slot->setSpriteFrame(kStarFrame);
        }
        // The button changes with the first and the third star; the second needs no change, since
        // the look with one star is the same.
        if (number == 3) setButtonLook(levelNode, LevelLook::ThreeStars);
        if (number == 1) setButtonLook(levelNode, LevelLook::Passed);
    }
    eng::Node* chest = home_links::starBoxButton();
    eng::Node* parent = getParent();
    if (chest && parent && slot && levelNode) {
        eng::Node* waiting = CsbActMgr::getInstance()->createNode("res/home/ui/waitFlyStar.csb");
        if (waiting) {
            waiting->setPosition(
                parent->convertToNodeSpace(button->convertToWorldSpace(slot->getPosition())));
            waiting->setRotation(slot->getRotation());
            waiting->setScale(kWaitingStarScale);
            // The waiting star is attached to the map's parent and not to the level node, so the
            // positions of slot, level and chest are all converted into that parent's space.
            parent->addChild(waiting, 100);
            // Stars 1, 2 and 3 wait side by side at x offsets -50, 0 and 50, each 50 units below
            // the level node's origin.
            const eng::Vec2 target = parent->convertToNodeSpace(levelNode->getParent()->convertToWorldSpace(
                                         levelNode->getPosition())) +
                                     eng::Vec2((number - 2) * 50.f, -50.f);
            // The time follows from the distance, so the speed is constant: 300 units take 0.2
            // seconds. The two scale steps take 0.4 and 0.6 of that time and end together with the
            // move.
            const float t = waiting->getPosition().distance(target) / kWaitSpeed;
            waiting->runAction(eng::Sequence::create(
                eng::DelayTime::create(0.2f),
                eng::Spawn::create(eng::MoveTo::create(t, target), eng::RotateTo::create(t, 0.f),
                                   eng::Sequence::create(eng::ScaleTo::create(0.4f * t, 0.6f),
                                                         eng::ScaleTo::create(0.6f * t, 0.33f), nullptr),
                                   nullptr),
                eng::CallFunc::create([this, number, s] {
                    // The arrival of the last star sends the whole group on to the chest.
                    if (number == s) playFlyToStarBoxAnim();
                }),
                nullptr));
            flyingStars_.push_back(waiting);
        }
    }
    if (eng::Node* glow = button ? button->getChildByName("Sprite_1") : nullptr) {
        glow->setVisible(true);
        const bool played = playTimelineOn(levelNode, "res/home/ui/itemLevel.csb", nullptr,
                                           [glow] { glow->setVisible(false); });
        // With no timeline there is no last frame to hide the glow, so it is hidden at once.
        if (!played) glow->setVisible(false);
    }
    // With no star waiting, for example because there is no chest button, the chain goes on from
    // here. The level is redrawn after playNextLevelAnim has raised mapBest_; before that it would
    // still be drawn as the level to play next, with no star lit.
    if (number == s && flyingStars_.empty()) {
        playNextLevelAnim();
        updatetLevelState(curLevelNode_);
    }
}

void MapView::playFlyToStarBoxAnim() {
    eng::Node* chest = home_links::starBoxButton();
    eng::Node* parent = getParent();
    // The chest is looked up again, as time has passed since the stars landed. If it cannot be
    // reached, the waiting stars are removed and the chain goes on without the flight.
    if (!chest || !parent || !chest->getParent() || flyingStars_.empty()) {
        for (eng::Node* star : flyingStars_) star->removeFromParent();
        flyingStars_.clear();
        playNextLevelAnim();
        updatetLevelState(curLevelNode_);
        return;
    }
    const eng::Vec2 target =
        parent->convertToNodeSpace(chest->getParent()->convertToWorldSpace(chest->getPosition()));
    for (size_t j = 0; j < flyingStars_.size(); ++j) {
        eng::Node* star = flyingStars_[j];
        const float t = star->getPosition().distance(target) / kChestSpeed;
        // Callbacks know a star by its index, so flyingStars_ must keep its size until the last
        // one is gone. The list is cleared in a callback that runs before RemoveSelf, so it keeps
        // no pointer to the last star after its removal.
        star->runAction(eng::Sequence::create(
            eng::DelayTime::create(j * kChestStagger),
            eng::Spawn::create(eng::MoveTo::create(t, target),
                               eng::Sequence::create(eng::ScaleTo::create(0.6f * t, 0.84f),
                                                     eng::ScaleTo::create(0.4f * t, 0.55f), nullptr),
                               nullptr),
            eng::CallFunc::create([this, j] { onFlyingStarAtChest(j); }), eng::FadeOut::create(0.33f),
            eng::CallFunc::create([this, j] { onFlyingStarGone(j); }), eng::RemoveSelf::create(), nullptr));
    }
}

void MapView::onFlyingStarAtChest(size_t j) {
    if (j == 0) postNoti("noti_shake_starbox");
    // The argument is true for the last star only; with three stars that is j = 2.
    home_links::starBoxUpdateStatus(j + 1 == flyingStars_.size());
    eng::Node* chest = home_links::starBoxButton();
    if (CsbNode* light =
            chest ? CsbNode::create("res/game/ui/Animation/ball/anim113_StarsboxLight.csb") : nullptr) {
        chest->addChild(light, 100);
        // The light removes itself from the chest when its timeline reports "finish".
        light->play(0, false, [light](const std::string& event) {
            if (event == "finish") light->removeFromParent();
        });
    }
}

// Stars before the last one need no work here. The last one empties the list and hands over to the
// unlock step.
void MapView::onFlyingStarGone(size_t j) {
    if (j + 1 != flyingStars_.size()) return;
    flyingStars_.clear();
    playNextLevelAnim();
    updatetLevelState(curLevelNode_);
}

void MapView::playNextLevelAnim() {
    const int nb = GameData::getInstance(false)->getBestNewLevelId();
    // Only the level right after the current one is unlocked with an animation. After a first pass
    // of level 7, mapBest_ is 7 and nb is 8, so the code goes on; after a replay nb equals
    // mapBest_ and the marker and queue follow at once.
    if (nb == mapBest_ || nb != curLevel_ + 1) {
        playLocationAnim();
        runEntryQueue();
        return;
    }
    // Raised before the redraw, so the new node is drawn as the level to play next instead of
    // locked.
    mapBest_ = nb;
    eng::log("MapView: level %d unlocked", nb);
    eng::Node* item = levelItem(nb);
    updatetLevelState(item);
    if (item && item->getTag() != nb) {
        // The node of the new level stands in another segment: bring the map there first.
        onScrolEvent(scroll_, static_cast<int>(eng::ui::ScrollView::EventType::AUTOSCROLL_ENDED));
    }
    if (!item) {
        playLocationAnim();
        runEntryQueue();
        return;
    }
    // The effect node is made once and then moved to the node of each newly unlocked level, with
    // its position reset there.
    if (!newLevelNode_) {
        newLevelNode_ = CsbNode::create("res/home/ui/anim/NewLevel.csb");
        if (newLevelNode_) item->addChild(newLevelNode_, 100);
    } else {
        changeParentNode(newLevelNode_, item, 100);
        newLevelNode_->setPosition(eng::Vec2::ZERO);
    }
    auto* anim = dynamic_cast<CsbNode*>(newLevelNode_);
    // One ending for both cases, called by the "finish" event or directly when the effect or its
    // timeline is missing, so that the queue runs either way.
    auto finish = [this] {
        if (newLevelNode_) newLevelNode_->setVisible(false);
        playLocationAnim();
        runEntryQueue();
    };
    if (!anim || !anim->getCsbTimeline()) {
        finish();
        return;
    }
    anim->setVisible(true);
    anim->play(0, false, [finish](const std::string& event) {
        if (event == "finish") finish();
    });
}

// Puts the marker and its light on the node of mapBest_, creating them on the first call and
// moving them on later ones. The marker stands at depth 50 above the button, the light at -1
// behind it.
void MapView::playLocationAnim() {
    eng::Node* item = levelItem(mapBest_);
    if (!item) return;
    if (!locationNode_) {
        locationNode_ = CsbNode::create("res/game/ui/Animation/anim20_location.csb");
        lightNode_ = CsbNode::create("res/game/ui/Animation/anim21_LevelLight.csb");
        if (locationNode_) item->addChild(locationNode_, 50);
        if (lightNode_) item->addChild(lightNode_, -1);
    } else {
        changeParentNode(locationNode_, item, 50);
        if (lightNode_) changeParentNode(lightNode_, item, -1);
    }
    // The level node's origin is the button's centre.
    if (locationNode_) locationNode_->setPosition(eng::Vec2::ZERO);
    if (lightNode_) lightNode_->setPosition(eng::Vec2(0.f, -8.f));
    for (eng::Node* node : {locationNode_, lightNode_}) {
        auto* anim = dynamic_cast<CsbNode*>(node);
        if (!anim) continue;
        // The node may show a level of another segment at this moment; the marker then stays
        // hidden until updatetLevelState finds the right tag on its parent.
        anim->setVisible(item->getTag() == mapBest_);
        anim->play(0, true);
    }
}

// --- map-entry queue --------------------------------------------------------------------------

void MapView::runEntryQueue() {
    onReadyFinish(nullptr);
}

// Runs at the end of the entry chain and again on "noti_map_ready_finish". An early return leaves
// the queue unbuilt and the touch block in place, so a later notification has to finish the work.
void MapView::onReadyFinish(eng::Ref*) {
    GameHub* mgr = GameHub::get();
    if (mgr->existDialog("CalendarDialog")) return;
    if (home_links::waitingSweetState() != 0) {
        // Only the Christmas button collects a waiting sweet; without it on the map the flag would
        // hold the queue (and the touch block) for ever. Outside the season it is dropped.
        auto* home = dynamic_cast<HomeView*>(getParent());
        HomeTopView* top = home ? home->getHomeTopView() : nullptr;
        if (top && top->hasChristmasButton()) {
            postNoti("noti_play_collect_sweets_anim");
            return;
        }
        if (!home_links::christmasOpen()) home_links::clearWaitingSweet();
    }
    postNoti("forbid_oprate_end");
    ++readyFinishCount_;
    // A repeated call replaces the queue, so the references of dialogs not yet shown are given up
    // first.
    for (BaseDialog* dialog : dialogQueue_) dialog->release();
    dialogQueue_.clear();

    MapEntryInputs inputs;
    inputs.streak = [] { return home_links::makeStreakDialog(); };
    inputs.offers = home_links::mapEntryOffers(mapBest_);
    // The next level's start dialog follows only a first pass on this visit, never a coins level.
    const LevelData* played = GameData::getInstance(false)->getLevelData();
    const bool coinsLevel = played && played->targetType == LEVEL_TARGET_COINS;
    // firstPass_ was set while mapBest_ still equalled curLevel_; the last condition holds only
    // after playNextLevelAnim has raised it by one.
    inputs.queueNextLevel = firstPass_ && !coinsLevel && mapBest_ == curLevel_ + 1;
    const int next = curLevel_ + 1;
    inputs.nextLevel = [next] { return home_links::makeNextLevelDialog(next); };
    // Each dialog in the queue carries a reference that must be released once, here, in
    // checkAndShowDialog or in the destructor.
    dialogQueue_ = buildMapEntryQueue(inputs);
    // Cleared once used, so a second pass through this method does not offer the next level again.
    firstPass_ = false;
    checkAndShowDialog(nullptr);
}

// Shows one dialog per call. Closing it posts the notification that calls this method again, until
// the queue is empty and changed local data is synced.
void MapView::checkAndShowDialog(eng::Ref*) {
    if (dialogQueue_.empty()) {
        if (QZUserDefault::getInstance()->localChanged) RemoteDataMgr::getInstance()->autoSyncLocalToRemote();
        return;
    }
    BaseDialog* dialog = dialogQueue_.front();
    // Taken out before it is shown, so a further call during showDialog goes on to the next entry.
    dialogQueue_.erase(dialogQueue_.begin());
    const std::string& name = dialog->getClassName();
    eng::log("MapView: offers %s", name.c_str());
    // These two get no callback, so closing them does not bring up the next dialog; entries behind
    // them wait for another notification.
    if (name != "NextLevelDialog" && name != "ChallengeDialog") {
        // The callback captures nothing and goes through the notification centre, so it holds no
        // pointer to this map.
        dialog->removeCallback = [] {
            eng::NotificationCenter::getInstance()->postNotification("noti_map_check_and_show_dialog");
        };
    }
    showDialog(dialog);
    // The queue's reference is dropped only after showDialog has the dialog, which keeps it alive
    // up to that point.
    dialog->release();
}
