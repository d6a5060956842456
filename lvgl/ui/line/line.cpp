#include "lvgl/ui/shared/points.h"

namespace kelv::ui {
namespace {

using Line = Widget<NativeLineClassId>;

void setPoints(lv_obj_t* line, Array array, int count) {
    auto& polyline = attachmentOf<Polyline>(line);
    if (polyline.update(array, count)) lv_line_set_points(line, polyline.points.data(), count);
}

constexpr Method kMethods[] = {
    Line::method<setPoints, kChecked>("lvLineSetPoints", 2),
    Line::method<lv_line_set_y_invert, kChecked>("lvLineSetYInvert", 1),
    Line::method<lv_line_get_y_invert>("lvLineGetYInvert", 0),
};

}  // namespace

constinit const Class NativeLine = widget(15, lv_line_create, kMethods);

}  // namespace kelv::ui
