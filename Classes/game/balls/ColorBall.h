#pragma once

#include "game/balls/BaseBall.h"

// A plain coloured bubble: the balls a shot matches in groups of three.
class ColorBall : public BaseBall {
public:
    ColorBall();
    static constexpr KindType kKind = static_cast<KindType>(1);
    void initView() override;
    void updateValue() override;  // shows the picture of its colour
    virtual void onUpdateColorBlindMode(eng::Ref* object);
    void onEnter() override;
    // A random-colour ball takes another colour of the board at a turn's end.
    virtual void playRandomColorAnim();
};
