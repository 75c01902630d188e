#pragma once

#include "ui/base/BaseView.h"

// The play screen's top bar: score, goal counter and the goal icon. The play screen registers it
// with the game manager, which forwards the board's score and goal reports here.
class TopView : public BaseView {
public:
    static TopView* create();
    TopView();

    void addScore(int points);
    int getCurScore() const { return score_; }
    void updateRetain(int count);
    virtual void setRetainNum(int count) { retain_ = count; }
    virtual void setLoongAllNum(int count) { loongAll_ = count; }
    int getRetainNum() const { return retain_; }
    void show();
    void hide();
    eng::Node* getTaskIcon() const { return taskIcon_; }

private:
    int score_ = 0;
    int retain_ = 0;
    int loongAll_ = 0;
    eng::Node* taskIcon_ = nullptr;
};
