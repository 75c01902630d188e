#pragma once

#include "game/balls/BaseBall.h"

// An empty place shown faintly: the editor's and the preview's no-ball marker.
class NullBall : public BaseBall {
public:
    NullBall();
    static constexpr KindType kKind = static_cast<KindType>(0);
    void initView() override;
};
