/*
 * Scrolls content by moving one inner Layout, inner_, under a clipping view; the child methods are
 * redirected into that container. Touches arrive directly or from child widgets through
 * interceptTouchEvent(), and both ways feed the same press, move and release logic. Drags, jumps
 * and the timed scrolls that tick() advances go through moveInnerContainer(), which drops the axis
 * that does not scroll, and placeInnerContainer(), which sends the events. On each axis the
 * container rests between minPosition() and 0; y grows upwards, so the minimum y shows the top of
 * the content and 0 the bottom.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/NodeCloner.h"

namespace eng {
namespace ui {

namespace {
// Names the timer, so onEnter() can tell whether it still runs and does not add a second one.
const char* const kTickKey = "eng_ui_scroll_view_tick";
constexpr float kBounceBackSeconds = 0.5f;
constexpr float kGlideSeconds = 0.75f;      // a fling glides this long, slowing to rest
constexpr float kMinFlingSpeed = 30.f;      // design units per second
constexpr float kRestBeforeRelease = 0.1f;  // a finger held still this long flings nothing
// Only the latest moves count towards the release speed, so a slow start of a drag does not weaken
// the fling at its end.
constexpr size_t kMovesForSpeed = 5;
constexpr float kFrame = 1.f / 60.f;
constexpr float kBarWidth = 4.f;
constexpr float kBarMargin = 2.f;
constexpr float kBarMinLength = 12.f;
const Color3B kBarColor(52, 65, 87);
constexpr uint8_t kBarOpacity = 120;
}  // namespace

bool ScrollView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    inner_->setAnchorPoint(Vec2(0.f, 0.f));
    // Attached with addRenderer() because addChild() on this view would put the container into
    // itself.
    addRenderer(inner_, 0, false);
    setClippingEnabled(true);
    setTouchEnabled(true);
    schedule([this](float dt) { tick(dt); }, kTickKey);
    return true;
}

ScrollView::~ScrollView() {
    setTracked(nullptr);
    setIntercepted(nullptr);
}

void ScrollView::setTracked(Touch* touch) {
    if (touch == tracked_) return;
    // The new touch is retained before the old one is released. The view holds its own reference
    // because it compares and uses the touch across several callbacks.
    ENG_SAFE_RETAIN(touch);
    ENG_SAFE_RELEASE(tracked_);
    tracked_ = touch;
}

void ScrollView::setIntercepted(Touch* touch) {
    if (touch == intercepted_) return;
    ENG_SAFE_RETAIN(touch);
    ENG_SAFE_RELEASE(intercepted_);
    intercepted_ = touch;
}

void ScrollView::onExit() {
    // A view leaving the screen mid-drag hears no more of that finger.
    setTracked(nullptr);
    setIntercepted(nullptr);
    scrolling_ = false;
    Layout::onExit();
}

std::string ScrollView::getDescription() const {
    return describe("ScrollView");
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // A removal with cleanup drops the view's timers; a view that comes back keeps scrolling.
    if (!isScheduled(kTickKey)) schedule([this](float dt) { tick(dt); }, kTickKey);
}

void ScrollView::setDirection(Direction direction) {
    direction_ = direction;
}

// --- children go into the container ---------------------------------------------------------

void ScrollView::addChild(Node* child) {
    inner_->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    inner_->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}
void ScrollView::removeChild(Node* child, bool cleanup) {
    // Nodes attached to the view itself are taken off the view; everything added through
    // addChild() has inner_ as its parent.
    if (child && child->getParent() == this)
        Layout::removeChild(child, cleanup);
    else
        inner_->removeChild(child, cleanup);
}
void ScrollView::removeAllChildren() {
    inner_->removeAllChildren();
}
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    inner_->removeAllChildrenWithCleanup(cleanup);
}
// Callers see the content only; inner_ itself does not show up among the children.
const std::vector<Node*>& ScrollView::getChildren() const {
    return inner_->getChildren();
}
size_t ScrollView::getChildrenCount() const {
    return inner_->getChildrenCount();
}
Node* ScrollView::getChildByTag(int tag) const {
    return inner_->getChildByTag(tag);
}
Node* ScrollView::getChildByName(const std::string& name) const {
    return inner_->getChildByName(name);
}

// --- geometry -------------------------------------------------------------------------------

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // The null check covers a size change that comes before init() has made inner_. Setting the
    // same size again widens the container if the view has outgrown it and puts the content back
    // at the top.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

// The container is never smaller than the view. In a view of 200 x 300, a size of 100 x 500
// becomes 200 x 500 and y becomes 300 - 500 = -200. The horizontal position is kept as far as the
// new range allows, and no scroll events are sent.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    const Size inner(std::max(view.width, size.width), std::max(view.height, size.height));
    inner_->setContentSize(inner);
    Vec2 pos = inner_->getPosition();
    pos.x = clampf(pos.x, view.width - inner.width, 0.f);
    pos.y = view.height - inner.height;  // top edge at the view's top
    inner_->setPosition(pos);
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

// Neither clamped to the edges nor limited to the scroll direction, unlike the jump and scroll
// methods, but it sends the same events. An auto-scroll in progress is not stopped and pulls the
// container back to its course at the next tick.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    placeInnerContainer(position);
}

// The lower end of the container's range; the upper end is 0. A view 300 high over content 500
// high gives y = -200, and content that fits gives 0, which leaves no room to scroll.
Vec2 ScrollView::minPosition() const {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    return Vec2(std::min(0.f, view.width - inner.width), std::min(0.f, view.height - inner.height));
}

Vec2 ScrollView::clampToBoundary(const Vec2& position) const {
    const Vec2 lo = minPosition();
    return Vec2(clampf(position.x, lo.x, 0.f), clampf(position.y, lo.y, 0.f));
}

// The step that would bring the position back inside, zero when it is inside already: y = 20 gives
// -20.
Vec2 ScrollView::outOfBoundaryAmount(const Vec2& position) const {
    return clampToBoundary(position) - position;
}

bool ScrollView::isOutOfBoundary() const {
    // Flattened, so an offset on an axis that does not scroll cannot start a bounce that would
    // never correct it.
    const Vec2 out = flatten(outOfBoundaryAmount(inner_->getPosition()));
    return out.x != 0.f || out.y != 0.f;
}

// Keeps only the axes the view scrolls on. With NONE the result is zero, so drags, jumps and
// auto-scrolls leave the container where it is.
Vec2 ScrollView::flatten(const Vec2& v) const {
    switch (direction_) {
        case Direction::VERTICAL:
            return Vec2(0.f, v.y);
        case Direction::HORIZONTAL:
            return Vec2(v.x, 0.f);
        case Direction::BOTH:
            return v;
        case Direction::NONE:
            break;
    }
    return Vec2();
}

// 0 is the top and 100 the bottom, while y runs from the minimum up to 0. With a minimum of -200,
// y = -150 gives (1 - 0.75) * 100 = 25. The test for zero avoids a division by zero when the
// content fits.
float ScrollView::getScrolledPercentVertical() const {
    const float minY = minPosition().y;
    if (minY == 0.f) return 0.f;
    return (1.f - inner_->getPositionY() / minY) * 100.f;
}

float ScrollView::getScrolledPercentHorizontal() const {
    const float minX = minPosition().x;
    if (minX == 0.f) return 0.f;
    return inner_->getPositionX() / minX * 100.f;
}

// --- moving the container -------------------------------------------------------------------

void ScrollView::moveInnerContainer(const Vec2& delta) {
    placeInnerContainer(inner_->getPosition() + flatten(delta));
}

// Every move that sends events ends here. With a lowest y of -200, going from -195 to -210 sends
// BOUNCE_TOP, CONTAINER_MOVED, SCROLLING and SCROLL_TO_TOP in that order. Springing back from -210
// to -205 sends BOUNCE_TOP again but not SCROLL_TO_TOP, which needs a move towards that edge. A
// move to the same place sends nothing.
void ScrollView::placeInnerContainer(const Vec2& to) {
    // A copy, because setPosition() changes the position before the directions are compared below.
    const Vec2 from = inner_->getPosition();
    if (to == from) return;
    inner_->setPosition(to);

    retain();  // a listener may remove the view
    const Vec2 lo = minPosition();
    if (bounceEnabled_) {
        if (to.y < lo.y) dispatchEvent(EventType::BOUNCE_TOP);
        if (to.y > 0.f) dispatchEvent(EventType::BOUNCE_BOTTOM);
        if (to.x > 0.f) dispatchEvent(EventType::BOUNCE_LEFT);
        if (to.x < lo.x) dispatchEvent(EventType::BOUNCE_RIGHT);
    }
    dispatchEvent(EventType::CONTAINER_MOVED);
    dispatchEvent(EventType::SCROLLING);
    if (to.y < from.y && to.y <= lo.y) dispatchEvent(EventType::SCROLL_TO_TOP);
    if (to.y > from.y && to.y >= 0.f) dispatchEvent(EventType::SCROLL_TO_BOTTOM);
    if (to.x > from.x && to.x >= 0.f) dispatchEvent(EventType::SCROLL_TO_LEFT);
    if (to.x < from.x && to.x <= lo.x) dispatchEvent(EventType::SCROLL_TO_RIGHT);
    release();
}

void ScrollView::jumpToDestination(const Vec2& destination) {
    // A jump ends an auto-scroll in progress without AUTOSCROLL_ENDED; otherwise the next tick
    // would move the container away again.
    autoScrolling_ = false;
    moveInnerContainer(clampToBoundary(destination) - inner_->getPosition());
}

// Only records the course; tick() does the moving. The target is clamped first, so a scroll comes
// to rest inside the edges. A scroll with no distance to cover still runs for its full time and
// then sends its end event, whereas a duration of zero or less jumps and sends none.
void ScrollView::startAutoScrollTo(const Vec2& destination, float seconds, bool attenuated) {
    const Vec2 target = clampToBoundary(destination);
    if (seconds <= 0.f) {
        jumpToDestination(target);
        return;
    }
    autoStart_ = inner_->getPosition();
    autoDelta_ = flatten(target - autoStart_);
    autoTotal_ = seconds;
    autoElapsed_ = 0.f;
    autoAttenuate_ = attenuated;
    autoScrolling_ = true;
}

// Leaves the container where it is and sends no end event.
void ScrollView::stopAutoScroll() {
    autoScrolling_ = false;
}

// The share of the way covered, from 0 to 1, and 1 when nothing is scrolling. The attenuated curve
// is 1 - (1 - p)^3: at half the time, 1 - 0.125 = 0.875 of the way is done.
float ScrollView::getAutoScrollProgress() const {
    if (!autoScrolling_ || autoTotal_ <= 0.f) return 1.f;
    const float p = std::min(1.f, autoElapsed_ / autoTotal_);
    if (!autoAttenuate_) return p;
    const float rest = 1.f - p;
    return 1.f - rest * rest * rest;
}

void ScrollView::tick(float dt) {
    // The clock runs even when nothing scrolls by itself, because the drag code measures its moves
    // with it.
    clock_ += dt;
    if (!autoScrolling_) return;
    autoElapsed_ += dt;
    const float eased = getAutoScrollProgress();
    const bool done = autoElapsed_ >= autoTotal_;
    // The position is worked out from the start each time, so rounding does not add up over the
    // frames. From -200 with a delta of 200, a progress of 0.875 gives -25. The last step uses
    // exactly 1 to land on the target.
    moveInnerContainer(autoStart_ + autoDelta_ * (done ? 1.f : eased) - inner_->getPosition());
    if (!done || !autoScrolling_) return;  // a listener may have started another scroll
    // Cleared before the end events, so a new scroll started from one of them stays in force.
    autoScrolling_ = false;
    retain();
    dispatchEvent(EventType::AUTOSCROLL_ENDED);
    onAutoScrollEnded();
    release();
}

void ScrollView::jumpToTop() {
    jumpToDestination(Vec2(inner_->getPositionX(), minPosition().y));
}
void ScrollView::jumpToBottom() {
    jumpToDestination(Vec2(inner_->getPositionX(), 0.f));
}
void ScrollView::jumpToLeft() {
    jumpToDestination(Vec2(0.f, inner_->getPositionY()));
}
void ScrollView::jumpToRight() {
    jumpToDestination(Vec2(minPosition().x, inner_->getPositionY()));
}

// Counts from the top: with a minimum y of -200, 25 percent gives -200 + 50 = -150. Percentages
// outside 0 to 100 are clamped.
void ScrollView::jumpToPercentVertical(float percent) {
    const float minY = minPosition().y;
    jumpToDestination(Vec2(inner_->getPositionX(), minY - minY * clampf(percent, 0.f, 100.f) / 100.f));
}

// Counts from the left, where x is 0, so no reversal is needed: with a minimum x of -200, 25
// percent gives -50.
void ScrollView::jumpToPercentHorizontal(float percent) {
    jumpToDestination(Vec2(minPosition().x * clampf(percent, 0.f, 100.f) / 100.f, inner_->getPositionY()));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    const Vec2 lo = minPosition();
    jumpToDestination(Vec2(lo.x * clampf(percent.x, 0.f, 100.f) / 100.f,
                           lo.y - lo.y * clampf(percent.y, 0.f, 100.f) / 100.f));
}

// In this and the following scroll methods, s is the duration in seconds and a chooses the
// ease-out; both go straight to startAutoScrollTo(). The axis not asked for keeps its current
// position.
void ScrollView::scrollToTop(float s, bool a) {
    startAutoScrollTo(Vec2(inner_->getPositionX(), minPosition().y), s, a);
}
void ScrollView::scrollToBottom(float s, bool a) {
    startAutoScrollTo(Vec2(inner_->getPositionX(), 0.f), s, a);
}
void ScrollView::scrollToLeft(float s, bool a) {
    startAutoScrollTo(Vec2(0.f, inner_->getPositionY()), s, a);
}
void ScrollView::scrollToRight(float s, bool a) {
    startAutoScrollTo(Vec2(minPosition().x, inner_->getPositionY()), s, a);
}

void ScrollView::scrollToPercentVertical(float percent, float s, bool a) {
    const float minY = minPosition().y;
    startAutoScrollTo(Vec2(inner_->getPositionX(), minY - minY * clampf(percent, 0.f, 100.f) / 100.f), s, a);
}

void ScrollView::scrollToPercentHorizontal(float percent, float s, bool a) {
    startAutoScrollTo(Vec2(minPosition().x * clampf(percent, 0.f, 100.f) / 100.f, inner_->getPositionY()), s,
                      a);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float s, bool a) {
    const Vec2 lo = minPosition();
    startAutoScrollTo(Vec2(lo.x * clampf(percent.x, 0.f, 100.f) / 100.f,
                           lo.y - lo.y * clampf(percent.y, 0.f, 100.f) / 100.f),
                      s, a);
}

// --- scroll bars ----------------------------------------------------------------------------

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) {
    Layout::visit(renderer, parentToWorld, parentFlags);
    // The bars show only while a drag or an auto-scroll is going on, and are drawn after the
    // content so that they lie on top of it.
    if (!renderer || !isVisible() || !scrollBarEnabled_ || !(scrolling_ || autoScrolling_)) return;
    drawScrollBars(renderer, getNodeToParentTransform().concat(parentToWorld));
}

void ScrollView::drawScrollBars(Renderer* renderer, const AffineTransform& toWorld) {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    const Vec2 lo = minPosition();
    // Clamped, so the bars are laid out as if at the edge while the content is pulled past it.
    const Vec2 pos = clampToBoundary(inner_->getPosition());
    // The bars fade with the view: at a displayed opacity of 128, 120 * 128 / 255 gives 60.
    const uint8_t opacity = static_cast<uint8_t>(kBarOpacity * getDisplayedOpacity() / 255);
    const Color4B colour = Sprite::vertexColor(kBarColor, opacity, true);
    auto bar = [&](float x, float y, float w, float h) {
        V2F_C4B_T2F_Quad q;
        auto put = [&](V2F_C4B_T2F& v, float px, float py) {
            // Each corner is transformed separately, so the bar follows a rotated or scaled view.
            const Vec2 p = toWorld.apply(Vec2(px, py));
            v.x = p.x;
            v.y = p.y;
            v.color = colour;
        };
        put(q.bl, x, y);
        put(q.br, x + w, y);
        put(q.tl, x, y + h);
        put(q.tr, x + w, y + h);
        renderer->drawQuads(nullptr, &q, 1, BlendFunc::ALPHA_PREMULTIPLIED);
    };
    const bool vertical = direction_ == Direction::VERTICAL || direction_ == Direction::BOTH;
    const bool horizontal = direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH;
    // A minimum below zero means the content is taller than the view; it also keeps the division
    // by lo.y valid.
    if (vertical && lo.y < 0.f) {
        // The bar takes the same share of the view as the view takes of the content: 300 over 900
        // gives 100. Over 9000 it would be 10, so the minimum of 12 applies.
        const float length = std::max(kBarMinLength, view.height * view.height / inner.height);
        const float shownFromTop = pos.y / lo.y;  // 1 at the top, 0 at the bottom
        bar(view.width - kBarWidth - kBarMargin, (view.height - length) * (1.f - shownFromTop), kBarWidth,
            length);
    }
    if (horizontal && lo.x < 0.f) {
        const float length = std::max(kBarMinLength, view.width * view.width / inner.width);
        // With a view of 300 over 900, the bar is 100 long and has 200 to travel; x = -150 of -600
        // puts it at 50.
        bar((view.width - length) * (pos.x / lo.x), kBarMargin, length, kBarWidth);
    }
}

// --- events ---------------------------------------------------------------------------------

void ScrollView::addEventListener(const ccScrollViewCallback& callback) {
    eventCallback_ = callback;
}

void ScrollView::dispatchEvent(EventType type) {
    if (!eventCallback_) return;
    // The copy keeps the function alive if the listener replaces eventCallback_ while it runs.
    // Exceptions stop here, so callers can finish their own state changes.
    auto callback = eventCallback_;
    try {
        callback(this, type);
    } catch (const std::exception& e) {
        log("ScrollView %s: event listener threw: %s", getName().c_str(), e.what());
    } catch (...) {
        log("ScrollView %s: event listener threw", getName().c_str());
    }
}

// --- touches --------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // A child's touch that never ended (the child was removed mid-drag) is forgotten here.
    if (intercepted_ && intercepted_ != touch) setIntercepted(nullptr);
    const bool claimed = Layout::onTouchBegan(touch, event);
    // A touch that already reaches the view through interceptTouchEvent() must not be handled
    // twice; the move and release handlers make the same test.
    if (claimed && intercepted_ != touch) handlePressLogic(touch);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (intercepted_ != touch) handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (intercepted_ != touch) handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    // A cancelled touch is treated like a lifted one, so content pulled past an edge still springs
    // back.
    if (intercepted_ != touch) handleReleaseLogic(touch);
}

// Lets a drag that begins on a child scroll this view. The touch is followed from its start, but
// the container stays still until the finger has gone past kChildFocusCancelDistance; then the
// child's press is cancelled and each further move scrolls.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!isTouchEnabled()) {  // a view that takes no touches lets its children's pass further up
        Layout::interceptTouchEvent(type, sender, touch);
        return;
    }
    if (direction_ == Direction::NONE) return;
    switch (type) {
        case TouchEventType::BEGAN:
            setIntercepted(touch);
            handlePressLogic(touch);
            break;
        case TouchEventType::MOVED:
            // Small wobbles of a tap stay the child's; past the distance the touch is a drag.
            if (scrolling_ || (touch->getLocation() - pressLocation_).length() > kChildFocusCancelDistance) {
                sender->cancelPress();
                handleMoveLogic(touch);
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleReleaseLogic(touch);
            // Done after the release logic, so the view still holds a reference to the touch while
            // that runs.
            if (touch == intercepted_) setIntercepted(nullptr);
            break;
    }
}

void ScrollView::handlePressLogic(Touch* touch) {
    setTracked(touch);  // the latest finger drives the view
    // A press catches moving content: any glide, bounce or timed scroll stops where it is, without
    // an end event.
    autoScrolling_ = false;
    scrolling_ = false;
    pressLocation_ = touch->getLocation();
    lastTouchLocation_ = pressLocation_;
    // Moves of an earlier drag must not count towards this one's speed.
    moves_.clear();
    lastMoveClock_ = clock_;
}

void ScrollView::handleMoveLogic(Touch* touch) {
    // A finger replaced by a later one is ignored from then on.
    if (touch != tracked_) return;
    const Vec2 location = touch->getLocation();
    if (location == lastTouchLocation_) return;
    // Both points are converted before subtracting, so the step is in the view's own units even
    // when the view is scaled or rotated.
    Vec2 delta = flatten(convertToNodeSpace(location) - convertToNodeSpace(lastTouchLocation_));
    lastTouchLocation_ = location;
    if (delta.x == 0.f && delta.y == 0.f) return;

    const Vec2 pos = inner_->getPosition();
    if (bounceEnabled_) {
        // Past an edge the container follows the finger at half speed.
        const Vec2 out = outOfBoundaryAmount(pos);
        if (out.x != 0.f) delta.x *= 0.5f;
        if (out.y != 0.f) delta.y *= 0.5f;
    } else {
        // Without bounce the step is cut at the edge: from y = -5, a step of 20 becomes 5. The cut
        // step is also what gets recorded, so pushing against an edge builds up no speed.
        delta = clampToBoundary(pos + delta) - pos;
    }
    // The clock only advances in tick(), so a second move within the same frame is stored with a
    // time of 0.
    moves_.push_back({delta, clock_ - lastMoveClock_});
    if (moves_.size() > kMovesForSpeed) moves_.erase(moves_.begin());
    lastMoveClock_ = clock_;

    retain();
    if (!scrolling_) {
        // Set before the event, so a listener that asks already finds the view scrolling.
        scrolling_ = true;
        dispatchEvent(EventType::SCROLLING_BEGAN);
    }
    moveInnerContainer(delta);
    release();
}

// The average speed over the recorded moves, in units per second: five steps of 10 units at 1/60 s
// each give 50 / (5/60) = 600. It is zero when the finger rested longer than kRestBeforeRelease
// after its last move.
Vec2 ScrollView::touchMoveVelocity() const {
    if (moves_.empty() || clock_ - lastMoveClock_ > kRestBeforeRelease) return Vec2();
    Vec2 total;
    float seconds = 0.f;
    for (const Move& m : moves_) {
        total += m.delta;
        seconds += m.seconds;
    }
    // Moves that arrive within one frame still took at least that frame.
    seconds = std::max(seconds, kFrame);
    return total / seconds;
}

void ScrollView::handleReleaseLogic(Touch* touch) {
    if (touch != tracked_) return;
    // Must come before the touch is let go, because handleMoveLogic() ignores a touch that is not
    // tracked.
    if (scrolling_) handleMoveLogic(touch);  // the lift may carry a last move of the drag
    setTracked(nullptr);
    const bool wasScrolling = scrolling_;
    scrolling_ = false;

    retain();
    // Springing back comes before any fling: content let go past an edge returns to it, however
    // fast the finger was.
    if (bounceEnabled_ && isOutOfBoundary()) {
        startAutoScrollTo(clampToBoundary(inner_->getPosition()), kBounceBackSeconds, true);
    } else if (inertiaEnabled_ && wasScrolling) {
        const Vec2 v = flatten(touchMoveVelocity());
        // A release at 400 units per second glides 400 * 0.75 / 3 = 100 units. startAutoScrollTo()
        // cuts that at the edge, and content already resting at the edge it is flung towards
        // starts no glide.
        if (v.length() > kMinFlingSpeed) {
            // A cubic ease-out over the glide starts at the release speed: distance = v * T / 3.
            const Vec2 destination = inner_->getPosition() + v * (kGlideSeconds / 3.f);
            if (clampToBoundary(destination) != inner_->getPosition())
                startAutoScrollTo(destination, kGlideSeconds, true);
        }
    }
    // Sent after any glide has started, so a listener can tell a fling (still auto-scrolling)
    // from a drag that has come to rest.
    if (wasScrolling) dispatchEvent(EventType::SCROLLING_ENDED);
    release();
}

// --- copies ---------------------------------------------------------------------------------

Widget* ScrollView::createCloneInstance() const {
    return ScrollView::create();
}

void ScrollView::copySpecialProperties(const Widget* model) {
    Layout::copySpecialProperties(model);
    auto* view = dynamic_cast<const ScrollView*>(model);
    if (!view) return;
    direction_ = view->direction_;
    bounceEnabled_ = view->bounceEnabled_;
    inertiaEnabled_ = view->inertiaEnabled_;
    scrollBarEnabled_ = view->scrollBarEnabled_;
    // The size has to come first, because setting it moves the content back to the top and would
    // undo the copied position.
    setInnerContainerSize(view->getInnerContainerSize());
    // Set on the container directly, so copying sends no scroll events.
    inner_->setPosition(view->getInnerContainerPosition());
    eventCallback_ = view->eventCallback_;
}

void ScrollView::copyClonedWidgetChildren(const Widget* model) {
    auto* view = dynamic_cast<const ScrollView*>(model);
    if (!view) return;
    // Only the content is copied, since the clone already has its own inner_ from init(), and
    // addChild() puts each copy in there. Nodes that cannot be cloned are left out.
    for (Node* child : view->inner_->getChildren()) {
        Node* copy = NodeCloner::cloneNode(child);
        if (copy) addChild(copy, child->getLocalZOrder(), child->getName());
    }
}

}  // namespace ui
}  // namespace eng
