import * as std from "std";
import { assert, countPixels, drag, equal, lv, make, run, send, tap, test } from "../ui.js";
import { buttonAreas, tapButton } from "./buttons.js";

function matrix(map) {
    const widget = make("Btnmatrix", [0, 0, 400, 200]);
    widget.lvBtnmatrixSetMap(map);
    return widget;
}

function presses(widget) {
    const texts = [];
    const note = () => texts.push(widget.lvBtnmatrixGetBtnText(widget.lvBtnmatrixGetSelectedBtn()));
    widget.addEventCb(note, lv.LV_EVENT_VALUE_CHANGED);
    return texts;
}

test("a map is kept, drawn and tapped", () => {
    equal(matrix("no array").lvBtnmatrixGetMap(), []);
    const widget = matrix(["A", 7, "\n", "你", ""]);
    std.gc();
    equal(widget.lvBtnmatrixGetMap(), ["A", "7", "\n", "你", ""]);
    const texts = presses(widget);
    [[100, 50], [300, 50], [300, 150]].forEach((point) => tap(...point));
    equal(texts, ["A", "7", "你"]);
});

test("maps without an end, with empty rows or without buttons", () => {
    const maps = [
        [["A", "B"], ["A", "B"]],
        [["\n", "A", "\n", "\n", "B", ""], ["A", "B"]],
        [["A", "", "B"], ["A", undefined]],
        [[], [undefined, undefined]],
        [Array(1025).fill("x"), ["Btn1", "Btn2"]],
    ];
    for (const [map, expected] of maps) {
        const widget = matrix(map);
        widget.lvBtnmatrixSetCtrlMap([]);
        run();
        equal([0, 1].map((id) => widget.lvBtnmatrixGetBtnText(id)), expected);
    }
});

test("controls check, disable and widen buttons", () => {
    const { LV_BTNMATRIX_CTRL_CHECKABLE: CHECKABLE, LV_BTNMATRIX_CTRL_CHECKED: CHECKED } = lv;
    const widget = matrix(["A", "B", "C", ""]);
    const having = (control) => [0, 1, 2].filter((id) => widget.lvBtnmatrixHasBtnCtrl(id, control));
    widget.lvObjSetStyleBgColor(0xff0000, lv.LV_PART_ITEMS | lv.LV_STATE_CHECKED);
    widget.lvBtnmatrixSetCtrlMap([0, lv.LV_BTNMATRIX_CTRL_DISABLED]);
    widget.lvBtnmatrixSetBtnCtrlAll(CHECKABLE);
    widget.lvBtnmatrixSetOneChecked("yes");
    [0, 2, 1].forEach((id) => tapButton(widget, id));
    equal([having(CHECKED), widget.lvBtnmatrixGetOneChecked()], [[2], true]);
    equal([50, 300].map((x) => countPixels(0xff0000, [x, 40, 10, 10])), [0, 100]);

    widget.lvBtnmatrixSetBtnCtrl(0, CHECKED);
    widget.lvBtnmatrixClearBtnCtrl(1, CHECKABLE);
    equal([having(CHECKED), having(CHECKABLE)], [[0], [0, 2]]);
    widget.lvBtnmatrixClearBtnCtrlAll(CHECKABLE);
    equal(having(CHECKABLE), []);

    const widths = (width) => {
        widget.lvBtnmatrixSetBtnWidth(0, width);
        return buttonAreas(widget).map(({ x1, x2 }) => x2 - x1);
    };
    const [wide, narrow] = widths(15);
    assert(wide > 6 * narrow, "LVGL keeps the low three bits: 7");
    const [first, second] = widths(8);
    equal(first, second, "and takes 0 for 1");
});

test("a map may shrink under the finger", () => {
    const widget = matrix([..."ABCDEFGH", ""]);
    widget.addEventCb(() => widget.lvBtnmatrixSetMap(["Z", ""]), lv.LV_EVENT_VALUE_CHANGED);
    drag([370, 100], [370, 100]);
    equal(widget.lvBtnmatrixGetBtnText(0), "Z");

    widget.lvBtnmatrixSetSelectedBtn(0);
    widget.lvBtnmatrixSetMap([""]);
    equal(widget.lvBtnmatrixGetSelectedBtn(), 0xffff);
});

test("a script may send PRESSING", () => {
    const widget = matrix(["A", ""]);
    widget.lvObjSetPos(100, 100);
    widget.lvBtnmatrixSetSelectedBtn(0);
    run();
    send(widget, lv.LV_EVENT_PRESSING);
    equal(widget.lvBtnmatrixGetSelectedBtn(), 0xffff);
});
