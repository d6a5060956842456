#pragma once

#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {

// The polyline that a script last gave a line or a canvas.
struct Polyline final : Attachment {
    // Takes `count` elements [x, y] of `array`. Any other element leaves its point as it was, or at the
    // origin if the count has changed. False, with nothing changed, for a count that LVGL cannot take.
    bool update(View array, int count);

    std::vector<lv_point_t> points;
};

}  // namespace kelv::ui
