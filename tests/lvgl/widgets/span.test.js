import * as std from "std";
import { assert, countPixels, equal, lv, make, test, WHITE } from "../ui.js";

const isInked = (area) => countPixels(WHITE, area) < area[2] * area[3];

function groupOf(...texts) {
    const group = make("Span");
    for (const text of texts) group.lvSpanSetText(group.lvSpangroupNewSpan(), text);
    group.lvSpangroupRefrMode();
    return group;
}

test("spans are drawn in a row, a static text also after the script has dropped it", () => {
    const group = groupOf("WWW", "");
    const width = group.lvSpangroupGetExpandWidth(0);
    const second = [width + 2, 0, width, 16];
    equal([isInked([0, 0, width, 16]), isInked(second)], [true, false]);

    group.lvSpanSetTextStatic(group.lvSpangroupGetChild(-1), "W".repeat(3));
    std.gc();
    assert(isInked(second));
    equal([group.getWidth(), group.lvSpangroupGetExpandWidth(10)], [2 * width, 10]);

    group.lvSpangroupDelSpan(group.lvSpangroupGetChild(0));
    equal([group.lvSpangroupGetChildCnt(), isInked(second)], [1, false]);
});

test("the group wraps, limits and aligns its lines", () => {
    const group = groupOf("WWWW WWWW ", "WWWW");
    group.lvSpangroupSetMode(lv.LV_SPAN_MODE_BREAK);
    const line = group.lvSpangroupGetMaxLineH();
    equal([line, group.lvSpangroupGetExpandHeight(100), group.lvSpangroupGetExpandHeight(999)], [16, 48, 16]);
    assert(isInked([0, 2 * line, 20, line]));

    group.lvSpangroupSetLines(2);
    group.lvSpangroupSetAlign(256 + lv.LV_TEXT_ALIGN_RIGHT);
    group.lvSpangroupSetOverflow(lv.LV_SPAN_OVERFLOW_ELLIPSIS);
    group.lvSpangroupSetIndent(7);
    equal([[0, 0, 20, line], [80, 0, 20, line], [0, 2 * line, 100, line]].map(isInked), [false, true, false]);
    const settings = ["Mode", "Lines", "Align", "Overflow", "Indent"].map((name) => group[`lvSpangroupGet${name}`]());
    equal(settings, [lv.LV_SPAN_MODE_BREAK, 2, lv.LV_TEXT_ALIGN_RIGHT, lv.LV_SPAN_OVERFLOW_ELLIPSIS, 7]);
});

test("a span's wrapper is no object to the base methods, and that of no span changes nothing", () => {
    const group = groupOf("text");
    const span = group.lvSpangroupGetChild(0);
    equal([span.getWidth(), span.lvObjDel()], [undefined, undefined]);
    const none = group.lvSpangroupGetChild(1);
    group.lvSpangroupDelSpan(none);
    group.lvSpanSetText(none, "text");
    equal(group.lvSpangroupGetChildCnt(), 1);
});
