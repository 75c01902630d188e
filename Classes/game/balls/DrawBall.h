#pragma once

#include "game/balls/ColorBall.h"

// A colourless ball that takes the colour of a colour ball cleared beside it, and from then on
// plays as a colour ball of that colour.
class DrawBall : public ColorBall {
public:
    DrawBall();
    static constexpr KindType kKind = static_cast<KindType>(12);
    void onEnter() override;
    void onConvertToColorBall(eng::Ref* object);
    void changeToColorBall(BaseBall* other);
    void forceToColorBall(int colour) override;

    // Whether the cell lies next to this ball's cell.
    bool isNeighbourCell(const _Pos& cell) const;
};
