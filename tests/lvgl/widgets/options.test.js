import * as std from "std";
import { assert, block, countPixels, drag, equal, lv, make, run, screen, tap, test, ui, WHITE } from "../ui.js";

const PRIMARY = 0x2196f3;
const FRUIT = ["apple", "apple pie", "", "cherry"];

function changesOf(widget) {
    const changes = [];
    widget.addEventCb(() => changes.push(widget.getSelectedStr(99)), lv.LV_EVENT_VALUE_CHANGED, null);
    return changes;
}

test("a roller joins an array's texts, and refuses what it cannot show", () => {
    const roller = make("Roller");
    roller.setOptions([1, 2, "three\nfour"]);
    roller.setOptions("a\nb");
    roller.setOptions(["a", Symbol()]);
    roller.setOptions(["\n".repeat(9999)], lv.LV_ROLLER_MODE_INFINITE);
    equal([roller.getOptions(), roller.getOptionCnt()], ["1\n2\nthree\nfour", 4]);

    roller.setSelected(65536 + 2, 0);
    roller.setSelected(1);
    roller.setSelected("1", 0);
    equal([1, 3, 0, -1, 2 ** 31 - 1, "9"].map((size) => roller.getSelectedStr(size)), [
        "", "th", "three", "three", "three", undefined,
    ]);
    roller.setSelected(257, 0);
    equal(roller.getSelected(), 3);
});

test("a roller is turned by taps and drags, past its end if it is infinite", () => {
    const roller = make("Roller", [0, 100, 120, 50]);
    roller.setOptions(FRUIT, lv.LV_ROLLER_MODE_INFINITE);
    roller.setVisibleRowCount(256 + 3);
    const changes = changesOf(roller);
    equal([130, 147].map((y) => countPixels(PRIMARY, [10, y, 1, 1])), [0, 1]);
    tap(60, 177);
    run(600);
    drag([60, 110], [60, 140], ...Array(30).fill([60, 170]));
    equal(changes, ["apple pie", "cherry"]);
});

test("rows of no height survive being drawn and touched", () => {
    const roller = make("Roller", [0, 0, 100, 100]);
    roller.setOptions(["a", "b"]);
    const dropdown = make("Dropdown", [200, 0]);
    for (const lineSpace of [-32, -16]) {
        const style = new ui.NativeStyle();
        style.lvStyleInit();
        style.lvStyleSetTextLineSpace(lineSpace);
        for (const object of [roller, dropdown.getList()]) object.lvObjAddStyle(style, 0);
        drag([50, 20], [50, 50], [50, 80]);
        dropdown.open();
        tap(250, 50);
    }
    equal([roller.getSelected(), dropdown.getSelected()], [0, 0]);
});

test("a drop-down's options are edited, counted and found whole", () => {
    const dropdown = make("Dropdown");
    dropdown.setOptionsStatic(FRUIT.join("\n"));
    dropdown.addOption("fig\ngrape", -1);
    dropdown.addOption("app", 1);
    dropdown.addOption(5, 0);
    dropdown.setOptions("\n".repeat(65535));
    equal([dropdown.getOptions(), dropdown.getOptionCnt()], ["apple\napp\napple pie\n\ncherry\nfig\ngrape", 7]);
    equal(["app", "apple pie", "", "grape", "ap", "grapes", 5].map((text) => dropdown.getOptionIndex(text)), [
        1, 2, 3, 6, -1, -1, undefined,
    ]);

    dropdown.setSelected(4);
    equal(dropdown.getSelectedStr(4), "che");
    dropdown.clearOptions();
    equal([dropdown.getOptionCnt(), dropdown.getSelectedStr(9), dropdown.getOptionIndex("")], [0, "", -1]);
    for (const option of "abcdef") dropdown.addOption(option, -1);
    equal([dropdown.getSelected(), dropdown.getSelectedStr(9)], [4, "e"]); // a refill keeps the selection
});

test("a drop-down opens and chooses by touch, with options that a listener gives it", () => {
    const dropdown = make("Dropdown", [0, 0, 150, 40]);
    const changes = changesOf(dropdown);
    dropdown.addEventCb(() => dropdown.setOptions("one\ntwo\nthree"), lv.LV_EVENT_READY, null);
    tap(70, 20);
    equal([dropdown.isOpen(), countPixels(PRIMARY, [120, 60, 1, 1])], [true, 1]);
    tap(70, 125);
    equal([dropdown.isOpen(), changes, countPixels(WHITE, [0, 50, 150, 1])], [false, ["three"], 150]);
});

// LVGL goes on opening the list after the listeners of the drop-down's new state, of its READY and of the list's
// scroll to the chosen option.
test("a drop-down deleted as a tap opens it goes with its list, for scripts at once", () => {
    for (const [on, code] of [
        ["dropdown", lv.LV_EVENT_STYLE_CHANGED],
        ["dropdown", lv.LV_EVENT_READY],
        ["list", lv.LV_EVENT_SCROLL_BEGIN],
    ]) {
        const box = block(WHITE, [0, 0, 300, 300]);
        const dropdown = make("Dropdown", [0, 0, 150, 40], box);
        dropdown.setOptions(Array.from({ length: 30 }, (_, index) => `${index}`).join("\n"));
        dropdown.setSelected(25);
        dropdown.setStylePadTop(20, lv.LV_STATE_CHECKED);
        const list = dropdown.getList();
        const heard = [];
        ({ dropdown, list })[on].addEventCb(() => (dropdown.lvObjDel(), heard.push(list.getX())), code);
        tap(70, 20);
        run();
        equal([heard, dropdown.getX(), list.getX(), box.getChildCnt()], [[undefined], undefined, undefined, 0], code);
        box.lvObjDel();
        equal(countPixels(WHITE, [0, 0, 300, 300]), 90000, code);
    }
});

// As it opens, LVGL brings the list to the front of its screen, where a listener may just have put something.
test("a drop-down deleted as it brings its list to the front goes with it, for scripts at once", () => {
    // What a script puts on the screen as the list arrives makes LVGL move the list to the front; what it puts
    // there in a listener of that move stands in front of the list.
    for (const [putting, blocks] of [["as the list arrives", 1], ["as it moves", 2]]) {
        const dropdown = make("Dropdown", [0, 0, 150, 40]);
        const list = dropdown.getList();
        const heard = [];
        let stage = "closed";
        const put = (next) => {
            stage = "putting";
            block(WHITE, [0, 300, 10, 10]);
            stage = next;
        };
        screen.addEventCb(() => {
            if (stage === "closed" && dropdown.hasState(lv.LV_STATE_CHECKED)) put(blocks > 1 ? "arrived" : "put");
        }, lv.LV_EVENT_CHILD_CREATED);
        screen.addEventCb(() => stage === "arrived" && put("put"), lv.LV_EVENT_CHILD_CHANGED);
        screen.addEventCb(() => {
            if (stage === "put") stage = "deleted", dropdown.lvObjDel(), heard.push(list.getX());
        }, lv.LV_EVENT_CHILD_CHANGED);
        tap(70, 20);
        run();
        const seen = [heard, dropdown.getX(), list.getX(), screen.getChildCnt()];
        equal(seen, [[undefined], undefined, undefined, blocks], putting);
        equal(countPixels(WHITE, [0, 0, 300, 300]), 90000, putting);
        screen.clean();
    }
});

// LVGL puts the list on the screen where the drop-down was made, and frees it with that screen.
test("a drop-down moved to another screen keeps its list when the first screen goes", () => {
    for (const where of ["top", "listener"]) {
        const first = new ui.NativeBasicComponent();
        const dropdown = make("Dropdown", [0, 0, 150, 40], first);
        const changes = changesOf(dropdown);
        dropdown.setOptions("one\ntwo\nthree");
        dropdown.setParent(screen);
        if (where === "top") first.lvObjDel();
        else screen.addEventCb(() => first.lvObjDel(), lv.LV_EVENT_CLICKED), tap(300, 300);
        tap(70, 20);
        const shown = [first.getChildCnt(), dropdown.isOpen(), countPixels(PRIMARY, [120, 60, 1, 1])];
        equal(shown, [undefined, true, 1], where);
        tap(70, 125);
        equal(changes, ["three"], where);
        dropdown.lvObjDel();
    }
});

test("a drop-down deleted as a finger scrolls its list goes at once, as in LVGL", () => {
    const dropdown = make("Dropdown", [0, 0, 150, 40]);
    dropdown.setOptions(Array.from({ length: 30 }, (_, index) => `${index}`).join("\n"));
    dropdown.open();
    const list = dropdown.getList();
    const heard = [];
    screen.addEventCb(() => heard.push("deleted"), lv.LV_EVENT_CHILD_DELETED);
    list.addEventCb(() => (dropdown.lvObjDel(), heard.push("returned")), lv.LV_EVENT_SCROLL);
    drag(...[200, 160, 120, 80].map((y) => [70, y]));
    equal(heard, ["deleted", "deleted", "returned"]);
});

test("an open list shows the options that replace its own", () => {
    const dropdown = make("Dropdown", [0, 0, 150, 40]);
    const hasText = () => countPixels(WHITE, [20, 50, 100, 60]) < 6000;
    dropdown.setSelectedHighlight(false);
    dropdown.setSelectedHighlight(1);
    dropdown.setOptions("one\ntwo\nthree");
    dropdown.open();
    assert(hasText());
    dropdown.clearOptions();
    assert(!hasText());
    dropdown.addOption("four", 0);
    assert(hasText());
});

test("a drop-down keeps its text and its symbol, and refuses a symbol that is none", () => {
    const dropdown = make("Dropdown", [0, 0, 150, 40]);
    equal(dropdown.getText(), undefined);
    dropdown.setText([" ", " "].join(""));
    for (const symbol of ["\uf00c", "", "\x01abc"]) dropdown.setSymbol(symbol);
    dropdown.setDir(lv.LV_DIR_LEFT);
    std.gc();
    equal([dropdown.getText(), dropdown.getSymbol(), dropdown.getDir()], ["  ", "\uf00c", lv.LV_DIR_LEFT]);
    equal([10, 40].map((x) => countPixels(WHITE, [x, 10, 100, 20]) < 2000), [true, false]);
});

test("a drop-down cannot be put into its own list, which goes with it", () => {
    const dropdown = make("Dropdown", [0, 0, 150, 40]);
    const list = dropdown.getList();
    dropdown.open();
    dropdown.setParent(list);
    equal(list.getChildCnt(), 1);
    dropdown.lvObjDel();
    equal([list.getChildCnt(), countPixels(WHITE, [0, 60, 150, 1])], [undefined, 150]);
});
