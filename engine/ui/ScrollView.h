#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Layout.h"

namespace eng {
namespace ui {

// A clipped window onto a larger inner container that the player drags vertically, horizontally
// or both; it can bounce past its edges and glide on after a fling, and the game can jump or
// scroll it to an edge, a percent or a position. Children added to the view go into the inner
// container.
//
// Events (numbered as the game's handlers expect): every move of the inner container, whatever
// moved it, sends SCROLLING and CONTAINER_MOVED, plus SCROLL_TO_<edge> when the move reaches an
// edge and BOUNCE_<edge> while it is past one. A drag sends SCROLLING_BEGAN on its first move and
// SCROLLING_ENDED when the finger lifts; a glide, bounce-back or timed scroll sends
// AUTOSCROLL_ENDED when it stops.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM = 1,
        SCROLL_TO_LEFT = 2,
        SCROLL_TO_RIGHT = 3,
        SCROLLING = 4,
        BOUNCE_TOP = 5,
        BOUNCE_BOTTOM = 6,
        BOUNCE_LEFT = 7,
        BOUNCE_RIGHT = 8,
        CONTAINER_MOVED = 9,
        SCROLLING_BEGAN = 10,
        SCROLLING_ENDED = 11,
        AUTOSCROLL_ENDED = 12,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    ENG_UI_CREATE_FUNC(ScrollView)
    bool init() override;
    ~ScrollView() override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }

    Layout* getInnerContainer() const { return inner_; }
    // At least the view's own size; the container keeps its top edge where the view's top is.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    // Jumps (at once) and scrolls (over a time, eased out when attenuated).
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);    // 0 top .. 100 bottom
    void jumpToPercentHorizontal(float percent);  // 0 left .. 100 right
    void jumpToPercentBothDirection(const Vec2& percent);
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float seconds, bool attenuated);
    void stopAutoScroll();
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;

    void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
    bool isBounceEnabled() const { return bounceEnabled_; }
    void setInertiaScrollEnabled(bool enabled) { inertiaEnabled_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertiaEnabled_; }
    // A thin bar along the right (and bottom) edge shows where the view is while it moves.
    void setScrollBarEnabled(bool enabled) { scrollBarEnabled_ = enabled; }
    bool isScrollBarEnabled() const { return scrollBarEnabled_; }

    bool isScrolling() const { return scrolling_; }          // a drag is moving the container
    bool isAutoScrolling() const { return autoScrolling_; }  // a glide, bounce-back or timed scroll
    // Eased progress (0..1) of the running auto-scroll; 1 when none runs.
    float getAutoScrollProgress() const;
    // The container lies past an edge, so releasing now would bounce it back.
    bool isOutOfBoundary() const;

    void addEventListener(const ccScrollViewCallback& callback);  // replaces the previous one

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    // A child's press turns into a drag of the view past this distance (design units).
    static constexpr float kChildFocusCancelDistance = 10.f;

    std::string getDescription() const override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) override;

protected:
    ScrollView() = default;
    void onEnter() override;
    void onExit() override;
    void onSizeChanged() override;

    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    virtual void onAutoScrollEnded() {}

    void startAutoScrollTo(const Vec2& destination, float seconds, bool attenuated);
    void jumpToDestination(const Vec2& destination);
    Vec2 clampToBoundary(const Vec2& position) const;
    Vec2 outOfBoundaryAmount(const Vec2& position) const;  // what brings the position back inside
    Vec2 flatten(const Vec2& v) const;                     // drops the axes the view does not scroll
    void moveInnerContainer(const Vec2& delta);            // along the axes the view scrolls
    void placeInnerContainer(const Vec2& position);        // anywhere; sends the move's events
    void dispatchEvent(EventType type);
    Vec2 touchMoveVelocity() const;
    Vec2 minPosition() const;  // the container's lowest x and y (its top or right edge in view)

    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void copyClonedWidgetChildren(const Widget* model) override;

    Layout* inner_ = nullptr;
    // The touch that drives the view, and the one a child passes on; retained, so that a touch that
    // never ended (its child removed mid-drag) is told from the next one.
    Touch* tracked_ = nullptr;
    Touch* intercepted_ = nullptr;
    void setTracked(Touch* touch);
    void setIntercepted(Touch* touch);
    Vec2 lastTouchLocation_;
    Vec2 pressLocation_;

private:
    void tick(float dt);
    void drawScrollBars(Renderer* renderer, const AffineTransform& toWorld);

    Direction direction_ = Direction::VERTICAL;
    bool bounceEnabled_ = false;
    bool inertiaEnabled_ = true;
    bool scrollBarEnabled_ = true;
    bool scrolling_ = false;
    ccScrollViewCallback eventCallback_;

    // Touch moves with the (stepped) time since the one before, for the fling speed.
    struct Move {
        Vec2 delta;
        float seconds;
    };
    std::vector<Move> moves_;
    float clock_ = 0.f;
    float lastMoveClock_ = 0.f;

    bool autoScrolling_ = false;
    bool autoAttenuate_ = false;
    Vec2 autoStart_, autoDelta_;
    float autoTotal_ = 0.f, autoElapsed_ = 0.f;
};

}  // namespace ui
}  // namespace eng
