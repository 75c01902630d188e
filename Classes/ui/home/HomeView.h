#pragma once

#include "ui/base/BaseView.h"

// The home screen's root view. Entering it takes the start-up screen away and plays the home music.
class HomeView : public BaseView {
public:
    static HomeView* create();
    HomeView();

    void onEnterView() override;
};
