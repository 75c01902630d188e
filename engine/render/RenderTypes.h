#pragma once

#include <cstdint>

#include "engine/base/Color.h"

namespace eng {

// Blend factors, with the values OpenGL gives them so that game code can write {ONE, ONE}.
namespace blend {
constexpr uint32_t ZERO = 0;
constexpr uint32_t ONE = 1;
constexpr uint32_t SRC_COLOR = 0x0300;
constexpr uint32_t ONE_MINUS_SRC_COLOR = 0x0301;
constexpr uint32_t SRC_ALPHA = 0x0302;
constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr uint32_t DST_ALPHA = 0x0304;
constexpr uint32_t ONE_MINUS_DST_ALPHA = 0x0305;
constexpr uint32_t DST_COLOR = 0x0306;
constexpr uint32_t ONE_MINUS_DST_COLOR = 0x0307;
}  // namespace blend

// How a drawn colour is combined with what is already on the surface.
struct BlendFunc {
    uint32_t src = blend::ONE;
    uint32_t dst = blend::ONE_MINUS_SRC_ALPHA;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc DISABLE;                  // {ONE, ZERO}
    static const BlendFunc ALPHA_PREMULTIPLIED;      // {ONE, ONE_MINUS_SRC_ALPHA}: pictures, labels
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}: plain colours
    static const BlendFunc ADDITIVE;                 // {SRC_ALPHA, ONE}
};

// The shader a batch is drawn with.
enum class ShaderKind : uint8_t { Default, Grey };

// One vertex as the renderer batches it: a world (design-unit) position, a colour and a texture
// coordinate.
struct V2F_C4B_T2F {
    float x = 0.f, y = 0.f;
    Color4B color;
    float u = 0.f, v = 0.f;
};

// A textured quad: bottom-left, bottom-right, top-left, top-right.
struct V2F_C4B_T2F_Quad {
    V2F_C4B_T2F bl, br, tl, tr;
};

// Everything that splits one batch from the next.
struct DrawState {
    uint32_t texture = 0;  // backend texture handle
    BlendFunc blend;
    ShaderKind shader = ShaderKind::Default;
    float alphaThreshold = 1.f;  // below 1: fragments whose alpha is not above it are discarded

    bool operator==(const DrawState& o) const {
        return texture == o.texture && blend == o.blend && shader == o.shader &&
               alphaThreshold == o.alphaThreshold;
    }
    bool operator!=(const DrawState& o) const { return !(*this == o); }
};

}  // namespace eng
