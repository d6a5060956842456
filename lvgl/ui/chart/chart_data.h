#pragma once

#include <array>
#include <map>

#include "lvgl/ui/basic/node.h"

namespace kelv::ui {

inline lv_chart_t& chartOf(lv_obj_t* chart) { return *reinterpret_cast<lv_chart_t*>(chart); }

// The x or the y values of a series: never fewer than the chart has points.
struct Values {
    const lv_coord_t blank;
    std::vector<lv_coord_t> numbers = {};
    bool fromScript = false;  // such an array keeps its order and length when the point count changes
};

// LVGL takes all values for external arrays: it leaks and double-frees its own x values, and loses a y value
// when it makes room for more.
struct Series {
    void setValues(Values& values, std::vector<lv_coord_t> numbers, size_t pointCount);
    void setPointCount(size_t count);

    const int index;
    lv_chart_series_t* const lvgl;
    Values x{0};
    Values y{LV_CHART_POINT_NONE};
    std::array<lv_coord_t, 2> padded = {};  // what LVGL draws in place of a single y value
};

// A chart's series and cursors, under the numbers by which scripts know them.
class ChartData final : public Attachment {
public:
    // A series that is not `numbered` does not use up the next number.
    Series& addSeries(lv_obj_t* chart, lv_color_t color, lv_chart_axis_t axis, bool numbered);
    void removeSeries(lv_obj_t* chart, Series& series);
    void addCursor(lv_obj_t* chart, lv_color_t color, lv_dir_t direction);

    Series* findSeries(int index);
    Series* findSeries(const lv_chart_series_t* lvgl);
    lv_chart_cursor_t* findCursor(int index) const;

    void setPointCount(lv_obj_t* chart, uint16_t count);

    // LVGL divides by the number of gaps between the points. Between these two calls, a chart of one point
    // passes for one of two whose second is missing.
    void beginDrawing(lv_obj_t* chart);
    void endDrawing(lv_obj_t* chart);
    // The count that the chart was given, also between those calls, where listeners of the drawing may ask.
    uint16_t pointCount(lv_obj_t* chart) const;

    // The lengths of the arrays that a script gave last, and of those that it gets back.
    size_t xPointCount = 0;
    size_t yPointCount = 0;

private:
    std::map<int, Series> seriesMap_;
    std::vector<lv_chart_cursor_t*> cursors_;
    int seriesCount_ = 0;
    int nextSpareIndex_ = INT32_MIN;
    bool isPadded_ = false;
};

}  // namespace kelv::ui
