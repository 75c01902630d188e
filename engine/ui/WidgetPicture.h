#pragma once

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// The pictures widgets draw with: a sprite, or a nine-slice sprite when the widget stretches its
// picture by cap insets, showing a picture file or a sprite frame. A missing picture is logged by
// the sprite and leaves an empty one, so a widget always has its renderers.
class WidgetPicture {
public:
    static Sprite* make(const std::string& name, Widget::TextureResType type, bool scale9,
                        const Rect& capInsets);
    // Swaps the picture shown by an existing renderer (keeps its place, tint and grey); the widget
    // fits it again afterwards.
    static void load(Sprite* renderer, const std::string& name, Widget::TextureResType type);
    static Size naturalSize(const Sprite* renderer);
    // Stretches the renderer to the size (nine-slice: resizes; plain: scales), times a zoom.
    static void fit(Sprite* renderer, const Size& size, float zoom = 1.f);
    static bool isScale9(const Sprite* renderer);

    // Bars: the picture as loaded (its rectangle in the texture and whether a sheet stored it
    // turned), so that the shown part can be cut from it again and again.
    struct Whole {
        Rect rect;
        bool rotated = false;
        Size size;
    };
    static Whole whole(Sprite* renderer);
    // Shows the fraction (0..1) of the picture from the left (or from the right), at the given
    // full size: a plain picture is cut, a turned or nine-slice one is squeezed.
    static void showFraction(Sprite* renderer, const Whole& whole, float fraction, bool fromRight,
                             const Size& fullSize);
};

}  // namespace ui
}  // namespace eng
