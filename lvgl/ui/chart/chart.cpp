/*
 * Draws charts whose series and cursors scripts address by number. A script gets an object with an
 * `index`, and each later call looks that index up again in the chart's ChartData, so a stale
 * object finds nothing or whatever has that index now, never a dangling pointer. ChartData also
 * keeps the numbers of the series, which LVGL reads while drawing. Several setters turn away or
 * adjust values with which LVGL would divide by zero, overflow or redraw for too long.
 */
#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/chart/chart_data.h"

namespace kelv::ui {
namespace {

using Chart = Widget<NativeChartClassId>;

// Every redraw goes through all of an axis's ticks, in sight or not.
constexpr int kMaxTicks = 4096;

// The reference is good only while the chart lives, so fetch it again after anything that can run
// script code.
ChartData& dataOf(lv_obj_t* chart) { return attachmentOf<ChartData>(chart); }

// LVGL divides by the width to find the pressed point.
bool canHandle(lv_event_t* event) {
    lv_obj_t* chart = event->target;
    if (event->code != LV_EVENT_PRESSED) return true;
    // The zoomed width is the product divided by 256, rounded down. A width of 1 at a zoom of 256
    // gives 1 and passes; a width of 0 gives 0, and the press is kept from LVGL.
    return lv_obj_get_content_width(chart) * lv_chart_get_zoom_x(chart) >= LV_IMG_ZOOM_NONE;
}

// A chart that is sized to its zoomed content would grow in every round of the layout.
void limitSelfSize(lv_event_t* event) {
    const lv_obj_t* chart = event->target;
    lv_point_t& size = *lv_event_get_self_size_info(event);
    // Reports the present content width instead of the zoomed one, so the next round finds the
    // same size. Where the parent's layout sets the width, the content does not decide it and
    // nothing is changed.
    if (lv_obj_get_style_width(chart, LV_PART_MAIN) == LV_SIZE_CONTENT && !chart->w_layout) {
        size.x = lv_obj_get_content_width(chart);
    }
    if (lv_obj_get_style_height(chart, LV_PART_MAIN) == LV_SIZE_CONTENT && !chart->h_layout) {
        size.y = lv_obj_get_content_height(chart);
    }
}

// Makes an event callback out of a member function of ChartData, which runs on the data of the
// chart that is drawn.
template <auto step>
void onDrawing(lv_event_t* event) {
    (dataOf(event->target).*step)(event->target);
}

lv_obj_t* create(lv_obj_t* parent) {
    lv_obj_t* chart = lv_chart_create(parent);
    Node::of(chart)->canHandle = canHandle;
    lv_obj_add_event_cb(chart, limitSelfSize, LV_EVENT_GET_SELF_SIZE, nullptr);
    // With LV_EVENT_PREPROCESS it runs before the chart's own handler draws; the one below,
    // without it, runs after. The two must stay a pair around the drawing.
    lv_obj_add_event_cb(chart, onDrawing<&ChartData::beginDrawing>,
                        lv_event_code_t(LV_EVENT_DRAW_MAIN | LV_EVENT_PREPROCESS), nullptr);
    lv_obj_add_event_cb(chart, onDrawing<&ChartData::endDrawing>, LV_EVENT_DRAW_MAIN, nullptr);
    return chart;
}

// Every series has x values, so LVGL has nothing to allocate or free for a scatter chart.
void setType(lv_obj_t* chart, lv_chart_type_t type) {
    // Written directly, as lv_chart_set_type would allocate or free the x values when a scatter
    // chart comes or goes. The field alone marks nothing for redrawing, hence the refresh.
    chartOf(chart).type = type;
    lv_chart_refresh(chart);
}

void setPointCount(lv_obj_t* chart, uint16_t count) { dataOf(chart).setPointCount(chart, count); }

uint16_t getPointCount(lv_obj_t* chart) { return dataOf(chart).pointCount(chart); }

// LVGL divides by the span, and -1 makes the quotient of the lowest number overflow.
void setRange(lv_obj_t* chart, lv_chart_axis_t axis, lv_coord_t min, lv_coord_t max) {
    // From 10 to 9 is refused, from 9 to 10 is not. Equal ends pass, since LVGL itself moves the
    // upper one up by one.
    if (max - min != -1) lv_chart_set_range(chart, axis, min, max);
}

// LVGL spreads the lines from edge to edge, which takes two.
void setDivLineCount(lv_obj_t* chart, uint8_t horizontal, uint8_t vertical) {
    // It divides by the count less one, so a single line becomes none; five lines make four gaps.
    lv_chart_set_div_line_count(chart, horizontal == 1 ? 0 : horizontal, vertical == 1 ? 0 : vertical);
}

void setAxisTick(lv_obj_t* chart, lv_chart_axis_t axis, lv_coord_t majorLength, lv_coord_t minorLength,
                 int majorCount, int minorCount, bool labels, lv_coord_t drawSize) {
    // The axes are numbered 0, 1, 2 and 4, so 3 and everything above 4 is refused.
    if (axis > LV_CHART_AXIS_PRIMARY_X && axis != LV_CHART_AXIS_SECONDARY_X) return;
    majorCount = std::max(majorCount, 0);
    minorCount = std::max(minorCount, 1);  // the steps from one major tick to the next
    // Multiplied in 64 bits, so that large counts cannot overflow into an accepted value. 64 times
    // 64 is just allowed; 100 times 41 is 4100 and changes nothing.
    if (int64_t(majorCount) * minorCount > kMaxTicks) return;
    lv_chart_set_axis_tick(chart, axis, majorLength, minorLength, majorCount, minorCount, labels, drawSize);
}

// Reading the number can run script code that removes a series, or deletes the chart and with it what the
// module keeps for it, so look a series up last, in the chart that is still there.
auto findByIndex(lv_obj_t* chart, View object, auto find) {
    // Keeps the node readable even if the chart is deleted meanwhile; its object is then null, and
    // so is the result.
    const Node::Ref node = Node::of(chart);
    const int index = object["index"].int32();
    return node->object() ? find(dataOf(node->object()), index) : nullptr;
}

Series* seriesOf(lv_obj_t* chart, View object) {
    if (!object.isObject()) return nullptr;
    return findByIndex(chart, object, [](ChartData& data, int index) { return data.findSeries(index); });
}

// The arguments are already plain numbers, colours or flags here, so no script code runs between
// finding the series and changing it. Their types have to be named in the table, as `change` does
// not give them.
template <auto change, class... Arguments>
void changeSeries(lv_obj_t* chart, View object, Arguments... arguments) {
    if (const Series* series = seriesOf(chart, object)) change(chart, series->lvgl, arguments...);
}

// A snapshot, which does not follow the series. Only the first x and y value are given, so both
// lists must hold at least one number.
Value describe(const Series& series) {
    const lv_chart_series_t& lvgl = *series.lvgl;
    return newFields({{"xPoints", series.x.numbers.front()},
                      {"yPoints", series.y.numbers.front()},
                      {"color", lvgl.color.full},
                      {"startPoint", lvgl.start_point},
                      {"hidden", int(lvgl.hidden)},
                      {"xExtBufAssigned", series.x.fromScript},
                      {"yExtBufAssigned", series.y.fromScript},
                      {"xAxisSec", int(lvgl.x_axis_sec)},
                      {"yAxisSec", int(lvgl.y_axis_sec)}});
}

Value addSeries(lv_obj_t* chart, lv_color_t color, lv_chart_axis_t axis) {
    const Series& series = dataOf(chart).addSeries(chart, color, axis, true);
    Value object = describe(series);
    // The one field that later calls read to find the series again.
    object.set("index", series.index);
    return object;
}

// Scripts reach this as lvChartSetPointCount, and the real setter as lvChartSetPointCount2. It
// makes a line chart with a red series and pushes ten values into it, one after the other.
void addDemonstration(lv_obj_t* chart) {
    setType(chart, LV_CHART_TYPE_LINE);
    const Series& series =
        dataOf(chart).addSeries(chart, lv_palette_main(LV_PALETTE_RED), LV_CHART_AXIS_PRIMARY_Y, false);
    for (const int value : {10, 10, 10, 10, 10, 10, 10, 30, 70, 90}) {
        lv_chart_set_next_value(chart, series.lvgl, value);
    }
    lv_chart_refresh(chart);
}

void removeSeries(lv_obj_t* chart, View object) {
    if (Series* series = seriesOf(chart, object)) dataOf(chart).removeSeries(chart, *series);
}

// Without a series, the first one. The result does not list its number among its keys.
std::optional<Value> getSeriesNext(lv_obj_t* chart, View object) {
    const Series* previous = seriesOf(chart, object);
    // An object that was given but names no series ends the walk; only a missing one starts it
    // from the front.
    if (!previous && object.isPresent()) return std::nullopt;
    // LVGL knows just its own series, so the result is looked up again to get the module's record
    // with its index.
    const Series* next =
        dataOf(chart).findSeries(lv_chart_get_series_next(chart, previous ? previous->lvgl : nullptr));
    if (!next) return std::nullopt;
    Value result = describe(*next);
    // Left out of the enumerable keys, but still readable, so the result can be passed back as the
    // series. If it cannot be defined, the object goes out without it.
    if (JS_DefinePropertyValueStr(mainCtx, result.raw(), "index", JS_NewInt32(mainCtx, next->index),
                                  JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE) < 0) {
        script::discardException(mainCtx);
    }
    return result;
}

std::optional<int> getStartPoint(lv_obj_t* chart, View object) {
    const Series* series = seriesOf(chart, object);
    if (!series) return std::nullopt;
    return lv_chart_get_x_start_point(chart, series->lvgl);
}

template <Values Series::*values, size_t ChartData::*length>
void setArray(lv_obj_t* chart, View object, View array) {
    // Converted before the series is looked up, because reading the elements can run script code
    // that removes it. If either fails, nothing has been changed yet.
    auto numbers = readArray(array, &View::int32);
    Series* series = seriesOf(chart, object);
    if (!numbers || !series) return;
    // The length belongs to the chart and the axis, not to the series: a shorter array set on one
    // series also shortens what getArray returns for the others.
    dataOf(chart).*length = numbers->size();
    (series->*values).fromScript = true;
    series->setValues(series->*values, std::move(*numbers), lv_chart_get_point_count(chart));
    lv_chart_refresh(chart);
}

template <Values Series::*values, size_t ChartData::*length>
std::optional<Value> getArray(lv_obj_t* chart, View object) {
    const Series* series = seriesOf(chart, object);
    if (!series) return std::nullopt;
    const std::span numbers((series->*values).numbers);
    // With 10 numbers held and a length of 4, the first 4 are returned; a length beyond the
    // numbers gives all of them.
    return newArray(numbers.first(std::min(numbers.size(), dataOf(chart).*length)));
}

void addCursor(lv_obj_t* chart, lv_color_t color, lv_dir_t direction) {
    dataOf(chart).addCursor(chart, color, direction);
}

lv_chart_cursor_t* cursorOf(lv_obj_t* chart, View object) {
    return findByIndex(chart, object, [](ChartData& data, int index) { return data.findCursor(index); });
}

std::optional<lv_point_t> getCursorPoint(lv_obj_t* chart, View object) {
    lv_chart_cursor_t* cursor = cursorOf(chart, object);
    if (!cursor) return std::nullopt;
    return lv_chart_get_cursor_point(chart, cursor);
}

void setCursorPoint(lv_obj_t* chart, View cursorObject, View seriesObject, uint16_t point) {
    lv_chart_cursor_t* cursor = cursorOf(chart, cursorObject);
    const Series* series = seriesOf(chart, seriesObject);
    if (cursor && series) lv_chart_set_cursor_point(chart, cursor, series->lvgl, point);
}

void setCursorPos(lv_obj_t* chart, View object, View point) {
    // Read before the cursor is looked up, so that script code run by reading it cannot leave a
    // stale pointer behind.
    lv_point_t position{point["x"].int32(), point["y"].int32()};
    if (lv_chart_cursor_t* cursor = cursorOf(chart, object))
        lv_chart_set_cursor_pos(chart, cursor, &position);
}

constexpr Method kMethods[] = {
    Chart::method<setType>("lvChartSetType", 1),
    Chart::method<addDemonstration>("lvChartSetPointCount", 1),
    Chart::method<setPointCount>("lvChartSetPointCount2", 1),
    Chart::method<addSeries, kRawColor | kCreates>("lvChartAddSeries", 2),
    noAction("lvChartAddSeries2", 2),
    Chart::method<changeSeries<lv_chart_set_next_value, int>>("lvChartSetNextValue", 2),
    noAction("lvChartSetNextValue3", 2),
    Chart::method<lv_chart_refresh>("lvChartRefresh", 0),
    Chart::method<setAxisTick>("lvChartSetAxisTick", 7),
    Chart::method<setDivLineCount>("lvChartSetDivLineCount", 2),
    Chart::method<lv_chart_set_zoom_x>("lvChartSetZoomX", 1),
    Chart::method<lv_chart_get_pressed_point>("lvChartGetPressedPoint", 1),
    Chart::method<getArray<&Series::x, &ChartData::xPointCount>>("lvChartGetXArray", 1),
    Chart::method<getArray<&Series::y, &ChartData::yPointCount>>("lvChartGetYArray", 1),
    Chart::method<setArray<&Series::x, &ChartData::xPointCount>>("lvChartSetExtXArray", 1),
    Chart::method<setArray<&Series::y, &ChartData::yPointCount>>("lvChartSetExtYArray", 1),
    Chart::method<changeSeries<lv_chart_set_value_by_id2, uint16_t, int, int>>("lvChartSetValueById2", 1),
    Chart::method<changeSeries<lv_chart_set_value_by_id, uint16_t, int>>("lvChartSetValueById", 1),
    Chart::method<changeSeries<lv_chart_set_next_value2, int, int>>("lvChartSetNextValue2", 1),
    Chart::method<changeSeries<lv_chart_set_all_value, int>>("lvChartSetAllValue", 1),
    Chart::method<getCursorPoint>("lvChartGetCursorPoint", 1),
    Chart::method<setCursorPoint>("lvChartSetCursorPoint", 1),
    Chart::method<addCursor, kRawColor>("lvChartAddCursor", 1),
    Chart::method<getSeriesNext>("lvChartGetSeriesNext", 1),
    Chart::method<changeSeries<lv_chart_set_x_start_point, uint16_t>>("lvChartSetXStartPoint", 1),
    Chart::method<changeSeries<lv_chart_set_series_color, lv_color_t>, kRawColor>("lvChartSetSeriesColor", 1),
    Chart::method<setCursorPos>("lvChartSetCursorPos", 1),
    Chart::method<changeSeries<lv_chart_hide_series, bool>>("lvChartHideSeries", 1),
    Chart::method<removeSeries>("lvChartRemoveSeries", 1),
    noAction("lvChartGetPointPosById", 1),
    Chart::method<getStartPoint>("lvChartGetXStartPoint", 1),
    Chart::method<getPointCount>("lvChartGetPointCount", 1),
    Chart::method<lv_chart_get_type>("lvChartGetType", 1),
    Chart::method<lv_chart_get_zoom_y>("lvChartGetZoomY", 1),
    Chart::method<lv_chart_get_zoom_x>("lvChartGetZoomX", 1),
    Chart::method<lv_chart_set_zoom_y>("lvChartSetZoomY", 1),
    Chart::method<lv_chart_set_update_mode>("lvChartSetUpdateMode", 1),
    Chart::method<setRange>("lvChartSetRange", 1),
};

}  // namespace

// Uses the local create, so that charts made by scripts have the press check and the drawing
// callbacks from the start.
constinit const Class NativeChart = widget(6, create, kMethods);

}  // namespace kelv::ui
