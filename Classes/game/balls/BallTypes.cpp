/*
 * Holds the table of ball tints and converts between a packed kind word and its separate fields.
 * Decoding tidies some combinations, whereas encoding packs what it is given, so a round trip need
 * not return the same word.
 */
#include "game/balls/BallTypes.h"

namespace {
const std::array<eng::Color3B, kBallColorCount> kTints = {{
    {255, 255, 255},
    {250, 50, 50},
    {45, 165, 255},
    {250, 215, 45},
    {92, 208, 40},
    {200, 65, 255},
    {65, 238, 235},
    {246, 128, 22},
}};
}  // namespace

// An id outside the table, such as -1 or 8, gets the white of entry 0.
const eng::Color3B& ballColorTint(int colorId) {
    return (colorId >= 0 && colorId < kBallColorCount) ? kTints[colorId] : kTints[0];
}

const std::array<eng::Color3B, kBallColorCount>& ballColorTints() {
    return kTints;
}

namespace kindword {

KindFields decode(int word) {
    KindFields f;
    f.kindType = field(word, kTypeShift, kTypeBits);
    f.ballValue = field(word, kValueShift, kValueBits);
    f.loongState = field(word, kLoongShift, kLoongBits);
    f.defState = field(word, kDefShift, kDefBits);
    f.randState = field(word, kRandShift, kRandBits);
    f.iceState = field(word, kIceShift, kIceBits);
    f.cloudState = field(word, kCloudShift, kCloudBits);
    f.colorState = field(word, kColorShift, kColorBits);
    f.knotState = field(word, kKnotShift, kKnotBits);
    if (f.defState == 3) f.defState = 1;
    // The word 526401 (1 + 64 + 2048 + 2 * 262144) is a red dragon with second colour 2; it
    // decodes with colorState 0.
    if (f.loongState) f.colorState = 0;
    if (f.iceState > 1) f.iceState = 1;
    return f;
}

// Starting from 0 leaves bits 24-31 clear, unlike withField() on an existing word. Oversized
// values are cut to their field: a ballValue of 33 is stored as 1.
int encode(const KindFields& f) {
    int w = 0;
    w = withField(w, kTypeShift, kTypeBits, f.kindType);
    w = withField(w, kValueShift, kValueBits, f.ballValue);
    w = withField(w, kLoongShift, kLoongBits, f.loongState);
    w = withField(w, kDefShift, kDefBits, f.defState);
    w = withField(w, kRandShift, kRandBits, f.randState);
    w = withField(w, kIceShift, kIceBits, f.iceState);
    w = withField(w, kCloudShift, kCloudBits, f.cloudState);
    w = withField(w, kColorShift, kColorBits, f.colorState);
    w = withField(w, kKnotShift, kKnotBits, f.knotState);
    return w;
}

}  // namespace kindword
