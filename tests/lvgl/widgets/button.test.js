import * as std from "std";
import { assert, countPixels, equal, make, tap, test, WHITE } from "../ui.js";

test("a tap on a button calls each of its listeners with its user data", () => {
    const button = make("Button");
    button.lvBtnSetPos(100, "50");
    button.lvBtnSetSize(120, 48);
    const calls = [];
    for (const data of [42, 43]) button.lvBtnOnClick((event) => calls.push(event.lvEventGetUserData()), data);
    button.lvBtnOnClick("not a function");

    tap(90, 70);
    equal(calls, []);
    tap(210, 90);
    equal(calls, [42, 43]);
});

test("a checkbox takes only strings, and shows a static text after the script has dropped it", () => {
    const checkbox = make("Checkbox", [0, 0]);
    checkbox.setText(5);
    equal(checkbox.getText(), "Check box");
    checkbox.setTextStatic(["W", "W"].join(""));
    std.gc();
    equal(checkbox.getText(), "WW");
    assert(countPixels(WHITE, [28, 0, 30, 20]) < 550);
    equal(countPixels(WHITE, [70, 0, 30, 20]), 600);
});
