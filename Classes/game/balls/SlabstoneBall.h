#pragma once

#include <vector>

#include "game/balls/BaseBall.h"

// A slab of three cells, the centre of two partner balls; it cannot be cleared.
class SlabstoneBall : public BaseBall {
public:
    SlabstoneBall();
    static constexpr KindType kKind = static_cast<KindType>(16);
    void initView() override;
    void updateValue() override;  // the slab lies along its direction
    using BaseBall::setPos;
    void setPos(_Pos p) override;  // also works out the cells its partners take
    virtual std::vector<_Pos> getSubPosOffsetVec() const { return subPosOffsetVec; }
    virtual void setSubPosOffsetVec(const std::vector<_Pos>& v) { subPosOffsetVec = v; }

protected:
    std::vector<_Pos> subPosOffsetVec;
};
