#pragma once

#include <functional>

#include "engine/ui/ListView.h"

namespace eng {
namespace ui {

// Pages the size of the view side by side; a drag turns to the next or previous page (or snaps
// back), and the game can jump or scroll to a page. TURNING is sent each time a page turn the
// player or the game started comes to rest; getCurrentPageIndex() is then the page shown.
class PageView : public ListView {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    ENG_UI_CREATE_FUNC(PageView)
    bool init() override;

    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();

    ssize_t getCurrentPageIndex() const { return currentPage_; }
    void setCurrentPageIndex(ssize_t index);  // at once, no event
    void scrollToPage(ssize_t index);         // a turn of kTurnSeconds
    void scrollToPage(ssize_t index, float seconds);
    void scrollToItem(ssize_t index) { scrollToPage(index); }

    void addEventListener(const ccPageViewCallback& callback);  // replaces the previous one

    // A drag turns the page when it goes past this fraction of the page width (or is a fast flick).
    static constexpr float kTurnFraction = 0.25f;
    static constexpr float kTurnSeconds = 0.3f;

    void refreshView() override;
    std::string getDescription() const override;

protected:
    PageView() = default;
    Size itemSizeFor(Widget* item) const override;
    void handleReleaseLogic(Touch* touch) override;
    void onAutoScrollEnded() override;
    Widget* createCloneInstance() const override;

private:
    void turnTo(ssize_t index, float seconds);
    void dispatchTurning();

    ssize_t currentPage_ = 0;
    bool turning_ = false;
    ccPageViewCallback pageCallback_;
};

}  // namespace ui
}  // namespace eng
