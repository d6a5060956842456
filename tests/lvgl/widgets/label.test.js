import * as std from "std";
import { assert, countPixels, equal, lv, make, run, test, WHITE } from "../ui.js";

const SENTENCE = "The quick brown fox jumps over the lazy dog";

function label(text, width, height) {
    const widget = make("Label", [0, 0]);
    if (width) widget.lvObjSetWidth(width);
    if (height) widget.lvObjSetHeight(height);
    widget.lvLabelSetText(text);
    widget.lvObjUpdateLayout();
    return widget;
}

test("a label draws its text, recoloured and selected", () => {
    const shown = label("ab #ff0000 \uf04d#");
    equal(countPixels(0xff0000, [0, 0, 200, 20]), 0);
    shown.lvLabelSetRecolor("0");
    equal(shown.lvLabelGetRecolor(), true);
    assert(countPixels(0xff0000, [0, 0, 40, 20]) > 50);
    equal(countPixels(WHITE, [40, 0, 160, 20]), 3200);

    shown.lvObjSetStyleBgColor(0x00ff00, lv.LV_PART_SELECTED);
    shown.lvLabelSetTextSelStart(0);
    shown.lvLabelSetTextSelEnd(2);
    equal([shown.lvLabelGetTextSelectionStart(), shown.lvLabelGetTextSelectionEnd()], [0, 2]);
    assert(countPixels(0x00ff00, [0, 0, 18, 20]) > 100);
});

test("letters and points lead to each other", () => {
    const shown = label("é你\nwide");
    const { x, y } = shown.lvLabelGetLetterPos(4);
    assert(x > 0);
    equal([y, shown.lvLabelGetLetterPos(0)], [16, { x: 0, y: 0 }]);
    equal(shown.lvLabelGetLetterOn(x + 1, y + 5), 4);
    equal([shown.lvLabelIsCharUnderPos(x + 1, y + 5), shown.lvLabelIsCharUnderPos(500, 5)], [true, false]);

    shown.lvLabelSetRecolor(true);
    for (const text of ["abc", "abc#", "abc#ff"]) {
        shown.lvLabelSetText(text);
        equal(shown.lvLabelGetLetterOn(500, 5), text.length, text);
    }
});

test("editing counts letters", () => {
    const edits = [
        ["lvLabelInsText", ["x"], "xa你c"],
        ["lvLabelInsText", ["2"], "a你2c"],
        ["lvLabelInsText", ["7", 1], "a7你c"],
        ["lvLabelInsText", ["\ud800", 99], "a你c\ud800"],
        ["lvLabelInsText", ["x".repeat(2 ** 20)], "a你c"],
        ["lvLabelCutText", [1, 1], "ac"],
        ["lvLabelCutText", [1, -1], "a"],
        ["lvLabelSetTextFmt", ["%d", 1], "a你c"],
        ["lvLabelSetText", [Symbol()], "a你c"],
        ["lvLabelSetText", [], "undefined"],
    ];
    for (const [index, [method, args, expected]] of edits.entries()) {
        const shown = label("a你c");
        shown[method](...args);
        equal(shown.lvLabelGetText(), expected, index);
    }
});

test("a static text outlives the script's string and the script's label, and cannot be edited", () => {
    let shown = label("");
    shown.lvLabelSetTextStatic(["\uf04d", "W"].join(""));
    shown.lvLabelCutText(0, 1);
    equal(shown.lvLabelGetText(), "\uf04dW");
    shown.lvObjSetStyleTextColor(0x0000ff, 0);
    shown = null;
    std.gc();
    assert(countPixels(0x0000ff, [0, 0, 20, 20]) > 50);
});

test("the text under the dots survives edits", () => {
    const shown = label(SENTENCE, 100, 20);
    shown.lvLabelSetLongMode(256 + lv.LV_LABEL_LONG_DOT);
    shown.lvLabelInsText("So: ");
    shown.lvLabelCutText(0, 1);
    shown.lvLabelSetRecolor(true);
    assert(shown.lvLabelGetText().endsWith("..."));
    equal(shown.lvLabelGetLongMode(), lv.LV_LABEL_LONG_DOT);
    shown.lvLabelSetLongMode(lv.LV_LABEL_LONG_WRAP);
    equal(shown.lvLabelGetText(), `o: ${SENTENCE}`);
});

test("a long text breaks into the lines that its short paragraphs have on their own", () => {
    const paragraph = `The fox ${"AV".repeat(12)} 你好${"é".repeat(8)}, end\r\n`;
    for (const width of [1, 37, 150, 900]) {
        const [short, long] = [1, 20].map((count) => label(paragraph.repeat(count), width));
        equal(long.getHeight(), 20 * (short.getHeight() - 16) + 16, width);
        for (let index = 0; index < paragraph.length; index++) {
            equal(long.lvLabelGetLetterPos(index), short.lvLabelGetLetterPos(index), `${width}: ${index}`);
        }
    }
});

test("one endless word is laid out and drawn", () => {
    // Unguarded, this takes many minutes.
    const shown = label("x".repeat(100_000), 12);
    run();
    equal(shown.getHeight(), 16 * 100_000);
});
