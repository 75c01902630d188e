#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Action;
class Renderer;
class Touch;

// Flags passed down visit(): what changed since the last frame for the subtree.
enum NodeFlags : uint32_t {
    kNodeFlagTransformDirty = 1u << 0,  // this node or an ancestor moved, scaled, rotated or resized
};

// A scene-graph node: a transform, a colour and opacity, children drawn in (local z, order of
// arrival), and the node's own timers and actions, which run only while the node is in the running
// scene. Every screen, layer, picture and label of the game is one.
//
// Children are owned (retained) by their parent. getChildren() is always in draw order: by local z,
// and among equal z the later-added (or later re-ordered) child comes after, so it draws above and
// gets touches first. A node may remove or destroy itself, its parent or a sibling from inside its
// own timer, action, touch or notification callback.
class Node : public Ref {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- children ---------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeFromParent();  // with cleanup
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren();  // with cleanup
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    Node* getParent() const { return parent_; }
    virtual void setParent(Node* parent) { parent_ = parent; }
    virtual void reorderChild(Node* child, int localZOrder);

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // --- identity ---------------------------------------------------------------------------
    virtual void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    virtual void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    virtual std::string getDescription() const;  // the kind's class name: "Node", "Scene", ...

    // --- geometry ---------------------------------------------------------------------------
    virtual void setPosition(float x, float y);
    void setPosition(const Vec2& p) { setPosition(p.x, p.y); }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    const Vec2& getPosition() const { return position_; }
    void getPosition(float* x, float* y) const;
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Told the new x and y by every position setter (after the position changed).
    void setOnPositionChanged(std::function<void(float x, float y)> fn) {
        onPositionChanged_ = std::move(fn);
    }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }  // the x scale (both when uniform)
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degrees);  // clockwise
    float getRotation() const { return rotation_; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    virtual bool isVisible() const { return visible_; }

    // --- colour and opacity -----------------------------------------------------------------
    // The displayed values are the node's own values multiplied by those of every ancestor
    // up to the first one that does not cascade.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void setOpacityModifyRGB(bool modify) { opacityModifyRGB_ = modify; }
    virtual bool isOpacityModifyRGB() const { return opacityModifyRGB_; }

    // --- transforms and spaces --------------------------------------------------------------
    Rect getBoundingBox() const;  // the content rectangle in the parent's space
    virtual const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // The "AR" forms measure node points from the anchor point instead of the bottom-left corner.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- life cycle -------------------------------------------------------------------------
    virtual void onEnter();  // the node joined the running scene: timers, actions, listeners resume
    virtual void onExit();   // it left: they pause
    virtual void cleanup();  // drops its (and its children's) timers and actions
    bool isRunning() const { return running_; }
    virtual void pause();  // timers, actions and listeners of this node only
    virtual void resume();

    // --- timers (on the director's scheduler, target = this) --------------------------------
    void schedule(SEL_SCHEDULE selector);  // every frame
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    // Keys are taken as views: a literal key costs no string.
    void schedule(const std::function<void(float)>& callback, std::string_view key);
    void schedule(const std::function<void(float)>& callback, float interval, std::string_view key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                  float delay, std::string_view key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, std::string_view key);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    void unscheduleAllCallbacks();
    void scheduleUpdate();  // calls update(dt) every frame
    void unscheduleUpdate();
    virtual void update(float dt);

    // --- actions (on the director's action manager) -----------------------------------------
    Action* runAction(Action* action);  // waits for onEnter when the node is not running
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- drawing ----------------------------------------------------------------------------
    // Skips invisible nodes; visits children with z < 0, draws itself, then the other children.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags);

    Node();  // use create(); public so kinds can be made by createAutoreleased

    // Nodes come and go by the thousand (a board's balls and their pictures): their memory is
    // kept on free lists by size and handed out again instead of going back to the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

protected:
    void markTransformDirty() { transformDirty_ = visitDirty_ = true; }

private:
    friend class EventDispatcher;  // keeps listenerCount_

    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    void sortChild(Node* child);
    void positionChanged();
    void pauseActions();
    void resumeActions();

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    std::string name_;
    int tag_ = -1;
    void* userData_ = nullptr;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    float skewX_ = 0.f, skewY_ = 0.f;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    std::function<void(float, float)> onPositionChanged_;

    uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    Color3B realColor_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false, opacityModifyRGB_ = false;

    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
    bool visitDirty_ = true;  // changed since the last visit
    bool running_ = false;
    // Listeners registered on this node: entering and leaving the scene look for them only when
    // there are some, and a board's thousands of balls have none.
    int listenerCount_ = 0;
};

}  // namespace eng
