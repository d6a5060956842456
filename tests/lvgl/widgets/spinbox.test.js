import { assert, countPixels, drag, equal, lv, make, pixel, run, screen, send, tap, test, WHITE } from "../ui.js";

function pixelsOf([left, top, width, height]) {
    run();
    return Array.from({ length: width * height }, (_, at) => pixel(left + (at % width), top + Math.floor(at / width)));
}

test("a spinbox counts in steps within its range, and shows the value", () => {
    const spinbox = make("Spinbox", [0, 0, 120, 44]);
    const after = (method, ...values) => (spinbox[`lvSpinbox${method}`](...values), spinbox.lvSpinboxGetValue());
    spinbox.lvSpinboxSetRange(-5, 2500);
    spinbox.lvSpinboxSetDigitFormat(256 + 3, 1);
    spinbox.lvSpinboxSetDigitFormat(0, 0);
    spinbox.lvSpinboxSetStep(100);
    spinbox.lvSpinboxSetDigitStepDirection(lv.LV_DIR_LEFT);
    const atZero = pixelsOf([0, 0, 120, 44]).join();
    equal([after("SetValue", 850), after("Increment"), after("Increment"), after("Increment")], [850, 950, 999, 999]);
    assert(pixelsOf([0, 0, 120, 44]).join() !== atZero);

    spinbox.lvSpinboxSetRollover("yes");
    equal([spinbox.lvSpinboxGetRollover(), after("Increment"), after("Decrement")], [true, -5, 999]);
    spinbox.lvSpinboxSetValue(0);
    assert(pixelsOf([0, 0, 120, 44]).join() === atZero);
});

test("the cursor moves to the digit named, if the range has it", () => {
    const spinbox = make("Spinbox");
    const stepAfter = (method, ...values) => (spinbox[`lvSpinbox${method}`](...values), spinbox.lvSpinboxGetStep());
    equal([2, 2, 1, 5, 128, 255, 4, 0].map((at) => stepAfter("SetCursorPos", at)), [100, 100, 10, 10, 10, 10, 10000, 1]);
    spinbox.lvSpinboxSetDigitFormat(10, 0);
    spinbox.lvSpinboxSetRange(0, 2 ** 31 - 1);
    equal([stepAfter("SetCursorPos", 8), stepAfter("StepPrev"), stepAfter("StepPrev"), stepAfter("StepNext")], [1e8, 1e9, 1e9, 1e8]);
});

// LVGL would put the cursor past the last digit. A release there lays the spinbox out as it moves the cursor back,
// and would count the step up for ever if a listener of that layout set such a step again.
test("the step stays on a digit that the spinbox shows", () => {
    const spinbox = make("Spinbox", [0, 0, 200, 44]);
    const stepAfter = (method, ...values) => (spinbox[`lvSpinbox${method}`](...values), spinbox.lvSpinboxGetStep());
    spinbox.lvSpinboxSetRange(0, 99999);
    equal([stepAfter("SetStep", 1e9), stepAfter("SetStep", 1000), stepAfter("SetDigitFormat", 2, 0)], [1, 1000, 10]);
    spinbox.lvSpinboxSetDigitFormat(5, 0);
    run();
    spinbox.lvSpinboxSetStep(1e9);
    spinbox.lvObjSetWidth(210);
    spinbox.addEventCb(() => spinbox.lvSpinboxSetStep(1e9), lv.LV_EVENT_SIZE_CHANGED);
    send(spinbox, lv.LV_EVENT_RELEASED);
    equal(spinbox.lvSpinboxGetStep(), 10);
});

test("a tap chooses a digit", () => {
    const spinbox = make("Spinbox", [0, 0, 200, 44]);
    tap(2, 20);
    equal(spinbox.lvSpinboxGetStep(), 10000);
    tap(180, 20);
    equal(spinbox.lvSpinboxGetStep(), 1);
});

test("the demonstration's buttons step the spinbox for as long as it lives", () => {
    const spinbox = make("Spinbox");
    run();
    spinbox.lvSpinboxTest();
    const [plus, minus] = [[720, 400], [560, 400]];
    assert(countPixels(WHITE, [705, 390, 20, 20]) > 0 && pixel(720, 385) !== WHITE, "a white sign on a button");
    tap(...plus);
    tap(...plus);
    tap(...minus);
    equal(spinbox.lvSpinboxGetValue(), 10);
    drag(...Array(25).fill(minus));
    assert(spinbox.lvSpinboxGetValue() <= -10, "holding repeats");

    spinbox.lvSpinboxTest();
    spinbox.addEventCb(() => spinbox.lvObjDel(), lv.LV_EVENT_VALUE_CHANGED);
    tap(...plus);
    tap(...plus);
    equal([spinbox.lvSpinboxGetValue(), screen.getChildCnt()], [undefined, 4]);
});

// LVGL frees the spinbox's label first, into which a step writes the value.
test("the demonstration's buttons leave a spinbox alone once LVGL has begun to free it", () => {
    const spinbox = make("Spinbox");
    run();
    spinbox.lvSpinboxTest();
    const heard = [];
    spinbox.addEventCb(() => heard.push("changed"), lv.LV_EVENT_VALUE_CHANGED);
    const child = make("BasicComponent", [0, 0, 10, 10], spinbox);
    child.addEventCb(() => (tap(720, 400), heard.push("tapped")), lv.LV_EVENT_DELETE);
    spinbox.lvObjDel();
    equal(heard, ["tapped"]);
});
