#pragma once

#include <cstdint>
#include <vector>

#include "feature/reward/PropRewardInfo.h"

// One gift of the Christmas tree: earn state, id, picture style and price packed in one word as the
// event has always kept them, with the tilt of its picture and what it grants.
class ChristmasConfig {
public:
    enum EarnState { kLocked = 0, kCurrent = 1, kEarned = 2 };

    int getEarnState() const { return field(0, 2); }
    void setEarnState(int state) { setField(0, 2, state); }
    int getId() const { return field(2, 6); }  // from 1; gift k is at index k - 1
    void setId(int id) { setField(2, 6, id); }
    int getStyle() const { return field(8, 6); }  // number of the gift pictures
    void setStyle(int style) { setField(8, 6, style); }
    int getNeedSweets() const { return field(14, 15); }
    void setNeedSweets(int sweets) { setField(14, 15, sweets); }
    uint32_t getWord() const { return word_; }

    float tilt = 0.f;  // degrees
    std::vector<PropRewardInfo> rewards;

private:
    int field(int shift, int bits) const { return static_cast<int>((word_ >> shift) & ((1u << bits) - 1)); }
    void setField(int shift, int bits, int value) {
        const uint32_t mask = ((1u << bits) - 1) << shift;
        word_ = (word_ & ~mask) | ((static_cast<uint32_t>(value) << shift) & mask);
    }
    uint32_t word_ = 0;
};
