/*
 * Builds a view from its layout and carries it through entry, language changes and removal. A
 * layout comes by one of two routes sharing boundRoot_: csbPath, whose buttons report to
 * onBtnClicked, or bindCsb, which indexes named nodes by path and sends touches to onTouchEvent.
 * Only bindCsb sets the timeline that the enter and exit animations use. The end of the enter
 * animation leads to onEnterView, which fills in the language entries; leaving drops the
 * observers, so each entry registers them anew.
 */
#include "ui/base/BaseView.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>

#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/base/MissRecorder.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/CStrinCfg.h"
#include "utils/CsbActMgr.h"
#include "utils/HostServices.h"
#include "utils/MultiLanguageManager.h"

namespace {

eng::EventDispatcher* dispatcher() {
    return eng::Director::getInstance()->getEventDispatcher();
}

}  // namespace

// className_ still holds its default here, since a subclass can set its own name only later, so
// every view logs as "BaseView"; the destructor logs the name set last.
BaseView::BaseView() {
    HostServices::get()->crashlyticsLog(className_);
}

BaseView::~BaseView() {
    GameHub::forgetView(this);
    HostServices::get()->crashlyticsLog("~" + className_);
}

GameData* BaseView::getGameData() const {
    return GameData::getInstance(false);
}

// onInitView reads csbPath and usedPlistVec_, so both must be set before it runs. A missing layout
// does not fail init; isLayoutMissing reports it.
bool BaseView::init() {
    if (!eng::Node::init()) return false;
    onInitView();
    return true;
}

void BaseView::onInitView() {
    // Sheets load first so that the layout finds its frames while it is built. An entry "ui/shop"
    // loads "ui/shop.plist".
    for (const std::string& sheet : usedPlistVec_)
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet + ".plist");
    if (csbPath.empty()) return;
    CsbNode* node = CsbNode::create(csbPath, true);
    layoutMissing_ = !node || !node->isLoaded();
    if (!node) return;
    // The layout can be moved out from under the view (changeParentNode), so its buttons reach
    // the view only while it lives.
    eng::WeakRef<BaseView> self(this);
    node->clickCallback = [self](eng::ui::Widget* button) {
        if (BaseView* view = self) view->onBtnClicked(button);
    };
    addChild(node);
    csbNode_ = node;
    boundRoot_ = node;
}

// Without an "enter" animation the callback runs at once, so onEnterView can run before
// onInitListners and must not count on the notifications being observed yet.
void BaseView::onEnter() {
    eng::Node::onEnter();
    playEnterAnim();
    onInitListners();
}

void BaseView::onExit() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    unscheduleAllCallbacks();
    // An ad this view waits on no longer reaches it once it has left.
    HostServices::cancelAdCallbacksOf(this);
    onExitView();
    eng::Node::onExit();
}

void BaseView::onEnterView() {
    onChangeLanguage(nullptr);
}

void BaseView::onInitListners() {
    addNotiListner(callfuncO_selector(BaseView::onChangeLanguage), "notify_language");
    addNotiListner(callfuncO_selector(BaseView::onRemoveView), "noti_view_remove_view");
}

void BaseView::removeView() {
    if (removeCallback) {
        // A copy: the callback may replace itself, or empty the layer this view lives in.
        auto callback = removeCallback;
        callback();
    }
    // Comes last because leaving the parent may destroy the view.
    removeFromParent();
}

// The notification reaches every observing view, so the sender passes the view to close and the
// others ignore it.
void BaseView::onRemoveView(eng::Ref* object) {
    if (object == this) removeView();
}

void BaseView::onChangeLanguage(eng::Ref*) {
    for (auto& entry : lanTextMap) updateTextLan(entry.first, entry.second);
    for (auto& entry : lanSpriteMap) updateSpriteLan(entry.first, entry.second);
}

void BaseView::updateTextLan(const std::string& key, eng::ui::Text* textWidget) {
    if (!textWidget || key.empty()) return;
    textWidget->setString(getLocalString(key.c_str()));
}

// With language "de" and key "title" the first lookup is "res/common/img/lan/de/title.png", then
// the same key under language 0. Both search only the frame cache, so the sheet must be loaded
// already.
void BaseView::updateSpriteLan(const std::string& key, eng::Sprite* picture) {
    if (!picture || key.empty()) return;
    const std::string lang = MultiLanguageManager::getInstance()->getCurLanguageString();
    eng::SpriteFrame* frame = get_sprite_frame("res/common/img/lan/%s/%s.png", lang.c_str(), key.c_str());
    if (!frame)
        frame = get_sprite_frame("res/common/img/lan/%s/%s.png", MultiLanguageManager::toString(0).c_str(),
                                 key.c_str());
    if (!frame) {
        // Neither the current language's picture nor the English one: the picture keeps its frame.
        eng::MissRecorder::getInstance()->report(eng::MissRecorder::Kind::Frame,
                                                 "res/common/img/lan/" + lang + "/" + key + ".png",
                                                 getClassName());
        return;
    }
    picture->setSpriteFrame(frame);
}

void BaseView::clearLanNodeInfo() {
    lanTextMap.clear();
    lanSpriteMap.clear();
}

// The blocker's user data is the switch: non-null while its listener is attached. Calls do not
// nest, so after two forbidTouch(true) one forbidTouch(false) lets touches through again.
void BaseView::forbidTouch(bool block) {
    if (!touchBlocker_) {
        touchBlocker_ = eng::Node::create();
        touchBlocker_->setUserData(nullptr);
        // The largest int as z-order puts the blocker in front of the view's other children, so it
        // is offered touches before them.
        addChild(touchBlocker_, 2147483647);
    }
    if (block) {
        if (touchBlocker_->getUserData()) return;
        auto* listener = eng::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, touchBlocker_);
        touchBlocker_->setUserData(listener);
    } else {
        dispatcher()->removeEventListenersForTarget(touchBlocker_);
        touchBlocker_->setUserData(nullptr);
    }
}

// A root that exists already, from csbPath or an earlier call, is kept: no new tree is built, and
// only the timeline and bindings are added to it.
void BaseView::bindCsb(const std::string& path, bool autoBind) {
    if (!eng::FileUtils::getInstance()->isFileExist(path)) {
        layoutMissing_ = true;
        return;
    }
    if (!boundRoot_) {
        bool built = false;
        boundRoot_ = CsbActMgr::getInstance()->createNode(path, nullptr, &built);
        layoutMissing_ = !built;
        if (!boundRoot_) return;
        addChild(boundRoot_);
    }
    boundTimeline_ = CsbActMgr::getInstance()->createTimeLine(path);
    if (boundTimeline_) boundRoot_->runAction(boundTimeline_);
    if (autoBind) bindNode(boundRoot_, "");
}

// Records each named node under its path, depth first. Below an unnamed root, "btn_ok" inside
// "panel" becomes "panel/btn_ok"; an unnamed node adds nothing to the paths of its children. Of
// two nodes with the same path, the later one keeps the entry.
void BaseView::bindNode(eng::Node* node, const std::string& parentPath) {
    if (!node) return;
    std::string path = parentPath;
    const std::string& name = node->getName();
    if (!name.empty()) {
        path = parentPath.empty() ? name : parentPath + "/" + name;
        pathMap_[path] = node;
        const std::string prefix = name.substr(0, 3);
        if (prefix == "btn" || prefix == "tch") {
            const bool isTouchNode = prefix == "tch";
            // The listener lives on the child, which can outlive the view when it is moved to
            // another parent: it reaches the view only while the view lives.
            eng::WeakRef<BaseView> self(this);
            auto* listener = eng::EventListenerTouchOneByOne::create();
            listener->setSwallowTouches(true);
            // The test runs in the node's local space, so its position, scale and rotation are
            // allowed for. A "tch" node reports the start; a "btn" node claims the touch without a
            // report.
            listener->onTouchBegan = [self, node, isTouchNode](eng::Touch* touch, eng::Event*) {
                BaseView* view = self;
                if (!view) return false;
                const eng::Vec2 p = node->convertToNodeSpace(touch->getLocation());
                const eng::Size size = node->getContentSize();
                if (!eng::Rect(0, 0, size.width, size.height).containsPoint(p)) return false;
                if (isTouchNode) view->onTouchEvent(node, VIEW_EVENT_BEGAN);
                return true;
            };
            listener->onTouchMoved = [self, node](eng::Touch*, eng::Event*) {
                if (BaseView* view = self) view->onTouchEvent(node, VIEW_EVENT_MOVED);
            };
            // The position is not tested again, so a finger that slid off the node still ends
            // here.
            listener->onTouchEnded = [self, node, isTouchNode](eng::Touch*, eng::Event*) {
                if (BaseView* view = self)
                    view->onTouchEvent(node, isTouchNode ? VIEW_EVENT_TOUCH_ENDED : VIEW_EVENT_ENDED);
            };
            // Both kinds get VIEW_EVENT_ENDED, which lets a "tch" handler tell a cancelled touch
            // from a release.
            listener->onTouchCancelled = [self, node](eng::Touch*, eng::Event*) {
                if (BaseView* view = self) view->onTouchEvent(node, VIEW_EVENT_ENDED);
            };
            dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        }
    }
    // A copy: a handler may not change the children, but the walk must not depend on it.
    const std::vector<eng::Node*> children = node->getChildren();
    for (eng::Node* child : children) bindNode(child, path);
}

// Null means an unknown path or a node destroyed since binding, as the map does not hold its
// nodes.
eng::Node* BaseView::getNodeFromCsb(const std::string& path) const {
    auto it = pathMap_.find(path);
    return it == pathMap_.end() ? nullptr : it->second;
}

// Drops only the lookup entry; the node stays in the scene with its listeners. The loop must stop
// after the erase, which makes the iterator invalid.
bool BaseView::removeNodeFromCsb(eng::Node* node) {
    for (auto it = pathMap_.begin(); it != pathMap_.end(); ++it) {
        if (it->second.get() == node) {
            pathMap_.erase(it);
            return true;
        }
    }
    return false;
}

bool BaseView::removeNodeFromCsb(const std::string& path) {
    return pathMap_.erase(path) > 0;
}

// With no timeline, or no such animation on it, the callback runs before this method returns, so a
// chain such as exit then removal goes on even without animations.
void BaseView::playCsbAnim(const std::string& name, std::function<void()> callback, eng::Timeline* timeline) {
    eng::Timeline* line = timeline ? timeline : boundTimeline_;
    if (!line) {
        if (callback) callback();
        return;
    }
    if (!line->hasAnimation(name)) {
        if (callback) callback();
        return;
    }
    line->play(name, false);
    if (callback) line->setAnimationEndCallFunc(name, std::move(callback));
}

void BaseView::playEnterAnim() {
    playCsbAnim(
        "enter", [this] { onEnterView(); }, nullptr);
}

// Only the first call counts; a repeated one returns without running its callback.
void BaseView::playExitAnim(std::function<void()> callback) {
    if (exitPlayed_) return;
    exitPlayed_ = true;
    playCsbAnim("exit", std::move(callback), nullptr);
}

bool BaseView::isInTouchArea(eng::Touch* touch, eng::Event* event) const {
    if (!touch || !event || !event->getCurrentTarget()) return false;
    eng::Node* target = event->getCurrentTarget();
    const eng::Vec2 p = target->convertToNodeSpace(touch->getLocation());
    const eng::Size size = target->getContentSize();
    return eng::Rect(0, 0, size.width, size.height).containsPoint(p);
}

SpriteText* BaseView::convertToSpriteText(eng::Node* node, const std::string& fontName,
                                          const std::string& text, float kerning) {
    if (!node || fontName.empty() || !node->getParent()) return nullptr;
    eng::Node* parent = node->getParent();
    const std::string name = node->getName();
    const eng::Vec2 position = node->getPosition();
    const float scaleX = node->getScaleX(), scaleY = node->getScaleY();
    const float rotation = node->getRotation();
    // Created before the node is changed, so a failure returns null and leaves the layout as it
    // was.
    SpriteText* spriteText = SpriteText::create(fontName, text, kerning);
    if (!spriteText) return nullptr;
    // The node's entries point at the text that takes its place (or nowhere, for a language
    // entry: a picture text is not a text widget), before the node goes.
    for (auto& entry : pathMap_)
        if (entry.second.get() == node) entry.second = spriteText;
    // erase hands back the next entry; stepping on from the erased one would use a dead iterator.
    for (auto it = lanTextMap.begin(); it != lanTextMap.end();)
        it = static_cast<eng::Node*>(it->second.get()) == node ? lanTextMap.erase(it) : std::next(it);
    for (auto it = lanSpriteMap.begin(); it != lanSpriteMap.end();)
        it = static_cast<eng::Node*>(it->second.get()) == node ? lanSpriteMap.erase(it) : std::next(it);
    node->removeFromParent();
    spriteText->setName(name);
    spriteText->setPosition(position);
    spriteText->setScaleX(scaleX);
    spriteText->setScaleY(scaleY);
    spriteText->setRotation(rotation);
    parent->addChild(spriteText);
    return spriteText;
}

// Shrinks a text wider than 80% of its parent: in a parent 200 wide the limit is 160, so a text
// 240 wide gets the scale 160 / 240, about 0.67.
void BaseView::updatePriceText(eng::ui::Text* textWidget, const std::string& text) {
    if (!textWidget || !textWidget->getParent()) return;
    textWidget->setString(text);
    const float limit = 0.8f * textWidget->getParent()->getContentSize().width;
    const float width = textWidget->getContentSize().width;
    if (width > limit && width > 0.f) textWidget->setScale(limit / width);
}

void BaseView::addNotiListner(eng::SEL_CallFuncO selector, const std::string& name) {
    eng::NotificationCenter::getInstance()->observeAgain(this, selector, name);
}

void BaseView::delNotiListner(const std::string& name) {
    eng::NotificationCenter::getInstance()->removeObserver(this, name);
}

void BaseView::postNoti(const std::string& name, eng::Ref* object) {
    eng::NotificationCenter::getInstance()->postNotification(name, object);
}

void BaseView::showDialog(BaseDialog* dialog) {
    GameHub::get()->showDialog(dialog);
}

// vsnprintf ends the buffer with a zero even when it cuts the name, so the lookup gets a valid
// string.
eng::SpriteFrame* get_sprite_frame(const char* format, ...) {
    char name[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(name, sizeof(name), format, args);
    va_end(args);
    return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}
