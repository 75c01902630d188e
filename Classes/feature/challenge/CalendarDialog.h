#pragma once

#include <map>
#include <vector>

#include "ui/base/BaseDialog.h"

namespace eng {
class Sprite;
namespace ui {
class Layout;
class PageView;
class Widget;
}  // namespace ui
}  // namespace eng
class SpriteText;

// The daily challenge's calendar: a page per month of day cells, the days won marked with a coin,
// one selected day with a focus marker, and its level played: today for free, a past day after a
// video. Opened from the home button, after a challenge win (with the day's coin flying in) and
// after a lost challenge level.
class CalendarDialog : public BaseDialog {
public:
    static CalendarDialog* create();
    ~CalendarDialog() override;

    void onInitView() override;
    void onEnterView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void removeView() override;

    // The win dialog's coin (may be null) flies onto the selected day, which is booked as shown.
    void playChallengeFinishAnim(eng::Sprite* coin);

    int getSelectedDate() const { return selectedDate_; }
    int getToday() const { return today_; }
    bool getExitOnClose() const { return exitOnClose_; }
    eng::ui::PageView* getPageView() const { return pageView_; }
    eng::ui::Widget* getCell(int date) const;  // null when its month is not built
    eng::Node* getFocusMarker() const { return focusMarker_; }
    eng::Node* getPlayButton() const { return playButton_; }
    eng::Node* getTipNode() const { return tipNode_; }
    std::string getStatusText() const;
    std::string getDateText() const;

    static constexpr int kCoinTag = 1001;
    static constexpr int kNumberTag = 1002;

private:
    CalendarDialog();
    void updateView2();
    void updateSelectDate();
    void updateMonthFinishState();
    void updateMonth(eng::ui::Layout* page);
    void updateBtnChallengeStatus();
    eng::ui::Widget* newItem(int date);
    void updateDay(eng::ui::Widget* cell);
    void updateFocus(eng::ui::Widget* cell);
    void delayOprate(eng::Node* button, float seconds);
    void calcNextFocusItem();
    void selectDate(int date);
    void onPlayClicked();
    eng::ui::Layout* currentPage() const;
    eng::ui::Layout* pageOfMonth(int yearMonth, int* index = nullptr) const;
    void setStatusFor(eng::ui::Layout* page);

    int today_ = 0;
    int selectedDate_ = 0;
    SpriteText* statusText_ = nullptr;
    SpriteText* dateText_ = nullptr;
    eng::ui::PageView* pageView_ = nullptr;
    int pageIndex_ = 0;
    eng::Node* focusMarker_ = nullptr;  // retained
    eng::Node* leftButton_ = nullptr;
    eng::Node* rightButton_ = nullptr;
    eng::Node* playButton_ = nullptr;
    eng::Node* tipNode_ = nullptr;
    eng::ui::Widget* focusedCell_ = nullptr;
    std::vector<eng::ui::Widget*> cells_;
    std::map<int, std::map<int, eng::ui::Widget*>> monthCells_;
    bool exitOnClose_ = false;
};
