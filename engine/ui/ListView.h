#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"

namespace eng {
namespace ui {

// A scroll view that stacks its items one after another (top to bottom, or left to right) with a
// margin between them, growing its inner container to hold them all.
class ListView : public ScrollView {
public:
    // Where items sit across the list: LEFT/RIGHT/CENTER_HORIZONTAL for a vertical list,
    // TOP/BOTTOM/CENTER_VERTICAL for a horizontal one.
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    ENG_UI_CREATE_FUNC(ListView)
    bool init() override;
    ~ListView() override;

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    const std::vector<Widget*>& getItems() const { return items_; }
    Widget* getItem(ssize_t index) const;  // null out of range
    ssize_t getIndex(Widget* item) const;  // -1 when not an item

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }
    void setDirection(Direction direction) override;

    // Puts the item's point at itemAnchorPoint (fractions of its size) on the view's point at
    // positionRatioInView (fractions of the view), as far as the container can move.
    void jumpToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    void scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint,
                      float seconds = 1.f);

    // Lays the items out now (done after every change and whenever an item's size changed).
    virtual void refreshView();

    std::string getDescription() const override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    ListView() = default;
    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void copyClonedWidgetChildren(const Widget* model) override;
    virtual Size itemSizeFor(Widget* item) const;  // the size an item takes in the list
    Vec2 destinationForItem(ssize_t index, const Vec2& ratio, const Vec2& anchor) const;
    void dropDetachedItems();

    std::vector<Widget*> items_;  // retained, in list order

private:
    float margin_ = 0.f;
    Gravity gravity_ = Gravity::CENTER_VERTICAL;
    std::vector<Size> laidOutSizes_;
    bool refreshing_ = false;
};

}  // namespace ui
}  // namespace eng
