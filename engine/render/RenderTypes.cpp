/*
 * Defines the shared blend presets; ALPHA_PREMULTIPLIED takes the source as is, so its colours
 * must already be multiplied by alpha.
 */
#include "engine/render/RenderTypes.h"

namespace eng {

const BlendFunc BlendFunc::DISABLE = {blend::ONE, blend::ZERO};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED = {blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED = {blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE = {blend::SRC_ALPHA, blend::ONE};

}  // namespace eng
