import { assert, block, countPixels, drag, equal, lv, make, pixel, run, send, tap, test, WHITE } from "../ui.js";

const RED = 0xff0000;
const BLUE = 0x0000ff;
const NONE = 2 ** 31 - 1;
const PLACE = [100, 100, 200, 100];
const opaque = (color) => color | 0xff000000;

// Its content fills PLACE, so that the value v is drawn at y = 200 - v.
function bareChart(pointCount, type = lv.LV_CHART_TYPE_LINE) {
    const chart = make("Chart", PLACE);
    chart.lvObjSetStylePadAll(0, 0);
    chart.lvObjSetStyleBorderWidth(0, 0);
    chart.lvChartSetDivLineCount(0, 0);
    chart.lvChartSetType(type);
    chart.lvChartSetPointCount2(pointCount);
    return chart;
}

function addSeries(chart, color, values = []) {
    const series = chart.lvChartAddSeries(opaque(color), lv.LV_CHART_AXIS_PRIMARY_Y);
    for (const value of values) chart.lvChartSetNextValue(series, value);
    return series;
}

function colorsAt(...points) {
    run();
    return points.map(([x, y]) => pixel(x, y));
}

test("each series is numbered within its chart and keeps its own values", () => {
    const chart = bareChart(3);
    const red = addSeries(chart, RED, [20, 20, 20]);
    equal(chart.lvChartAddSeries(0x123456, lv.LV_CHART_AXIS_SECONDARY_Y), {
        xPoints: 0, yPoints: NONE, color: 0x123456, startPoint: 0, hidden: 0, xExtBufAssigned: 0,
        yExtBufAssigned: 0, xAxisSec: 0, yAxisSec: 1, index: 1,
    });
    const blue = addSeries(chart, BLUE, [70, 70, 70]);
    equal(addSeries(make("Chart", [400, 0, 50, 50]), RED, [50]).index, 0);
    equal(colorsAt([150, 180], [150, 130]), [RED, BLUE]);

    chart.lvChartHideSeries(red, 1);
    chart.lvChartSetSeriesColor(blue, opaque(RED));
    chart.lvChartSetRange(lv.LV_CHART_AXIS_PRIMARY_Y, 0, 140);
    equal(colorsAt([150, 185], [150, 130], [150, 150]), [WHITE, WHITE, RED]);

    chart.lvChartRemoveSeries(blue);
    chart.lvChartSetAllValue(blue, 70);
    equal(colorsAt([150, 150]), [WHITE]);
    equal([chart.lvChartGetXStartPoint(blue), addSeries(chart, RED).index], [undefined, 3]);
});

test("stepping through the series gives objects that can be passed on, the demonstration's too", () => {
    const chart = bareChart(10, lv.LV_CHART_TYPE_BAR);
    chart.lvChartSetPointCount(3);
    const added = addSeries(chart, BLUE);
    equal([added.index, chart.lvChartGetType(), chart.lvChartGetPointCount()], [0, lv.LV_CHART_TYPE_LINE, 10]);
    equal(colorsAt([150, 190], [277, 130]), [0xf44336, 0xf44336]);

    equal(chart.lvChartGetSeriesNext(null).color, opaque(BLUE));
    const demonstration = chart.lvChartGetSeriesNext(added);
    equal([demonstration.yPoints, Object.keys(demonstration).at(-1)], [10, "yAxisSec"]);
    equal(chart.lvChartGetSeriesNext(demonstration), undefined);
    chart.lvChartRemoveSeries(demonstration);
    equal(colorsAt([150, 190]), [WHITE]);
    equal(chart.lvChartGetXStartPoint(added), 0);
});

test("a new point count keeps the values, oldest first", () => {
    const chart = bareChart(3);
    const [wrapped, full, given] = [[1, 2, 3, 4], [5, 6, 7], []].map((values) => addSeries(chart, RED, values));
    equal(chart.lvChartGetYArray(full), []);
    chart.lvChartSetExtYArray(given, [9, 8, "7", 6, 5]);
    equal(chart.lvChartGetYArray(wrapped), [4, 2, 3]);
    chart.lvChartSetPointCount2(4);
    equal([wrapped, full, given].map((series) => chart.lvChartGetYArray(series)), [
        [2, 3, 4, NONE], [5, 6, 7, NONE], [9, 8, 7, 6, 5],
    ]);
});

test("a scatter chart draws a script's arrays, also short ones and after a change of type", () => {
    const chart = bareChart(10, lv.LV_CHART_TYPE_SCATTER);
    const series = addSeries(chart, RED);
    chart.lvChartSetExtXArray(series, [25, 25, 25]);
    chart.lvChartSetExtYArray(series, [10, 50]);
    chart.lvChartSetValueById2(series, 2, 75, 50);
    for (const type of [lv.LV_CHART_TYPE_LINE, lv.LV_CHART_TYPE_SCATTER]) chart.lvChartSetType(type);
    chart.lvChartSetPointCount2(500);
    equal(colorsAt([150, 170], [200, 150], [200, 170]), [RED, RED, WHITE]);
    equal(chart.lvChartGetXArray(series), [25, 25, 75]);
});

test("cursors are named by their order, and leave with their series", () => {
    const chart = bareChart(3);
    const series = addSeries(chart, 0, [50, 50, 50]);
    equal(chart.lvChartAddCursor(opaque(RED), lv.LV_DIR_VER), undefined);
    chart.lvChartAddCursor(opaque(BLUE), lv.LV_DIR_HOR);
    chart.lvChartSetCursorPoint({}, series, 1);
    chart.lvChartSetCursorPos({ index: 1 }, { x: 30, y: 20 });
    equal([1, 2].map((index) => chart.lvChartGetCursorPoint({ index })), [{ x: 30, y: 20 }, undefined]);
    equal(colorsAt([200, 180], [280, 120]), [RED, BLUE]);
    chart.lvChartRemoveSeries(series);
    equal(colorsAt([200, 180], [280, 120]), [WHITE, BLUE]);
});

// LVGL gave a point no x on a chart of no type, or of one that it does not know, and so no place to a cursor on it.
test("a cursor on a point of a chart of no known type stands at its left edge", () => {
    for (const type of [lv.LV_CHART_TYPE_NONE, lv.LV_CHART_TYPE_SCATTER + 1]) {
        const chart = bareChart(3, type);
        const series = addSeries(chart, 0, [50, 50, 50]);
        chart.lvChartAddCursor(opaque(RED), lv.LV_DIR_VER);
        chart.lvChartSetCursorPoint({}, series, 1);
        const [line, everywhere] = [[100, 100, 4, 100], [0, 0, 800, 400]].map((area) => countPixels(RED, area));
        equal([line, everywhere], [110, 110], `type ${type}`);
        chart.lvObjDel();
    }
});

test("ticks have their major and minor lengths and counts", () => {
    const chart = bareChart(3);
    const ticksAt = (x) => 110 - countPixels(WHITE, [x, 95, 1, 110]);
    chart.lvObjSetStyleLineWidth(1, lv.LV_PART_TICKS);
    chart.lvChartSetAxisTick(lv.LV_CHART_AXIS_PRIMARY_Y, 20, 10, 3, 4, 0, 50);
    equal([75, 85, 95].map(ticksAt), [0, 3, 9]);
    chart.lvChartSetAxisTick(lv.LV_CHART_AXIS_PRIMARY_Y, 20, 10, 3, 0, 0, 50);
    chart.lvChartSetAxisTick(lv.LV_CHART_AXIS_PRIMARY_Y, 20, 10, 30000, 30000, 1, 50);
    chart.lvChartSetAxisTick(3, 20, 10, 3, 4, 0, 50);
    equal([85, 95].map(ticksAt), [3, 3]);
});

test("a press names the nearest point, and one on a child does not", () => {
    const chart = bareChart(5);
    const pressed = [];
    chart.addEventCb(() => pressed.push(chart.lvChartGetPressedPoint()), lv.LV_EVENT_VALUE_CHANGED, null);
    block(BLUE, [0, 0, 20, 20], chart).lvObjAddFlag(lv.LV_OBJ_FLAG_EVENT_BUBBLE);
    tap(245, 150);
    tap(110, 110);
    equal(pressed, [3]);
});

test("a chart of one point is drawn, and counts one point in the listeners of its drawing too", () => {
    for (const type of [lv.LV_CHART_TYPE_BAR, lv.LV_CHART_TYPE_LINE]) {
        const chart = bareChart(1, type);
        const counts = new Set();
        for (const code of [lv.LV_EVENT_DRAW_MAIN, lv.LV_EVENT_DRAW_PART_BEGIN]) {
            for (const phase of [0, lv.LV_EVENT_PREPROCESS]) {
                chart.addEventCb(() => counts.add(chart.lvChartGetPointCount()), code | phase, null);
            }
        }
        const series = addSeries(chart, RED, [50]);
        assert(countPixels(RED, [100, 145, 10, 10]) > 0);
        chart.lvChartAddCursor(opaque(BLUE), lv.LV_DIR_HOR);
        chart.lvChartSetCursorPoint({}, series, 0);
        chart.lvChartSetNextValue(series, 80);
        equal([colorsAt([280, 120]), chart.lvChartGetPointCount(), [...counts]], [[BLUE], 1, [1]]);
    }
});

test("settings that LVGL would divide by, or never finish with, are survived", () => {
    for (const setUp of [
        (chart) => chart.lvChartSetDivLineCount(1, 1),
        (chart) => chart.lvChartSetRange(lv.LV_CHART_AXIS_PRIMARY_Y, 0, -1),
        (chart) => chart.lvChartSetZoomX(0),
        (chart) => (chart.lvChartSetZoomX(300), chart.lvObjSetWidth(2 ** 29 + 2001)), // sized to its content
    ]) {
        const chart = bareChart(3);
        chart.lvObjSetHeight(101);
        addSeries(chart, RED, [-(2 ** 31), 2 ** 24, 5]);
        run();
        setUp(chart);
        drag([100, 150]);
        equal([send(chart, lv.LV_EVENT_PRESSED), chart.getWidth()], [lv.LV_RES_OK, 200]);
        chart.lvObjDel();
    }
});

// Reading the number of a series or a cursor runs the script's getter, which may delete the chart, also inside a
// listener and with a step of LVGL.
test("a series or a cursor whose number deletes the chart names nothing", () => {
    for (const [name, index, call] of [
        ["start point", 0, (chart, named) => chart.lvChartGetXStartPoint(named)],
        ["next series", 0, (chart, named) => chart.lvChartGetSeriesNext(named)],
        ["y array", 0, (chart, named) => chart.lvChartGetYArray(named)],
        ["next value", 0, (chart, named) => chart.lvChartSetNextValue(named, 5)],
        ["cursor point", 1, (chart, named) => chart.lvChartGetCursorPoint(named)],
        ["cursor position", 1, (chart, named) => chart.lvChartSetCursorPos(named, { x: 1, y: 1 })],
    ]) {
        for (const inListener of [false, true]) {
            const results = [];
            const check = () => {
                const chart = bareChart(3);
                addSeries(chart, RED, [10]);
                chart.lvChartAddCursor(RED, lv.LV_DIR_ALL);
                const named = {
                    get index() {
                        chart.lvObjDel();
                        run();
                        return index;
                    },
                };
                results.push(call(chart, named), chart.getWidth());
            };
            if (inListener) {
                const button = make("Button", [0, 0, 10, 10]);
                button.lvObjOnClick(check);
                send(button, lv.LV_EVENT_CLICKED);
                button.lvObjDel();
            } else {
                check();
            }
            run();
            equal(results, [undefined, undefined], `${name}, in a listener ${inListener}`);
        }
    }
});
