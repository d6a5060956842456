#include "lvgl/ui/shared/points.h"

namespace kelv::ui {
namespace {

std::optional<lv_point_t> pointOf(View element) {
    if (!element.isArray()) return std::nullopt;
    const Value x = element.at(0), y = element.at(1);
    if (!x.isNumber() || !y.isNumber()) return std::nullopt;
    return lv_point_t{x.int32(), y.int32()};
}

}  // namespace

bool Polyline::update(View array, int count) {
    if (count < 0 || count > kMaxArrayLength) return false;
    // A getter can have the line redrawn, so the points stay where they are until all have been read.
    std::vector<std::optional<lv_point_t>> given(count);
    for (int index = 0; index < count; ++index) given[index] = pointOf(array.at(index));

    if (count != std::ssize(points)) points = std::vector<lv_point_t>(count);
    for (int index = 0; index < count; ++index) points[index] = given[index].value_or(points[index]);
    return true;
}

}  // namespace kelv::ui
