/*
 * Keeps the values of a chart's series in vectors of its own and points LVGL at them. LVGL creates
 * each series, then the arrays it allocated are freed and setValues() supplies the storage from
 * there on. Cursors stay LVGL's objects and are found by their position in a list. For the time of
 * drawing, beginDrawing() swaps in a padded array and endDrawing() restores the real one.
 */
#include "lvgl/ui/chart/chart_data.h"

#include <algorithm>

namespace kelv::ui {

void Series::setValues(Values& values, std::vector<lv_coord_t> numbers, size_t pointCount) {
    // With 5 points, an array of 3 numbers gets 2 blanks, while one of 8 stays whole. LVGL reads
    // as many values as the chart has points, so a shorter array would be read past its end.
    if (numbers.size() < pointCount) numbers.resize(pointCount, values.blank);
    values.numbers = std::move(numbers);
    // The move replaced a buffer, so LVGL's old pointer to it is stale.
    lvgl->x_points = x.numbers.data();
    lvgl->y_points = y.numbers.data();
}

void Series::setPointCount(size_t count) {
    for (Values* values : {&x, &y}) {
        std::vector<lv_coord_t> numbers = std::move(values->numbers);
        if (!values->fromScript) {
            // After values were shifted in, the oldest one sits at start_point. With a start of 2,
            // {5, 6, 7, 8} becomes {7, 8, 5, 6}, and a new count of 3 then leaves {7, 8, 5}.
            std::ranges::rotate(numbers, numbers.begin() + lvgl->start_point);
            numbers.resize(count, values->blank);
        }
        setValues(*values, std::move(numbers), count);
    }
    // Reset after the loop, because the x and the y values both rotate by the old start.
    lvgl->start_point = 0;
}

Series& ChartData::addSeries(lv_obj_t* chart, lv_color_t color, lv_chart_axis_t axis, bool numbered) {
    lv_chart_series_t* added = lv_chart_add_series(chart, color, axis);
    // Only a scatter chart has given it x values; otherwise that pointer is not even set.
    if (chartOf(chart).type == LV_CHART_TYPE_SCATTER) lv_mem_free(added->x_points);
    lv_mem_free(added->y_points);
    // Marks both arrays as external, so that LVGL does not free memory that belongs to the
    // vectors.
    added->x_ext_buf_assigned = added->y_ext_buf_assigned = true;

    // Spare indices count up from INT32_MIN and so stay clear of the numbers 0, 1, 2 that scripts
    // use.
    const int index = numbered ? seriesCount_++ : nextSpareIndex_++;
    Series& series = seriesMap_.emplace(index, Series{index, added}).first->second;
    // Comes after the insertion, so that LVGL points into the stored series and not into the
    // temporary one.
    series.setPointCount(lv_chart_get_point_count(chart));
    return series;
}

void ChartData::removeSeries(lv_obj_t* chart, Series& series) {
    // LVGL frees the series below, and a cursor still attached to it would follow a dangling
    // pointer.
    for (lv_chart_cursor_t* cursor : cursors_) {
        if (cursor->ser != series.lvgl) continue;
        cursor->ser = nullptr;
        cursor->point_id = LV_CHART_POINT_NONE;
    }
    lv_chart_remove_series(chart, series.lvgl);
    // The cast copies the key, which otherwise would be a reference into the very entry being
    // erased. The caller's `series` is gone after this.
    seriesMap_.erase(int(series.index));
    lv_chart_refresh(chart);
}

void ChartData::addCursor(lv_obj_t* chart, lv_color_t color, lv_dir_t direction) {
    cursors_.emplace_back(lv_chart_add_cursor(chart, color, direction))->ser = nullptr;
}

Series* ChartData::findSeries(int index) {
    const auto found = seriesMap_.find(index);
    return found == seriesMap_.end() ? nullptr : &found->second;
}

Series* ChartData::findSeries(const lv_chart_series_t* lvgl) {
    for (auto& [index, series] : seriesMap_) {
        if (series.lvgl == lvgl) return &series;
    }
    return nullptr;
}

lv_chart_cursor_t* ChartData::findCursor(int index) const {
    return index >= 0 && index < std::ssize(cursors_) ? cursors_[index] : nullptr;
}

void ChartData::setPointCount(lv_obj_t* chart, uint16_t count) {
    if (count == lv_chart_get_point_count(chart)) return;
    // At least one value remains even for a count of 0, since beginDrawing() takes the first.
    for (auto& [index, series] : seriesMap_) series.setPointCount(std::max<size_t>(count, 1));
    lv_chart_set_point_count(chart, count);
}

void ChartData::beginDrawing(lv_obj_t* chart) {
    if (chartOf(chart).point_cnt != 1 || chartOf(chart).type == LV_CHART_TYPE_SCATTER) return;
    isPadded_ = true;
    chartOf(chart).point_cnt = 2;
    for (auto& [index, series] : seriesMap_) {
        // A single value of 7 is drawn from {7, LV_CHART_POINT_NONE}; the real array is left
        // alone.
        series.padded = {series.y.numbers.front(), LV_CHART_POINT_NONE};
        series.lvgl->y_points = series.padded.data();
    }
}

void ChartData::endDrawing(lv_obj_t* chart) {
    // Does nothing unless beginDrawing() padded the chart, so the two can be called around the
    // drawing of any chart.
    if (!std::exchange(isPadded_, false)) return;
    chartOf(chart).point_cnt = 1;
    for (auto& [index, series] : seriesMap_) series.lvgl->y_points = series.y.numbers.data();
}

uint16_t ChartData::pointCount(lv_obj_t* chart) const {
    return isPadded_ ? 1 : lv_chart_get_point_count(chart);
}

}  // namespace kelv::ui
