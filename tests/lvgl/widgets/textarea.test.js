import * as std from "std";
import { assert, countPixels, drag, equal, lv, make, run, screen, tap, test, WHITE } from "../ui.js";
import { KEY, type } from "./buttons.js";

// For example textarea({ MaxLength: 4, Text: "abc" }).
function textarea(settings = {}) {
    const area = make("Textarea", [0, 0, 300, 100]);
    for (const [name, value] of Object.entries(settings)) area[`lvTextareaSet${name}`](value);
    return area;
}

const stateOf = (area) => [area.lvTextareaGetText(), area.lvTextareaGetCursorPos()];

test("editing and moving the cursor", () => {
    const area = textarea({ Text: "ab\ncd" });
    const steps = [
        ["CursorUp", [], "ab\ncd", 2],
        ["AddChar", [0xa9c3], "abé\ncd", 3],
        ["CursorLeft", [], "abé\ncd", 2],
        ["DelCharForward", [], "ab\ncd", 2],
        ["DelChar", [], "a\ncd", 1],
        ["CursorDown", [], "a\ncd", 3],
        ["CursorRight", [], "a\ncd", 4],
        ["SetCursorPos", [-1], "a\ncd", 3],
        ["SetCursorPos", [-99], "a\ncd", 0],
        ["AddText", ["😀\ud800"], "😀\ud800a\ncd", 2],
        ["SetText", [], "undefined", 9],
        ...[0xe9, 0x80, 0x4e2d, 0xbde4, 0x41a9c3, -1].map((bytes) => ["AddChar", [bytes], "undefined", 9]),
    ];
    for (const [method, args, ...expected] of steps) {
        area[`lvTextarea${method}`](...args);
        equal(stateOf(area), expected, `${method}(${args})`);
    }
});

test("settings read back in their own types", () => {
    equal(textarea().lvTextareaGetAcceptedChars(), undefined);
    const settings = [
        ["PasswordMode", 256, 1],
        ["OneLine", "1", 1],
        ["OneLine", "yes", 0],
        ["TextSelection", 2, 1],
        ["CursorClickPos", 0, false],
        ["PasswordShowTime", 70000, 4464],
        ["MaxLength", "12", 12],
        ["PlaceholderText", 5, "5"],
        ["AcceptedChars", 123, "123"],
        ["PasswordBullet", "你", "你"],
        ["PasswordBullet", "**", "•"],
        ["PasswordBullet", "", "•"],
    ];
    for (const [name, value, expected] of settings) {
        equal(textarea({ [name]: value })[`lvTextareaGet${name}`](), expected, `${name} ${value}`);
    }
});

test("a finger places the cursor and selects", () => {
    const area = textarea({ Text: "WWWWWWWW", TextSelection: 1 });
    area.lvTextareaGetLabel().lvObjSetStyleBgColor(0x00ff00, lv.LV_PART_SELECTED);
    tap(50, 22);
    equal([area.lvTextareaGetCursorPos(), area.lvTextareaTextIsSelected()], [2, 0]);
    drag([50, 22], [54, 22], [82, 22]);
    equal(area.lvTextareaTextIsSelected(), 1);
    assert(countPixels(0x00ff00, [40, 10, 50, 24]) > 100);
    area.lvTextareaClearSelection();
    equal(countPixels(0x00ff00, [40, 10, 50, 24]), 0);
});

test("the placeholder, the alignment and the bullets are drawn", () => {
    const [left, right] = [[10, 10, 60, 24], [230, 10, 60, 24]];
    const area = textarea({ PlaceholderText: "PIN", PasswordMode: 1, PasswordBullet: "\uf04d" });
    area.lvObjSetStyleTextColor(0x0000ff, 0);
    assert(countPixels(WHITE, left) < 60 * 24);
    area.lvTextareaSetAlign(lv.LV_TEXT_ALIGN_RIGHT);
    area.lvTextareaAddText("..");
    equal(countPixels(WHITE, left), 60 * 24);
    assert(countPixels(0x0000ff, right) < 10);
    run(1600);
    assert(countPixels(0x0000ff, right) > 150);
    equal(area.lvTextareaGetText(), "..");
});

// LVGL gave an empty text's cursor no place for an alignment that it does not know; any text puts that at the left.
test("an empty text with an unknown alignment has its cursor at the left of the first line", () => {
    const cursor = 0x212121; // the theme's text colour
    const area = textarea({ Align: lv.LV_TEXT_ALIGN_RIGHT + 1 });
    tap(150, 50);
    equal(countPixels(cursor, [12, 11, 2, 20]), 40);
    equal(countPixels(cursor, [0, 0, 300, 100]), 40);
    equal(area.lvTextareaGetCursorPos(), 0);
});

test("filters hold for short texts, long ones and passwords", () => {
    for (const [count, PasswordMode] of [[3, 0], [3, 1], [20_000, 0], [20_000, 1]]) {
        const area = textarea({ PasswordMode, OneLine: 1, AcceptedChars: ["1", "你\n"].join(""), MaxLength: 2 * count - 1 });
        std.gc();
        const limits = new Set();
        area.addEventCb(() => limits.add(area.lvTextareaGetMaxLength()), lv.LV_EVENT_INSERT);
        area.lvTextareaSetText("1x你\n".repeat(count));
        assert(area.lvTextareaGetText() === "1你".repeat(count).slice(0, -1), `${count} ${PasswordMode}`);
        equal([...limits], [2 * count - 1]);
        area.lvObjDel();
    }
});

test("a filtered password is set with the events of any filtered text", () => {
    for (const PasswordMode of [0, 1]) {
        const area = textarea({ PasswordMode, MaxLength: 2, Text: "99" });
        const heard = [];
        area.addEventCb(() => heard.push(area.lvTextareaGetText()), lv.LV_EVENT_VALUE_CHANGED);
        for (const text of ["123", ""]) area.lvTextareaSetText(text);
        equal(heard, ["1", "12", "12", ""]);
    }
});

test("a listener replaces or cancels an insertion, once", () => {
    let counter = 0;
    const cases = [
        [{}, () => "XY", "XY"],
        [{}, () => "", ""],
        [{}, () => ++counter, "1"],
        [{ MaxLength: 3 }, () => "XY", "XYX"],
    ];
    for (const [settings, replacement, expected] of cases) {
        const area = textarea(settings);
        area.addEventCb(() => area.lvTextareaSetInsertReplace(replacement()), lv.LV_EVENT_INSERT);
        area.lvTextareaAddText("ab");
        equal(area.lvTextareaGetText(), expected);
    }

    const area = textarea({ InsertReplace: "too early" });
    area.lvTextareaAddText("ab");
    equal(area.lvTextareaGetText(), "ab");
});

test("a listener may delete the text area in the middle of an insertion", () => {
    for (const code of [lv.LV_EVENT_INSERT, lv.LV_EVENT_VALUE_CHANGED]) {
        const area = textarea({ AcceptedChars: "ab", PasswordMode: 1 });
        area.addEventCb(() => (area.lvTextareaSetAcceptedChars("b"), area.lvObjDel()), code);
        area.lvTextareaAddText("abab");
        equal(area.lvTextareaGetText(), undefined);
    }
    equal(countPixels(WHITE, [0, 0, 50, 50]), 2500);
});

// LVGL frees the label first, and goes on blinking the cursor and hiding a password's letters, which reads the
// label, until it frees the text area; the label's own listeners may start the cursor again as it goes.
test("the cursor and a password's letters stop changing once the label is freed", () => {
    for (const [focused, password, restyled] of [
        [true, false, false],
        [false, true, false],
        [true, false, true],
    ]) {
        const area = textarea();
        if (focused) area.addState(lv.LV_STATE_FOCUSED); // the cursor blinks
        if (password) (area.lvTextareaSetPasswordMode(1), area.lvTextareaAddText("abc"));
        if (restyled) {
            const label = area.lvTextareaGetLabel();
            label.addEventCb(() => label.lvObjSetStyleTextColor(0xff0000, 0), lv.LV_EVENT_DELETE);
        }
        let ran = 0;
        const child = make("BasicComponent", [0, 0, 10, 10], area);
        child.addEventCb(() => (run(3000), ran++), lv.LV_EVENT_DELETE);
        area.lvObjDel();
        run();
        equal([ran, area.getX()], [1, undefined], [focused, password, restyled]);
    }
});

test("a text area stops growing at a mebibyte", () => {
    const area = textarea({ Text: "a" });
    area.lvTextareaAddText("x".repeat(2 ** 20));
    equal(stateOf(area), ["a", 1]);
});

test("a cursor at the position that also means the end follows a new text", () => {
    const area = textarea({ Text: "x".repeat(0x7fff), OneLine: 1 });
    area.lvTextareaSetText("ab");
    run();
    equal(stateOf(area), ["ab", 2]);
});

// LVGL scrolls to the cursor in a new text before it finds the letter there, which a drawing draws again.
test("a frame drawn while a new text scrolls to its cursor finds the cursor's letter", () => {
    const password = { PasswordMode: 1, AcceptedChars: "abcdefghxyz\n" };
    for (const [settings, fromTop] of [[{}, true], [password, false]]) {
        const area = make("Textarea", [0, 0, 300, 50]);
        for (const [name, value] of Object.entries(settings)) area[`lvTextareaSet${name}`](value);
        area.lvTextareaSetText("ab\ncd\nefgh");
        tap(150, 25);
        area.lvTextareaSetCursorPos(0x7fff);
        if (fromTop) area.scrollToY(0, lv.LV_ANIM_OFF);
        run(100);
        let frames = 0;
        area.addEventCb(() => (run(600), frames++), lv.LV_EVENT_SCROLL_BEGIN);
        area.lvTextareaSetText("x\ny\nz");
        run(600);
        equal([area.lvTextareaGetText(), area.lvTextareaGetCursorPos(), frames > 0], ["x\ny\nz", 5, true], settings);
        area.lvObjDel();
    }
});

test("a text area may be deleted as it scrolls to a cursor that a tap or a key moved", () => {
    const keyboard = make("Keyboard", [0, 0, 500, 160]);
    const moves = { tap: () => tap(20, 202), key: () => type(keyboard, [KEY.right]) };
    for (const [name, move] of Object.entries(moves)) {
        const area = make("Textarea", [0, 200, 200, 70]);
        area.lvTextareaSetText("one\ntwo\nthree\nfour\nfive\nsix");
        if (name === "key") area.lvTextareaSetCursorPos(0), area.scrollToY(1000, lv.LV_ANIM_OFF);
        keyboard.lvKeyboardSetTextarea(area);
        run(600);
        area.addEventCb(() => area.lvObjDel(), lv.LV_EVENT_SCROLL_BEGIN);
        move();
        run(600);
        equal([area.lvTextareaGetText(), screen.getChildCnt()], [undefined, 1], name);
    }
    type(keyboard, "a");
});
