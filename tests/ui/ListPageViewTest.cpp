// List views stacking their items and page views turning pages, as the shop list, the feedback
// list and the challenge calendar use them.

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Size;
using eng::Vec2;
using eng::ui::ListView;
using eng::ui::PageView;
using eng::ui::Widget;

// Checks where list and page views put their children, which index they report and when page
// events arrive. Plain widgets from item() serve as list rows, and corner() converts their
// positions to bottom-left corners, so the expected numbers don't depend on anchors. The list
// tests share an empty 300x200 list and work out each position from item sizes and margins. The
// page tests share a view whose listener records the current page index at each event. Animated
// turns advance as frames are stepped, so a test must step enough of them before it checks where a
// page came to rest.
Widget* item(float w, float h, int tag) {
    Widget* w_ = Widget::create();
    w_->ignoreContentAdaptWithSize(false);
    w_->setContentSize(Size(w, h));
    w_->setTag(tag);
    return w_;
}

// The bottom-left corner of an item in the inner container.
Vec2 corner(Widget* w) {
    const Size& s = w->getContentSize();
    // A widget 100 wide with anchor 0.5 and position 50 has its left edge at 50 - 0.5 * 100 = 0.
    return w->getPosition() - Vec2(w->getAnchorPoint().x * s.width, w->getAnchorPoint().y * s.height);
}

class ListFixture : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        list = ListView::create();
        list->setContentSize(Size(300.f, 200.f));
        scene()->addChild(list);
    }
    ListView* list = nullptr;
};

TEST_F(ListFixture, VerticalListStacksItemsFromTheTopWithTheMargin) {
    list->setItemsMargin(10.f);
    for (int i = 0; i < 3; ++i) list->pushBackCustomItem(item(100.f, 80.f, i));
    // Three items of 80 and two margins of 10 make 260: the margin goes between items, not around
    // them.
    EXPECT_EQ(list->getInnerContainerSize(), Size(300.f, 260.f));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -60.f);  // its top in view
    // Measured from the container's bottom: 260 - 80 = 180, then 180 - 10 - 80 = 90, then 0.
    EXPECT_EQ(corner(list->getItem(0)), Vec2(0.f, 180.f));
    EXPECT_EQ(corner(list->getItem(1)), Vec2(0.f, 90.f));
    EXPECT_EQ(corner(list->getItem(2)), Vec2(0.f, 0.f));
}

struct GravityCase {
    ListView::Gravity gravity;
    float x;
};

class ListGravity : public ListFixture, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(ListGravity, PlacesItemsAcrossTheList) {
    list->setGravity(GetParam().gravity);
    list->pushBackCustomItem(item(100.f, 50.f, 1));
    EXPECT_FLOAT_EQ(corner(list->getItem(0)).x, GetParam().x);
}

// The item leaves 300 - 100 = 200 free across the list: none of it is to the left, half, or all of
// it.
INSTANTIATE_TEST_SUITE_P(Gravity, ListGravity,
                         ::testing::Values(GravityCase{ListView::Gravity::LEFT, 0.f},
                                           GravityCase{ListView::Gravity::CENTER_HORIZONTAL, 100.f},
                                           GravityCase{ListView::Gravity::RIGHT, 200.f}));

TEST_F(ListFixture, InsertRemoveAndLookUpItems) {
    // Tags 1 and 3 leave a gap, so inserting tag 2 at index 1 makes tags follow the item order.
    for (int tag : {1, 3}) list->pushBackCustomItem(item(100.f, 50.f, tag));
    list->insertCustomItem(item(100.f, 50.f, 2), 1);
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(list->getItem(1)->getTag(), 2);
    // One past the end and below zero both give null, so a caller can probe an index without
    // checking the count first.
    EXPECT_EQ(list->getItem(3), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(list->getIndex(list->getItem(2)), 2);
    EXPECT_FLOAT_EQ(corner(list->getItem(2)).y, 50.f);  // 150 high in a 200 view: top aligned

    list->getItem(0)->removeFromParent();  // removed behind the list's back
    // The child left through its own parent link, so the list is refreshed before its items are
    // counted again.
    list->refreshView();
    EXPECT_EQ(list->getItems().size(), 2u);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(ListFixture, HorizontalListJumpsToLeftAndToPercent) {
    list->setDirection(ListView::Direction::HORIZONTAL);
    for (int i = 0; i < 5; ++i) list->pushBackCustomItem(item(100.f, 100.f, i));
    EXPECT_EQ(list->getInnerContainerSize(), Size(500.f, 200.f));
    EXPECT_EQ(corner(list->getItem(4)).x, 400.f);
    list->jumpToPercentHorizontal(100.f);
    // The container can move by 500 - 300 = 200, and 100 percent is the far end of that range.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, -200.f);
    list->jumpToLeft();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, 0.f);
    list->jumpToItem(3, Vec2(0.f, 0.f), Vec2(0.f, 0.f));  // item 3 at the view's left edge, as far as it goes
    // Item 3 starts at x 300, but a position of -300 would leave empty space on the right, so the
    // jump stops at -200.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, -200.f);
}

TEST_F(ListFixture, ItemThatGrowsPushesTheNextOnes) {
    auto* text = eng::ui::Text::create("one", "Arial", 20);
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(300.f, 40.f));
    list->pushBackCustomItem(text);
    list->pushBackCustomItem(item(300.f, 40.f, 2));
    text->setContentSize(Size(300.f, 120.f));
    // The first item now takes 120 and the second 40, so the second one's bottom lies 160 below
    // the top of the 200 high view.
    list->refreshView();
    EXPECT_FLOAT_EQ(corner(list->getItem(1)).y, 200.f - 160.f);
}

TEST_F(ListFixture, CloneOfAListCopiesItsItems) {
    list->setItemsMargin(4.f);
    for (int i = 0; i < 2; ++i) list->pushBackCustomItem(item(80.f, 30.f, 10 + i));
    // The cast checks that the clone is itself a list; the assertion after it stops the test
    // before a null pointer is used.
    auto* copy = dynamic_cast<ListView*>(list->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getItems().size(), 2u);
    EXPECT_EQ(copy->getItem(1)->getTag(), 11);
    // The same tag on a different object: items are copied, not shared between the lists.
    EXPECT_NE(copy->getItem(1), list->getItem(1));
    EXPECT_FLOAT_EQ(copy->getItemsMargin(), 4.f);
}

// Three 300x200 pages at (0, 0).
class PageFixture : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pages = PageView::create();
        pages->setContentSize(Size(300.f, 200.f));
        pages->setBounceEnabled(true);
        for (int i = 0; i < 3; ++i) {
            // Pages get no size here; the view gives them its own.
            auto* page = eng::ui::Layout::create();
            page->setTag(202401 + i);
            pages->addPage(page);
        }
        // Records the index as it stands when the event arrives, so a test sees both how many
        // turns were told and where each ended.
        pages->addEventListener([this](eng::Ref*, PageView::EventType) {
            turns.push_back(static_cast<int>(pages->getCurrentPageIndex()));
        });
        scene()->addChild(pages);
    }

    // Each move follows one stepped frame, so the number of steps sets the speed: -50 in 2 steps
    // is 25 units a frame, -40 in 20 steps only 2.
    void swipe(float dx, int steps) {
        touchDown(0, {150, 100});
        for (int i = 1; i <= steps; ++i) {
            step();
            // The last step reaches the full distance, so the finger lifts where it last moved and
            // adds no jump.
            touchMove(0, {150 + dx * i / steps, 100});
        }
        touchUp(0, {150 + dx, 100});
    }

    PageView* pages = nullptr;
    std::vector<int> turns;
};

TEST_F(PageFixture, PagesTakeTheViewsSizeSideBySide) {
    ASSERT_EQ(pages->getItems().size(), 3u);
    EXPECT_EQ(pages->getItem(2)->getContentSize(), Size(300.f, 200.f));
    EXPECT_EQ(corner(pages->getItem(2)), Vec2(600.f, 0.f));
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
}

TEST_F(PageFixture, SetCurrentPageJumpsWithoutTurningEvent) {
    pages->setCurrentPageIndex(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -600.f);
    pages->setCurrentPageIndex(7);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    // Gives a late event time to arrive before the list is checked for being empty.
    stepFrames(30);
    EXPECT_TRUE(turns.empty());
}

struct SwipeCase {
    const char* name;
    int startPage;
    float dx;
    int steps;
    int endPage;
};

class PageSwipe : public PageFixture, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(PageSwipe, SwipeTurnsOnePageAndTellsTheListenerWhenItRests) {
    const SwipeCase& c = GetParam();
    // Sends no event, so what is recorded later comes from the swipe alone.
    pages->setCurrentPageIndex(c.startPage);
    swipe(c.dx, c.steps);
    EXPECT_TRUE(turns.empty()) << "the page is still moving";
    stepFrames(30);
    EXPECT_EQ(pages->getCurrentPageIndex(), c.endPage);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -300.f * c.endPage);
    // A page that snaps back is told as well: the short slow swipe from page 1 records {1}.
    EXPECT_EQ(turns, std::vector<int>{c.endPage});
}

// Distance or speed can turn a page: -120 does it slowly, -50 does it only as a flick, and a slow
// -40 falls short. Beyond the last page there is nothing to turn to, so even -200 returns to page
// 2.
INSTANTIATE_TEST_SUITE_P(Swipes, PageSwipe,
                         ::testing::Values(SwipeCase{"FarLeft", 0, -120.f, 20, 1},
                                           SwipeCase{"FarRight", 2, 120.f, 20, 1},
                                           SwipeCase{"ShortSlowSnapsBack", 1, -40.f, 20, 1},
                                           SwipeCase{"QuickFlick", 1, -50.f, 2, 2},
                                           SwipeCase{"PastTheLastBouncesBack", 2, -200.f, 20, 2}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(PageFixture, TapDuringATurnLetsThePageComeToRest) {
    pages->scrollToPage(1);
    // Few enough frames that the turn is still under way when the finger comes down.
    stepFrames(5);
    touchDown(0, {150, 100});
    touchUp(0, {150, 100});
    stepFrames(30);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -300.f);
    // The interrupted turn still ends on page 1 and is told once, not once more for the touch.
    EXPECT_EQ(turns, std::vector<int>{1});
    touchDown(0, {150, 100});  // a tap on a page at rest turns nothing
    touchUp(0, {150, 100});
    stepFrames(30);
    EXPECT_EQ(turns.size(), 1u);
}

TEST_F(PageFixture, ScrollToPageTurnsThereAndRemoveAllPagesEmpties) {
    pages->scrollToPage(2);
    // The index names the target at once, while the event waits until the page has arrived.
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    stepFrames(30);
    EXPECT_EQ(turns, std::vector<int>{2});
    pages->scrollToPage(5);  // no such page
    stepFrames(30);
    EXPECT_EQ(turns.size(), 1u);
    pages->removeAllPages();
    EXPECT_TRUE(pages->getItems().empty());
    // An empty view reports index 0, so the index alone doesn't show that a page exists.
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
}

}  // namespace
