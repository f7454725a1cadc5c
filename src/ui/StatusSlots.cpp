/*
 * Anchors every slot to the client area's bottom; only slot 0 has a fixed left edge.
 */
#include "ui/StatusSlots.h"

StatusSlotRects ComputeSlotRects(std::int32_t w, std::int32_t h) {
    return {{
        {9, h - 21, w - 75, h - 4},
        {w - 59, h - 21, w, h - 6},
        {w - 218, h - 128, w - 116, h - 115},
        {w - 115, h - 128, w - 5, h - 115},
        {w - 218, h - 125, w - 5, h - 110},
    }};
}
