import { drag, equal, lv, make, pixel, run, tap, test } from "../ui.js";

test("an LED shines in its colour, by its brightness", () => {
    const led = make("Led", [100, 100, 40, 40]);
    led.lvLedSetColor(0x00ff00);
    const after = (method, ...values) => {
        led[`lvLed${method}`](...values);
        run();
        return [led.lvLedGetBrightness(), pixel(120, 120)];
    };
    equal(after("Off"), [80, 0x005000]);
    equal(after("Toggle"), [255, 0x00ff00]);
    equal(after("SetBrightness", 256 + 128), [128, 0x008000]);
    equal(after("On"), [255, 0x00ff00]);
});

test("a colour wheel takes and gives its colour as HSV and as RGB", () => {
    const wheel = make("Colorwheel", [100, 100, 200, 200]);
    wheel.lvColorwheelSetHsv({ h: 480, s: 256 + 50, v: "75" });
    equal(wheel.lvColorwheelGetHsv(), { h: 120, s: 50, v: 75 });
    wheel.lvColorwheelSetHsv();
    equal(wheel.lvColorwheelGetHsv(), { h: 0, s: 0, v: 0 });
    wheel.lvColorwheelSetRgb(0xff0000);
    run();
    equal([wheel.lvColorwheelGetRgb(), pixel(200, 284)], [-65536, 0xff0000], "the knob has the colour");
});

test("a finger picks on the ring, and changes the mode in the middle unless that is fixed", () => {
    const wheel = make("Colorwheel", [100, 100, 200, 200]);
    const holdMiddle = () => (run(500), drag(...Array(20).fill([200, 200])), wheel.lvColorwheelGetColorMode());
    run(500);
    tap(295, 200);
    equal(wheel.lvColorwheelGetHsv(), { h: 90, s: 100, v: 100 });
    equal(holdMiddle(), lv.LV_COLORWHEEL_MODE_SATURATION);
    wheel.lvColorwheelSetMode(lv.LV_COLORWHEEL_MODE_VALUE);
    wheel.lvColorwheelSetModeFixed(256);
    equal([holdMiddle(), wheel.lvColorwheelGetColorModeFixed()], [lv.LV_COLORWHEEL_MODE_VALUE, 1]);
});

test("a wheel that is all ring can be pressed at its very centre", () => {
    const wheel = make("Colorwheel", [192, 192, 16, 16]);
    wheel.lvColorwheelSetHsv({ h: 50, s: 100, v: 100 });
    run(500);
    tap(200, 200);
    equal(wheel.lvColorwheelGetHsv().h, 0);
});
