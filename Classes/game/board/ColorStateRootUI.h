#pragma once

#include "game/board/BaseStateRootUI.h"

// The board's layer of second-colour overlays: a cell shows the half-colour picture of its state.
class ColorStateRootUI : public BaseStateRootUI {
public:
    static ColorStateRootUI* create();
    ~ColorStateRootUI() override;

protected:
    void playStateAnim(StateInfo* info, std::function<void()> done) override;
};
