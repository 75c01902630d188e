#pragma once

#include <vector>

#include "game/balls/BaseBall.h"

// A big coin covering its cell and its six neighbours; hit, it blasts the board.
class GoldBigBall : public BaseBall {
public:
    GoldBigBall();
    static constexpr KindType kKind = static_cast<KindType>(20);
    void initView() override;
    using BaseBall::setPos;
    void setPos(_Pos p) override;  // also works out the cells its partners take
    virtual std::vector<_Pos> getSubPosOffsetVec() const { return subPosOffsetVec; }
    virtual void setSubPosOffsetVec(const std::vector<_Pos>& v) { subPosOffsetVec = v; }

protected:
    std::vector<_Pos> subPosOffsetVec;
};
