/*
 * Shows one page at a time on top of ListView by keeping every page as large as the view and
 * resting the container on the page in currentPage_. A drag ends in handleReleaseLogic(), which
 * picks a page and hands it to turnTo(), the path scrollToPage() takes too. turnTo() sets turning_
 * and starts an auto-scroll; when that ends, onAutoScrollEnded() clears the flag and the listener
 * hears TURNING. currentPage_ changes when a turn starts, not when it comes to rest.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"

namespace eng {
namespace ui {

namespace {
constexpr float kFlickSpeed = 500.f;  // design units per second
}

bool PageView::init() {
    if (!ListView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    // The release picks a page itself, so a free glide after a fling would compete with the turn.
    setInertiaScrollEnabled(false);
    return true;
}

std::string PageView::getDescription() const {
    return describe("PageView");
}

Size PageView::itemSizeFor(Widget*) const {
    return getContentSize();
}

void PageView::refreshView() {
    // Every page takes the view's size.
    for (Widget* page : items_) page->setContentSize(getContentSize());
    ListView::refreshView();
    if (items_.empty()) {
        currentPage_ = 0;
        return;
    }
    // Pages may have been removed since: with 3 left, a current page of 5 becomes 2.
    currentPage_ = std::clamp<ssize_t>(currentPage_, 0, static_cast<ssize_t>(items_.size()) - 1);
    if (!isAutoScrolling() && !isScrolling())
        jumpToDestination(destinationForItem(currentPage_, Vec2(), Vec2()));
}

void PageView::addPage(Widget* page) {
    pushBackCustomItem(page);
}

void PageView::insertPage(Widget* page, int index) {
    insertCustomItem(page, index);
}

void PageView::removePage(Widget* page) {
    removeItem(getIndex(page));
}

void PageView::removePageAtIndex(ssize_t index) {
    removeItem(index);
}

void PageView::removeAllPages() {
    removeAllItems();
    currentPage_ = 0;
}

void PageView::setCurrentPageIndex(ssize_t index) {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return;
    currentPage_ = index;
    // A turn cut short by this jump must not send TURNING later.
    turning_ = false;
    jumpToDestination(destinationForItem(index, Vec2(), Vec2()));
}

void PageView::scrollToPage(ssize_t index) {
    scrollToPage(index, kTurnSeconds);
}

void PageView::scrollToPage(ssize_t index, float seconds) {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return;
    turnTo(index, seconds);
}

void PageView::turnTo(ssize_t index, float seconds) {
    currentPage_ = index;
    turning_ = true;
    const Vec2 destination = destinationForItem(index, Vec2(), Vec2());
    // Without an auto-scroll there is no onAutoScrollEnded() to wait for, so the flag is cleared
    // and the event sent right here.
    if (seconds <= 0.f || destination == getInnerContainerPosition()) {
        jumpToDestination(destination);
        turning_ = false;
        dispatchTurning();
        return;
    }
    startAutoScrollTo(destination, seconds, true);
}

void PageView::handleReleaseLogic(Touch* touch) {
    if (touch != tracked_) return;
    const Vec2 velocity = touchMoveVelocity();
    ListView::handleReleaseLogic(touch);
    if (items_.empty()) return;
    // A touch that only stopped a turn half way still has to bring a page to rest.
    if (!isAutoScrolling() && getInnerContainerPosition() == destinationForItem(currentPage_, Vec2(), Vec2()))
        return;

    // The drag decides the page: far enough or fast enough turns one page that way.
    const float page = getContentSize().width;
    // On a page 400 wide, a drag of -101 passes the limit of -100 and turns to the next page; one
    // of -60 snaps back unless the finger moved left faster than kFlickSpeed.
    const float dx = convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(pressLocation_).x;
    ssize_t target = currentPage_;
    if (dx < -page * kTurnFraction || velocity.x < -kFlickSpeed)
        ++target;
    else if (dx > page * kTurnFraction || velocity.x > kFlickSpeed)
        --target;
    // At the first or last page the target stays put, which makes the turn a snap back.
    target = std::clamp<ssize_t>(target, 0, static_cast<ssize_t>(items_.size()) - 1);
    turnTo(target, kTurnSeconds);
}

void PageView::onAutoScrollEnded() {
    if (!turning_) return;
    turning_ = false;
    dispatchTurning();
}

void PageView::addEventListener(const ccPageViewCallback& callback) {
    pageCallback_ = callback;
}

void PageView::dispatchTurning() {
    if (!pageCallback_) return;
    // The copy keeps the function alive if the listener replaces pageCallback_ while it runs.
    auto callback = pageCallback_;
    retain();
    try {
        callback(this, EventType::TURNING);
    } catch (const std::exception& e) {
        log("PageView %s: event listener threw: %s", getName().c_str(), e.what());
    } catch (...) {
        log("PageView %s: event listener threw", getName().c_str());
    }
    release();
}

Widget* PageView::createCloneInstance() const {
    return PageView::create();
}

}  // namespace ui
}  // namespace eng
