import { countPixels, drag, equal, lv, make, run, test } from "../ui.js";

const RED = 0xff0000;

// A square-cornered bar or slider of 200 by 20 pixels whose indicator is red.
function plain(kind) {
    const bar = make(kind, [100, 100, 200, 20]);
    for (const part of [lv.LV_PART_MAIN, lv.LV_PART_INDICATOR]) bar.lvObjSetStyleRadius(0, part);
    bar.lvObjSetStyleBgColor(RED, lv.LV_PART_INDICATOR);
    return bar;
}

const redWidth = (left = 100, width = 200) => countPixels(RED, [left, 110, width, 1]);

test("a bar fills the share between its start value and its value", () => {
    const bar = plain("Bar");
    bar.lvBarSetRange(-100, 300);
    bar.lvBarSetMode(256 + lv.LV_BAR_MODE_RANGE);
    bar.lvBarSetValue(200, "not a number, so at once");
    bar.lvBarSetStartValue(100);
    equal(
        ["Value", "StartValue", "MinValue", "MaxValue", "Mode"].map((name) => bar[`lvBarGet${name}`]()),
        [200, 100, -100, 300, lv.LV_BAR_MODE_RANGE],
    );
    equal([redWidth(), redWidth(200, 51)], [51, 51]);
});

test("a range that LVGL would divide by zero is refused", () => {
    const bar = plain("Bar");
    bar.lvBarSetValue(50);
    for (const range of [[], [7, 7], [-(2 ** 31), 2 ** 31 - 1]]) bar.lvBarSetRange(...range);
    equal([bar.lvBarGetMinValue(), bar.lvBarGetMaxValue(), redWidth()], [0, 100, 101]);
});

test("a later change wins over a running animation", () => {
    for (const [change, value, width] of [
        [(slider) => slider.lvSliderSetValue(20, false), 20, 41],
        [(slider) => slider.lvSliderSetRange(0, 50), 50, 200],
    ]) {
        const slider = plain("Slider");
        slider.lvObjSetStyleBgOpa(0, lv.LV_PART_KNOB);
        slider.lvSliderSetValue(80, true);
        change(slider);
        equal(slider.lvSliderGetValue(), value);
        run(60);
        equal([slider.lvSliderGetValue(), redWidth()], [value, width]);
        slider.lvObjDel();
    }
});

test("each knob of a range slider follows the finger", () => {
    const slider = plain("Slider");
    slider.lvSliderSetRange(0, 200);
    slider.lvSliderSetMode(lv.LV_SLIDER_MODE_RANGE);
    slider.lvSliderSetValue(150);
    slider.lvSliderSetLeftValue(50);
    const seen = [];
    const report = () => seen.push([slider.lvSliderGetLeftValue(), slider.lvSliderGetValue(), slider.lvSliderIsDragged()]);
    slider.addEventCb(report, lv.LV_EVENT_VALUE_CHANGED);
    drag([250, 110], [280, 110], [500, 110]);
    drag([150, 110], [120, 110]);
    report();
    equal(seen, [[50, 180, true], [50, 200, true], [20, 200, true], [20, 200, false]]);
    equal([slider.lvSliderGetMinValue(), slider.lvSliderGetMaxValue(), slider.lvSliderGetMode()], [0, 200, 2]);
});

test("a slider without a track ignores the finger, and its listeners still hear of it", () => {
    const slider = plain("Slider");
    let presses = 0;
    slider.addEventCb(() => slider.setStylePadLeft(200, 0), lv.LV_EVENT_PRESSING | lv.LV_EVENT_PREPROCESS);
    slider.addEventCb(() => presses++, lv.LV_EVENT_PRESSING);
    drag([150, 110], [250, 110]);
    equal([slider.lvSliderGetValue(), presses], [0, 2]);
});
