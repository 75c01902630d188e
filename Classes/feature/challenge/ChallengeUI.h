#pragma once

#include "ui/base/BaseView.h"

class SpriteText;

// The daily challenge's button on the home screen: today's date as a month letter and day, and a
// red mark while today's challenge waits to be played.
class ChallengeUI : public BaseView {
public:
    static ChallengeUI* create();

    void onInitView() override;
    void onInitListners() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    virtual void updateView();
    void onStatusUpdate(eng::Ref* object);

    // "%c%02d": 'A' + the month (January A ... December L) and the day.
    static std::string dateText(int yyyymmdd);
    bool isMarked() const;  // the red mark shows

private:
    ChallengeUI();
    eng::Node* icon_ = nullptr;
    SpriteText* mark_ = nullptr;
    SpriteText* date_ = nullptr;
};
