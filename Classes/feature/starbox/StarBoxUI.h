#pragma once

#include "feature/starbox/StarBoxData.h"
#include "ui/base/BaseView.h"

class SpriteText;

// The star-chest button of the home screen: the stars inside the current chest, a badge with the
// number of full chests waiting, a tap that opens the next full chest or shows what the next one
// holds. The map's star flight lands on it one star at a time.
class StarBoxUI : public BaseView {
public:
    static StarBoxUI* create();
    StarBoxUI();

    void onInitView() override;
    void onInitListners() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void onEnter() override;
    void onExit() override;

    // fromSaved: count the stars from the saved state; otherwise one more star has landed.
    void updateStatus(bool fromSaved);
    void addOneStar() { updateStatus(false); }
    virtual void onUpdateStarBoxStatus(eng::Ref* object);
    virtual void onShakeStarBox(eng::Ref* object);

    const StarBoxProgress& getProgress() const { return progress_; }
    SpriteText* getNumberLabel() const { return number_; }
    SpriteText* getBadge() const { return hot_; }

private:
    void updateView();

    StarBoxProgress progress_;
    SpriteText* number_ = nullptr;
    SpriteText* hot_ = nullptr;
    eng::Node* hotBg_ = nullptr;
};
