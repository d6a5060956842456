import { assert, block, countPixels, drag, equal, lv, make, pixel, run, screen, tap, test, WHITE } from "../ui.js";

const RED = 0xff0000;
const THEME_BLUE = 0x2196f3;

// Centred on (200, 200), without a knob.
function round(kind) {
    const widget = make(kind, [100, 100, 200, 200]);
    widget.lvObjSetStyleBgOpa(0, lv.LV_PART_KNOB);
    return widget;
}

// Whether the ring is lit at 45, 135, 225 and 315 degrees, clockwise from the right.
function litQuarters() {
    run();
    return [[267, 267], [133, 267], [133, 133], [267, 133]].map(([x, y]) => +(pixel(x, y) === THEME_BLUE)).join("");
}

test("an arc shows its angles, its rotation and its value", () => {
    const arc = round("Arc");
    const angles = () => ["AngleStart", "AngleEnd", "BgAngleStart", "BgAngleEnd"].map((name) => arc[`lvArcGet${name}`]());
    arc.lvArcSetBgAngles(0, 360);
    arc.lvArcSetAngles(90, 180);
    equal([angles(), litQuarters()], [[90, 180, 0, 360], "0100"]);
    arc.lvArcSetEndAngle(270);
    arc.lvArcSetStartAngle(65536);
    arc.lvArcSetRotation(90);
    equal(litQuarters(), "0111");

    arc.lvArcSetBgStartAngle(90);
    arc.lvArcSetBgEndAngle(270);
    arc.lvArcSetRange(-100, 100);
    arc.lvArcSetMode(lv.LV_ARC_MODE_REVERSE);
    arc.lvArcSetValue(65536);
    equal([angles(), litQuarters()], [[180, 270, 90, 270], "0001"]);
    arc.lvArcSetValue(32768);
    equal(["Value", "MinValue", "MaxValue", "Mode"].map((name) => arc[`lvArcGet${name}`]()), [-100, -100, 100, 2]);
});

// Turned more than twice round, the part that a new angle uncovers lies in no quarter that LVGL knows.
test("an arc turned more than twice round redraws where its start moves", () => {
    const arc = round("Arc");
    const ring = () => {
        run();
        const pixels = [];
        for (let y = 100; y < 300; y += 2) for (let x = 100; x < 300; x += 2) pixels.push(pixel(x, y));
        return pixels;
    };
    arc.lvArcSetBgAngles(0, 360);
    arc.lvArcSetRotation(2 * 360 + 280);
    arc.lvArcSetAngles(200, 240);
    run();
    // The indicator runs from 120 or 130 degrees to 160.
    for (const [start, litAt125] of [[210, false], [200, true]]) {
        arc.lvArcSetStartAngle(start);
        const drawn = ring();
        equal(pixel(146, 277) === THEME_BLUE, litAt125, `start ${start}`);
        arc.invalidate();
        equal(drawn, ring(), `start ${start}`);
    }
});

test("an arc follows the finger at its change rate, and refuses an empty range", () => {
    const arc = round("Arc");
    arc.lvArcSetValue(0);
    arc.lvArcSetRange(5, 5);
    const holdAtTop = () => drag(...Array(10).fill([200, 105]));
    arc.lvArcSetChangeRate(0);
    holdAtTop();
    equal(arc.lvArcGetValue(), 0);
    arc.lvArcSetChangeRate(1000);
    holdAtTop();
    equal(arc.lvArcGetValue(), 50);
});

test("an object is placed and turned at the knob, but a screen is not", () => {
    const arc = round("Arc");
    arc.lvArcSetAngles(0, 90);
    const mark = block(0x00ff00, [0, 0, 30, 4]);
    for (const object of [screen, {}, mark]) arc.lvArcAlignObjToAngle(object, 40);
    equal(countPixels(0x00ff00, [180, 325, 40, 20]), 120);

    arc.lvArcSetAngles(90, 180);
    for (const object of [screen, {}, mark]) arc.lvArcRotateObjToAngle(object, 40);
    assert(countPixels(0x00ff00, [60, 180, 12, 40]) > 50, "upright, on the left");
});

test("turned objects inside each other do not exhaust the memory", () => {
    const arc = round("Arc");
    arc.lvArcSetEndAngle(315);
    for (let depth = 0, parent = screen; depth < 10; depth++) {
        parent = block(RED, [0, 0, 50000, 50000], parent);
        arc.lvArcRotateObjToAngle(parent, 0);
    }
    run();
    equal(pixel(640, 400), RED);
});

test("a spinner turns", () => {
    round("Spinner");
    const seen = new Set();
    for (let step = 0; step < 34; step++) seen.add(litQuarters());
    for (const quarter of [0, 1, 2, 3]) assert([...seen].some((lit) => lit[quarter] === "1"), quarter);
    assert(!seen.has("1111"));
});

test("a tap flips a switch", () => {
    const toggle = make("Switch", [100, 100, 100, 40]);
    toggle.lvObjSetStyleBgColor(RED, lv.LV_PART_INDICATOR | lv.LV_STATE_CHECKED);
    for (const checked of [true, false]) {
        tap(150, 120);
        run(400);
        equal([toggle.hasState(lv.LV_STATE_CHECKED), pixel(125, 120) === RED], [checked, checked]);
    }
});

test("a meter draws its face and its hub", () => {
    const meter = make("Meter", [100, 100, 200, 200]);
    meter.lvObjSetStyleBgColor(RED, 0);
    meter.lvObjSetStyleBgColor(0x00ff00, lv.LV_PART_INDICATOR);
    run();
    equal([pixel(105, 105), pixel(150, 200), pixel(200, 200)], [WHITE, RED, 0x00ff00]);
});

test("the round widgets survive any size, padding and border", () => {
    const lengths = [0, 1, -30, 3000, 2 ** 29 - 1, -(2 ** 31)];
    for (const kind of ["Arc", "Spinner", "Meter", "Switch", "Colorwheel", "Led"]) {
        for (const [index, size] of lengths.entries()) {
            const widget = make(kind, [0, 0, size, size]);
            const window = block(WHITE, [0, 0, 30, 30]);
            widget.setParent(window);
            for (const part of [lv.LV_PART_MAIN, lv.LV_PART_INDICATOR, lv.LV_PART_KNOB]) {
                widget.lvObjSetStyleBorderWidth(lengths.at(index - 1), part);
                widget.lvObjSetStylePadAll(lengths.at(index - 2), part);
            }
            tap(10, 10);
            window.lvObjDel();
        }
    }
    equal(countPixels(WHITE, [0, 0, 30, 30]), 900);
});
