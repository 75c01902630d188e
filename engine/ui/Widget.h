#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {

class Event;
class EventListenerTouchOneByOne;
class Touch;

namespace ui {

// Factory of a widget kind: construct, init, autorelease; null when init fails.
#define ENG_UI_CREATE_FUNC(T)                                \
    static T* create() {                                     \
        T* obj = new T();                                    \
        return ::eng::autoreleaseOrDelete(obj, obj->init()); \
    }

// The base of every touchable piece of the game's interface: it takes touches inside its own
// rectangle while touch is enabled, shows a pressed state while the finger is on it, and tells
// one touch-event listener and one click listener (setting either replaces the earlier one).
//
// A press becomes a click when the finger lifts while still on the widget. Touches are passed on
// to the enclosing widgets (unless propagation is off), so a button inside a scroll view lets the
// view scroll; once such a drag goes past a small distance the button's click is cancelled.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };  // a picture file or a sprite-frame name
    enum class BrightStyle { NONE = -1, NORMAL, HIGHLIGHT };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    ENG_UI_CREATE_FUNC(Widget)
    bool init() override;
    ~Widget() override;

    // --- state ------------------------------------------------------------------------------
    virtual void setEnabled(bool enabled);  // a disabled widget takes no touch
    bool isEnabled() const { return enabled_; }
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    void setBrightStyle(BrightStyle style);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    // --- touches ----------------------------------------------------------------------------
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);  // on by default: widgets below do not get the touch
    bool isSwallowTouches() const { return swallowTouches_; }
    void setPropagateTouchEvents(bool propagate);  // on by default
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }

    void addTouchEventListener(const ccWidgetTouchCallback& callback);  // replaces the previous one
    void addClickEventListener(const ccWidgetClickCallback& callback);  // replaces the previous one

    // Whether a world point lies in the widget's rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // False when a clipping layout above the widget hides that point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;

    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // A widget that passes touches on (a scroll view) is told of its children's touch phases.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // The press in progress will not end in a click (its touch became a drag of an enclosing view).
    void cancelPress();

    // --- size -------------------------------------------------------------------------------
    // When ignored (the default for pictures and texts), the content size follows the picture or
    // text; otherwise the size set is kept and the picture stretched to it.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;
    virtual Size getVirtualRendererSize() const { return getContentSize(); }
    virtual Node* getVirtualRenderer() { return this; }

    // --- copies -----------------------------------------------------------------------------
    // A copy of this widget and its subtree (widgets, plain nodes, sprites and labels), with the
    // same listeners.
    Widget* clone() const;

    Widget* getWidgetParent() const;
    std::string getDescription() const override;

    // The pictures and texts a widget kind draws itself with are children too, kept below every
    // other child; removing all children keeps them, and clones make their own.
    bool isRenderer(const Node* child) const;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    Widget();
    virtual void onSizeChanged() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}

    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    void propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // Cloning: a fresh instance of the same kind, then its own properties, then the children.
    virtual Widget* createCloneInstance() const;
    virtual void copySpecialProperties(const Widget* model);
    virtual void copyClonedWidgetChildren(const Widget* model);
    void copyProperties(const Widget* model);

    // Below every other child by default; a container the player touches through (a scroll
    // view's) goes at z itself, since touches reach children below their parent last.
    void addRenderer(Node* renderer, int z = 0, bool belowChildren = true);
    void removeRenderer(Node* renderer);

    // "<Kind | Tag = N>", the form every node's description takes.
    std::string describe(const char* kind) const;

    // Runs a listener so that nothing it throws leaves the engine.
    void callTouchListener(TouchEventType type);
    void callClickListener();

    bool ignoreSize_ = false;
    Size customSize_;

private:
    void updateListener();
    bool ancestorsVisibleAndEnabled() const;

    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    bool hitted_ = false;
    bool pressCancelled_ = false;
    BrightStyle brightStyle_ = BrightStyle::NONE;
    EventListenerTouchOneByOne* touchListener_ = nullptr;
    std::vector<Node*> renderers_;  // children, not retained twice
    ccWidgetTouchCallback touchCallback_;
    ccWidgetClickCallback clickCallback_;
    Vec2 touchBeganPosition_, touchMovePosition_, touchEndPosition_;
};

}  // namespace ui
}  // namespace eng
