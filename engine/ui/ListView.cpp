/*
 * Stacks items in a row or column inside the scroll view's inner container, which is sized to hold
 * them. items_ keeps its own reference to each item, so one removed from the container by other
 * means can still be noticed and released. The public calls that change items or settings end in
 * refreshView, which drops such strays, measures, resizes the container, keeps the scroll position
 * and places the items. visit does this again if a size has changed, and jumps and scrolls refresh
 * first so they aim at current positions.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

namespace eng {
namespace ui {

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

ListView::~ListView() {
    // Gives back the references taken in insertCustomItem.
    for (Widget* item : items_) item->release();
}

std::string ListView::getDescription() const {
    return describe("ListView");
}

void ListView::setDirection(Direction direction) {
    ScrollView::setDirection(direction);
    refreshView();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    refreshView();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    refreshView();
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    refreshView();
}

void ListView::pushBackCustomItem(Widget* item) {
    insertCustomItem(item, static_cast<ssize_t>(items_.size()));
}

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    // An item that still has a parent is ignored, so it must be taken off its old parent before it
    // is inserted.
    if (!item || item->getParent()) return;
    dropDetachedItems();
    // Strays are gone by now, so the index counts only items still in the container. Out of range
    // goes to the nearer end: with 3 items, -1 inserts at the front and 10 at the back.
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(items_.size()));
    item->retain();
    items_.insert(items_.begin() + index, item);
    ScrollView::addChild(item);
    refreshView();
}

void ListView::removeItem(ssize_t index) {
    dropDetachedItems();
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return;
    Widget* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    // The list's own reference keeps the item alive while the container lets go of it, so the
    // release comes last.
    inner_->removeChild(item, true);
    item->release();
    refreshView();
}

void ListView::removeLastItem() {
    // On an empty list this passes -1, which removeItem ignores.
    removeItem(static_cast<ssize_t>(items_.size()) - 1);
}

void ListView::removeAllItems() {
    std::vector<Widget*> items;
    // items_ is emptied before any child is removed, so code run by a removal sees an empty list
    // and cannot disturb the loop below.
    items.swap(items_);
    for (Widget* item : items) {
        // An item that has already left the container only needs its reference released.
        if (item->getParent() == inner_) inner_->removeChild(item, true);
        item->release();
    }
    refreshView();
}

void ListView::removeChild(Node* child, bool cleanup) {
    // An item has to go through removeItem, so that its entry and reference go with it; other
    // children take the base path.
    auto it = std::find(items_.begin(), items_.end(), child);
    if (it != items_.end()) {
        removeItem(it - items_.begin());
        return;
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    // Items go first, so items_ holds no entry for a child that the base call removes.
    removeAllItems();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return nullptr;
    return items_[static_cast<size_t>(index)];
}

ssize_t ListView::getIndex(Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : it - items_.begin();
}

void ListView::dropDetachedItems() {
    // An item removed from the container by other means (removeFromParent) leaves the list too.
    for (auto it = items_.begin(); it != items_.end();) {
        // The parent can still be read here because items_ retains the item, even if the container
        // has let it go.
        if ((*it)->getParent() != inner_) {
            (*it)->release();
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
}

Size ListView::itemSizeFor(Widget* item) const {
    const Size& s = item->getContentSize();
    // Uses the scaled size but not rotation: a 100 by 40 item at scale 0.5 takes 50 by 20.
    return Size(s.width * item->getScaleX(), s.height * item->getScaleY());
}

void ListView::refreshView() {
    // refreshing_ turns away a call that comes back here while a layout is running; a null inner_
    // means there is nothing to lay out in.
    if (!inner_ || refreshing_) return;
    refreshing_ = true;
    dropDetachedItems();
    const Size view = getContentSize();
    const bool horizontal = getDirection() == Direction::HORIZONTAL;
    laidOutSizes_.clear();
    float length = 0.f;
    for (Widget* item : items_) {
        // Kept in item order, both for placing the items below and for visit to compare with
        // later.
        laidOutSizes_.push_back(itemSizeFor(item));
        length += horizontal ? laidOutSizes_.back().width : laidOutSizes_.back().height;
    }
    // Margins go only between items: three items of 40 with a margin of 10 need 120 + 20 = 140.
    if (items_.size() > 1) length += margin_ * static_cast<float>(items_.size() - 1);

    // Position and height are noted before the resize because the correction below needs the old
    // values. The top edge is at y plus height, so growth is taken off y: from y -50 and height
    // 200, a new height of 250 gives y -100, and the top stays at 150 unless clamping moves it.
    const Vec2 keep = inner_->getPosition();
    const float oldHeight = inner_->getContentSize().height;
    if (horizontal)
        setInnerContainerSize(Size(length, view.height));
    else
        setInnerContainerSize(Size(view.width, length));
    // Read back from the container, so the placing below uses the size it really has, not the one
    // asked for.
    const Size inner = inner_->getContentSize();
    // Growing the list keeps what the player looks at: the same distance from the top.
    if (horizontal)
        inner_->setPosition(clampToBoundary(Vec2(keep.x, inner_->getPositionY())));
    else
        inner_->setPosition(
            clampToBoundary(Vec2(inner_->getPositionX(), keep.y - (inner.height - oldHeight))));

    // y grows upward, so a column starts at the container's top and works down. With height 140,
    // items of 40 and a margin of 10, the bottoms come to 100, 50 and 0.
    float cursor = horizontal ? 0.f : inner.height;
    for (size_t i = 0; i < items_.size(); ++i) {
        Widget* item = items_[i];
        const Size s = laidOutSizes_[i];
        const Vec2 anchor = item->getAnchorPoint();
        float left, bottom;
        if (horizontal) {
            left = cursor;
            cursor += s.width + margin_;
            // A gravity meant for the other axis falls through to the last branch, which is the
            // top for a row and the left for a column.
            if (gravity_ == Gravity::BOTTOM)
                bottom = 0.f;
            else if (gravity_ == Gravity::CENTER_VERTICAL)
                bottom = (inner.height - s.height) * 0.5f;
            else
                bottom = inner.height - s.height;
        } else {
            cursor -= s.height;
            bottom = cursor;
            cursor -= margin_;
            if (gravity_ == Gravity::RIGHT)
                left = inner.width - s.width;
            else if (gravity_ == Gravity::CENTER_HORIZONTAL)
                left = (inner.width - s.width) * 0.5f;
            else
                left = 0.f;
        }
        // left and bottom give the item's corner, while a position refers to its anchor: at left
        // 10, a 50 wide item with anchor 0.5 gets x 35.
        item->setPosition(left + anchor.x * s.width, bottom + anchor.y * s.height);
    }
    refreshing_ = false;
}

void ListView::visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) {
    // An item that changed size since the last layout (a text set after it was pushed) moves the
    // items after it.
    bool changed = laidOutSizes_.size() != items_.size();
    // A differing count already means a change and skips this loop, which also keeps i inside
    // laidOutSizes_.
    for (size_t i = 0; !changed && i < items_.size(); ++i)
        changed = itemSizeFor(items_[i]) != laidOutSizes_[i];
    if (changed) refreshView();
    ScrollView::visit(renderer, parentToWorld, parentFlags);
}

Vec2 ListView::destinationForItem(ssize_t index, const Vec2& ratio, const Vec2& anchor) const {
    Widget* item = getItem(index);
    if (!item) return inner_->getPosition();
    const Size s = itemSizeFor(item);
    // Takes the anchor offset back off the position to find the item's lower left corner.
    const Vec2 origin =
        item->getPosition() - Vec2(item->getAnchorPoint().x * s.width, item->getAnchorPoint().y * s.height);
    const Vec2 itemPoint = origin + Vec2(anchor.x * s.width, anchor.y * s.height);
    const Size& view = getContentSize();
    // The container position that brings the two points together: for an item point at y 300 and a
    // 200 high view at ratio 0.5, y is 100 - 300 = -200.
    return Vec2(view.width * ratio.x, view.height * ratio.y) - itemPoint;
}

void ListView::jumpToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) {
    // The refresh can drop items, so the index is checked only after it.
    refreshView();
    if (!getItem(index)) return;
    jumpToDestination(destinationForItem(index, positionRatioInView, itemAnchorPoint));
}

void ListView::scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint,
                            float seconds) {
    refreshView();
    if (!getItem(index)) return;
    startAutoScrollTo(destinationForItem(index, positionRatioInView, itemAnchorPoint), seconds, true);
}

Widget* ListView::createCloneInstance() const {
    return ListView::create();
}

void ListView::copySpecialProperties(const Widget* model) {
    ScrollView::copySpecialProperties(model);
    auto* list = dynamic_cast<const ListView*>(model);
    if (!list) return;
    margin_ = list->margin_;
    gravity_ = list->gravity_;
}

void ListView::copyClonedWidgetChildren(const Widget* model) {
    auto* list = dynamic_cast<const ListView*>(model);
    if (!list) return;
    // Copies are pushed as items rather than added as plain children, or items_ would not know
    // them. An item whose clone is null is left out.
    for (Widget* item : list->items_)
        if (Widget* copy = item->clone()) pushBackCustomItem(copy);
}

}  // namespace ui
}  // namespace eng
