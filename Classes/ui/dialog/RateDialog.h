#pragma once

#include <vector>

#include "ui/base/BaseDialog.h"

namespace eng {
namespace ui {
class Button;
class CheckBox;
class ListView;
}  // namespace ui
}  // namespace eng

// The rate-us dialog: one to five stars; five send the player to the store's rating page, fewer ask
// for the reasons and then thank the player. The saved rate state remembers the best level at the
// last showing and the last choice, and decides when the map offers the dialog again.
class RateDialog : public BaseDialog {
public:
    static RateDialog* create();
    RateDialog();

    // The map offers the dialog: first at best level 11, then 50 levels after the last showing,
    // never again after five stars.
    static bool isOffered(int rateState, int bestNewLevel);

    void onInitView() override;
    void onEnterView() override;
    void onExitView() override {}
    void onBtnClicked(eng::ui::Widget* button) override;
    void onEnterAnimFinish() override {}

    void showRateView();
    void updateRateView();
    void onClickStar(eng::Ref* box);
    void onClickRate1(eng::Ref* sender);
    void showFeedbackView();
    void updateFeedbackView();
    void onClickFeedbackItem(eng::Ref* row);
    void onClickRate2(eng::Ref* sender);
    void showCloseView();
    void onClickClose1(eng::Ref* sender);

    // For tests and the views' own refreshes.
    eng::Node* getCurrentView() const { return view_; }
    int getSelectedStar() const { return selectedStar_; }
    const std::vector<eng::ui::CheckBox*>& getStarBoxes() const { return stars_; }
    eng::ui::Button* getRateButton() const { return rateButton_; }
    eng::ui::Button* getSendButton() const { return sendButton_; }
    eng::ui::ListView* getReasonList() const { return list_; }

    static constexpr int kCloseTag = 92;

private:
    void replaceView(const char* layout);
    void bindPicture(const char* path, const char* key);
    void bindText(const char* path, const char* key);

    std::vector<eng::ui::CheckBox*> stars_;
    eng::Node* view_ = nullptr;
    int selectedStar_ = -1;
    eng::ui::Button* rateButton_ = nullptr;
    eng::ui::Button* sendButton_ = nullptr;
    eng::ui::Button* closeButton_ = nullptr;
    eng::ui::ListView* list_ = nullptr;
};
