#pragma once

#include <functional>

#include "ui/base/BaseView.h"

// The transition screen between home and level: a random picture while the next screen's
// resources load; it blocks every touch until they are in and goes 0.6 s later.
class WaitView : public BaseView {
public:
    static WaitView* create();
    WaitView();

    void onInitView() override;
    void onEnterView() override;
    void onExitView() override;

    void loadGameRes(std::function<void()> callback);
    void loadHomeRes(std::function<void()> callback);
    void updatePerState(float percent);

    int getPictureIndex() const { return pictureIndex_; }

private:
    void load(bool game, std::function<void()> callback);

    int pictureIndex_ = 1;
    std::function<void()> done_;
    float lastProgress_ = 0.f;
    bool loading_ = false;
};
