#pragma once

// The touch phase a view hears for the "btn" and "tch" nodes of a layout it bound itself.
enum VIEW_EVENT_TYPE {
    VIEW_EVENT_BEGAN = 0,  // touch began inside a "tch" node
    VIEW_EVENT_MOVED = 1,
    VIEW_EVENT_ENDED = 2,        // ended on a "btn" node, or cancelled on either kind
    VIEW_EVENT_TOUCH_ENDED = 3,  // ended on a "tch" node
};
