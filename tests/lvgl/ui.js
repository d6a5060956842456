// What the UI's tests share. Importing it starts the UI, on a clock that only moves when a test lets it.
import * as platform from "platform.so";
import { uiClass } from "ui.so";
import { test as plainTest } from "../harness.js";

export * from "../harness.js";
export const { pixel, saveScreen } = platform;

let now = Date.now();

export function advanceClock(milliseconds) {
    platform.stopClockAt((now += milliseconds));
}

advanceClock(0);
new uiClass().init();

export const ui = NativeObject.APP.NativeComponents;
export const lv = ui.NativeEnum;

export const WHITE = 0xffffff;

// Lets time pass, in the 30 ms steps at which LVGL polls the touch panel and redraws.
export function run(milliseconds = 30) {
    for (let passed = 0; passed < milliseconds; passed += 30) {
        advanceClock(30);
        ui.NativeTimer.lvTimerHandler();
    }
}

export let screen;

// Each case starts on a white screen of its own.
export function test(name, body) {
    plainTest(name, () => {
        const previous = screen;
        screen = new ui.NativeBasicComponent();
        screen.lvObjSetStyleBgColor(WHITE, 0);
        screen.lvObjClearFlag(lv.LV_OBJ_FLAG_SCROLLABLE);
        ui.NativeDisp.lvScrLoad(screen);
        previous?.lvObjDel();
        ui.NativeDisp.lvLayerTop().clean();
        return body();
    });
}

// For example make("Button", [x, y, width, height]); the place and the size are optional.
export function make(kind, [x, y, width, height] = [], parent = screen) {
    const widget = new ui[`Native${kind}`]({}, parent);
    widget.lvObjSetPos(x, y);
    widget.lvObjSetSize(width, height);
    return widget;
}

// A rectangle of one colour, with no border, padding or rounding.
export function block(color, place, parent = screen) {
    const object = make("BasicComponent", [], parent);
    object.removeStyleAll();
    object.lvObjSetPos(place[0], place[1]);
    object.lvObjSetSize(place[2], place[3]);
    object.lvObjSetStyleBgColor(color, 0);
    object.lvObjSetStyleBgOpa(255, 0);
    return object;
}

// The finger is at each point for one step, and lifts at the last.
export function drag(...points) {
    run();
    for (const [x, y] of points) {
        platform.touch(x, y, true);
        run();
    }
    platform.touch(...points.at(-1), false);
    run();
}

export function tap(x, y) {
    drag([x, y]);
}

// How many pixels of a rectangle on the panel have the colour, after a redraw.
export function countPixels(color, [left, top, width, height]) {
    run();
    let count = 0;
    for (let y = top; y < top + height; y++) {
        for (let x = left; x < left + width; x++) count += pixel(x, y) === color;
    }
    return count;
}

export function send(target, code) {
    return ui.NativeEvent.lvEventSend(target, code);
}
