import * as std from "std";
import * as platform from "platform.so";
import { assert, countPixels, equal, lv, make, run, screen, send, tap, test, ui, WHITE } from "../ui.js";
import { buttonAreas, KEY, keysOf, tapButton, type } from "./buttons.js";

const [K26, K9] = [0, 1];
const [PREVIOUS, NEXT] = [0, 7];
const WORDS = { ni: "你尼泥", mi: "米", hao: "好号", shi: "是十时事市使式é😀", ma: "吗", na: "那", oa: "哦", nb: "嗯" };

function keyboardAndArea(parent = screen) {
    const area = make("Textarea", [0, 0, 300, 60], parent);
    const keyboard = make("Keyboard", [0, 0, 500, 160], parent);
    keyboard.lvKeyboardSetTextarea(area);
    return { area, keyboard, text: () => area.lvTextareaGetText() };
}

function withPinyin(mode, parent) {
    const { area, keyboard, text } = keyboardAndArea(parent);
    const ime = keyboard.lvImePinyinCreate();
    keyboard.lvImePinyinSetMode(ime, mode);
    keyboard.lvImePinyinSetKeyboard(ime);
    keyboard.lvImePinyinSetDict(ime, WORDS);
    const panel = keyboard.lvImePinyinGetCandPanel(ime);
    const pick = (...ids) => ids.forEach((id) => tapButton(panel, id));
    return { area, keyboard, text, ime, panel, pick, isOffering: () => !panel.hasFlag(lv.LV_OBJ_FLAG_HIDDEN) };
}

// LVGL's keyboard reads the text area again after a new line, but not after a letter, nor after a replacement
// that a listener asks for, which goes in while the insertion that it replaces is still under way.
test("a text area deleted as a key types into it goes at once, but for a new line or a replacement", () => {
    const cases = [["a", "deleted"], [KEY.enter, "returned"], [KEY.enter, "returned", "x"], ["a", "returned", "x"]];
    for (const [key, heardFirst, replacement] of cases) {
        const box = make("BasicComponent", [0, 0, 600, 300]);
        const { area, keyboard } = keyboardAndArea(box);
        if (replacement) area.addEventCb(() => area.lvTextareaSetInsertReplace(replacement), lv.LV_EVENT_INSERT);
        const heard = [];
        box.addEventCb(() => heard.push("deleted"), lv.LV_EVENT_CHILD_DELETED);
        area.addEventCb(() => (area.lvObjDel(), heard.push("returned")), lv.LV_EVENT_VALUE_CHANGED);
        type(keyboard, [key]);
        equal([heard[0], heard.length, keyboard.lvKeyboardGetTextarea()], [heardFirst, 2, undefined], [key, replacement]);
        box.lvObjDel();
    }
});

// LVGL's keyboard goes on writing into the text area after its INSERT listeners.
test("a text area deleted as it hears of a key's text goes", () => {
    for (const key of ["a", KEY.enter]) {
        const box = make("BasicComponent", [0, 0, 600, 300]);
        const { area, keyboard } = keyboardAndArea(box);
        area.addEventCb(() => area.lvObjDel(), lv.LV_EVENT_INSERT);
        type(keyboard, [key]);
        equal([area.getX(), box.getChildCnt(), keyboard.lvKeyboardGetTextarea()], [undefined, 1, undefined], key);
        box.lvObjDel();
    }
});

// LVGL's keyboard reads its text area afresh after a new line and after each edit of "+/-". A listener there
// may point it at a text area of its own and delete that, or the keyboard too and step LVGL: the keyboard goes
// on with none, where LVGL would go on with freed memory.
test("a keyboard pointed at a text area that its key's listener deletes goes on with none", () => {
    for (const [key, code, withKeyboard, typed, mode] of [
        [KEY.enter, lv.LV_EVENT_INSERT, false, "12\n\n", lv.LV_KEYBOARD_MODE_TEXT_LOWER],
        [KEY.enter, lv.LV_EVENT_VALUE_CHANGED, true, "12\n\n", undefined],
        ["+/-", lv.LV_EVENT_INSERT, false, "12", lv.LV_KEYBOARD_MODE_NUMBER],
        ["+/-", lv.LV_EVENT_VALUE_CHANGED, true, "12", undefined],
    ]) {
        const { area, keyboard, text } = keyboardAndArea();
        area.lvTextareaAddText("12");
        if (key === "+/-") keyboard.lvKeyboardSetMode(lv.LV_KEYBOARD_MODE_NUMBER);
        type(keyboard, [key]); // selects the key, which the script's own event below types again
        let other;
        area.addEventCb(() => {
            if (other) return;
            other = make("Textarea", [0, 300, 100, 40]);
            keyboard.lvKeyboardSetTextarea(other);
            if (withKeyboard) keyboard.lvObjDel();
            other.lvObjDel();
            if (withKeyboard) ui.NativeTimer.lvTimerHandler();
        }, code);
        send(keyboard, lv.LV_EVENT_VALUE_CHANGED);
        run();
        equal([text(), keyboard.lvKeyboardGetMode(), other.getX()], [typed, mode, undefined], [key, code]);
        screen.clean();
    }
});

// LVGL frees a text area's label first. A key pressed meanwhile, with or without an input method, types
// nothing into it, where LVGL would edit the freed label; the keys that only tell of themselves still do.
test("keys pressed as LVGL frees the text area leave its text alone", () => {
    for (const [key, pinyin, heard] of [
        ["a", false, []],
        [KEY.backspace, false, []],
        ["+/-", false, []],
        [KEY.ok, false, ["keyboard ready", "area ready", "keyboard ready"]], // the release of the key too
        ["n", true, []],
    ]) {
        const { area, keyboard } = pinyin ? withPinyin(K26) : keyboardAndArea();
        area.lvTextareaAddText("12");
        if (key === "+/-") keyboard.lvKeyboardSetMode(lv.LV_KEYBOARD_MODE_NUMBER);
        const events = [];
        keyboard.addEventCb(() => events.push("keyboard ready"), lv.LV_EVENT_READY);
        area.addEventCb(() => events.push("area ready"), lv.LV_EVENT_READY);
        const { x1, y1, x2, y2 } = buttonAreas(keyboard)[keysOf(keyboard).indexOf(key)];
        run();
        platform.touch((x1 + x2) >> 1, (y1 + y2) >> 1, true);
        run();
        const child = make("BasicComponent", [0, 0, 10, 10], area);
        child.addEventCb(() => send(keyboard, lv.LV_EVENT_VALUE_CHANGED), lv.LV_EVENT_DELETE);
        events.length = 0;
        area.lvObjDel();
        platform.touch(x1, y1, false);
        run();
        equal([events, keyboard.lvKeyboardGetTextarea()], [heard, undefined], key);
        screen.clean();
    }
});

test("taps type into the text area", () => {
    const { area, keyboard, text } = keyboardAndArea();
    let ready = 0;
    area.addEventCb(() => ready++, lv.LV_EVENT_READY);
    type(keyboard, ["h", "x", KEY.backspace, "ABC", "I", "1#", "!", KEY.ok]);
    equal([text(), ready, keyboard.lvKeyboardGetMode()], ["hI!", 1, lv.LV_KEYBOARD_MODE_SPECIAL]);
    equal(keyboard.lvKeyboardGetBtnText(keyboard.lvKeyboardGetSelectedBtn()), KEY.ok);

    keyboard.lvObjSetStyleBgColor(0xff0000, lv.LV_PART_ITEMS);
    const { x1, y1 } = buttonAreas(keyboard)[1];
    equal(countPixels(0xff0000, [x1 + 8, y1 + 2, 10, 3]), 30);
});

test("a keyboard takes only text areas and its eight modes, and forgets a deleted text area", () => {
    const { area, keyboard } = keyboardAndArea();
    keyboard.lvKeyboardSetTextarea(make("Label"));
    equal(keyboard.lvKeyboardGetTextarea().getWidth(), area.getWidth());
    equal([3, 8, 256].map((mode) => (keyboard.lvKeyboardSetMode(mode), keyboard.lvKeyboardGetMode())), [3, 3, 0]);
    keyboard.lvKeyboardSetPopovers(2);
    equal(keyboard.lvBtnmatrixGetPopovers(), 1);
    area.lvObjDel();
    type(keyboard, "a");
    equal(keyboard.lvKeyboardGetTextarea(), undefined);
});

test("a mode's map is shared by all keyboards, and outlives the one that set it", () => {
    const MODE = lv.LV_KEYBOARD_MODE_USER_2;
    const map = ["A", "B", "\n", "C", ""];
    const first = make("Keyboard");
    equal(first.lvKeyboardGetMapArray(), []);
    first.lvKeyboardSetMap(MODE, map, [1, 1, 1]);
    equal(first.lvKeyboardGetMapArray(), ["1#", "q", "w", "e", "r"]);
    first.lvKeyboardSetMode(MODE);
    first.lvKeyboardSetMap(MODE, ["X", ""]);
    first.lvKeyboardSetMap(8, ["X", ""], []);
    equal(first.lvKeyboardGetMapArray(), map);

    const { keyboard, text } = keyboardAndArea();
    keyboard.lvKeyboardSetMode(MODE);
    keyboard.lvKeyboardSetMap(MODE, ["Z"], []);
    equal(first.lvKeyboardGetMapArray(), ["Z", ""]);
    first.lvKeyboardSetMap(MODE, [..."12345678"], []);
    first.lvObjDel();
    std.gc();
    keyboard.lvKeyboardSetPopovers(1);
    type(keyboard, "81");
    equal(text(), "81");
});

// LVGL's keyboard inserts the text of the key that it read before the text area's listeners ran. A listener that
// replaces the map and then steps LVGL in a loop may free only what was given since it began.
test("a key's text replaced in a listener that steps LVGL is still there for the insertion that goes on", () => {
    const MODE = lv.LV_KEYBOARD_MODE_USER_1;
    const key = "x".repeat(100);
    for (const where of ["listener", "timer"]) {
        const { area, keyboard, text } = keyboardAndArea();
        keyboard.lvKeyboardSetMode(MODE);
        keyboard.lvKeyboardSetMap(MODE, [key, "y", ""], []);
        tapButton(keyboard, 0);
        const replace = () => keyboard.lvKeyboardSetMap(MODE, ["z", ""], []);
        let heard = 0;
        area.addEventCb(() => {
            if (heard++) return;
            if (where === "listener") replace();
            const timer = ui.NativeTimer.lvTimerCreate(replace, 10, {});
            for (let step = 0; step < 3; step++) run();
            ui.NativeTimer.lvTimerDel(timer);
        }, lv.LV_EVENT_INSERT);
        send(keyboard, lv.LV_EVENT_VALUE_CHANGED);
        equal([text(), keysOf(keyboard)], [key + key, ["z"]], where);
        screen.clean();
    }
});

test("dictionaries", () => {
    const { keyboard } = keyboardAndArea();
    const ime = keyboard.lvImePinyinCreate();
    equal(keyboard.lvImePinyinGetDict(ime).an, "安暗案");
    const dictionaries = [
        [{ a: "啊", ai: 1 }, { a: "啊", ai: "1" }],
        [{}, {}],
        [{ z: "", "": "x", 5: "五", É: "e", [Symbol("s")]: "是" }, { 5: "五", z: "", "": "x", É: "e", s: "是" }],
    ];
    for (const [given, expected] of dictionaries) {
        keyboard.lvImePinyinSetDict(ime, given);
        for (const refused of ["text", { a: Symbol() }]) keyboard.lvImePinyinSetDict(ime, refused);
        equal(keyboard.lvImePinyinGetDict(ime), expected);
    }
    equal(keyboard.lvImePinyinGetDict(keyboard), undefined);
});

test("pinyin on 26 keys: words are picked, also from later pages", () => {
    const { keyboard, ime, panel, text, pick, isOffering } = withPinyin(K26);
    keyboard.lvImePinyinSetKeyboard(ime);
    type(keyboard, "ni");
    equal([text(), keyboard.lvImePinyinGetCandNum(ime), isOffering()], ["ni", 3, true]);
    const { x1, y1, x2, y2 } = buttonAreas(panel)[1];
    assert(countPixels(WHITE, [x1, y1, x2 - x1, y2 - y1]) < (x2 - x1) * (y2 - y1));
    pick(5, 1);
    equal([text(), keyboard.lvImePinyinGetCandNum(ime), isOffering()], ["你", 0, false]);

    panel.lvObjSetWidth(600);
    type(keyboard, ["h", "x", KEY.backspace, "a"]);
    pick(NEXT, 1);
    type(keyboard, "sh");
    pick(NEXT, NEXT, 3);
    type(keyboard, "s");
    pick(NEXT, PREVIOUS, PREVIOUS, 2);
    equal(text(), "你好😀十");
});

test("pinyin on 26 keys: a pick erases only what was typed for it", () => {
    const { area, keyboard, ime, text, pick, isOffering } = withPinyin(K26);
    area.lvTextareaSetMaxLength(4);
    area.lvTextareaSetText("12");
    type(keyboard, "hao");
    pick(1);
    equal(text(), "12好");
    area.lvTextareaSetMaxLength(3);
    area.lvTextareaSetText("an");
    type(keyboard, "nn");
    pick(1);
    equal(text(), "an你", "a refused letter is not part of the word");

    area.lvTextareaSetMaxLength(0);
    const endings = [
        () => type(keyboard, " "),
        () => type(keyboard, "n".repeat(15)),
        () => type(keyboard, ["ABC", "N", "abc", KEY.enter]),
        () => keyboard.lvImePinyinClearData(ime),
        () => keyboard.lvImePinyinSetDict(ime, {}),
    ];
    for (const end of endings) {
        type(keyboard, "n");
        assert(isOffering());
        end();
        equal([isOffering(), keyboard.lvImePinyinGetCandNum(ime)], [false, 0], end);
    }
});

test("pinyin on 9 keys", () => {
    const { area, keyboard, ime, text, pick } = withPinyin(K9);
    const spellings = () => keysOf(keyboard).slice(16, 19).join();
    area.lvTextareaSetText("t");
    type(keyboard, ["tuv", "mno", "ghi", "wxyz"]);
    equal([text(), spellings()], ["tmi", "mi,ni, "]);
    type(keyboard, ["ni"]);
    pick(1);
    equal([text(), spellings()], ["t你", " , , "]);

    type(keyboard, ["ghi", "abc ", "mno", KEY.backspace]);
    equal(text(), "t你ha");
    pick(1);
    type(keyboard, ["ghi", KEY.backspace, "mno", "abc "]);
    equal([text(), spellings()], ["t你好ma", "ma,na,nb"]);
    type(keyboard, [KEY.right, KEY.right]);
    equal(spellings(), "oa, , ");
    type(keyboard, [KEY.left, "na"]);
    pick(1);
    equal(text(), "t你好那");

    type(keyboard, ["1#", "5"]);
    keyboard.lvImePinyinClearData(ime);
    equal(keysOf(keyboard).length, 20);
    type(keyboard, [KEY.keyboard, "m"]);
    pick(1);
    equal(text(), "t你好那5米");

    area.lvTextareaSetMaxLength(2);
    area.lvTextareaSetText("an");
    type(keyboard, [KEY.keyboard, "mno"]);
    equal(text(), "an", "a refused key is not part of the word");
});

test("an input method made on a screen that is loaded later works there", () => {
    const later = new ui.NativeBasicComponent();
    const { keyboard, text, pick } = withPinyin(K26, later);
    ui.NativeDisp.lvScrLoad(later);
    screen.lvObjDel();
    type(keyboard, "ni");
    pick(1);
    equal(text(), "你");
});

test("an input method passes its font on to its panel, also from inside that", () => {
    const { ime, panel } = withPinyin(0);
    ime.setParent(panel);
    ime.lvObjSetStyleTextFont(ui.NativeFont.lvFontInit(null, 30));
    const label = make("Label", [], panel);
    panel.lvObjClearFlag(lv.LV_OBJ_FLAG_HIDDEN);
    label.lvObjUpdateLayout();
    equal(label.getHeight(), 33);
});

test("the parts of an input method may go in any order, in the middle of a word", () => {
    const names = ["area", "keyboard", "ime", "panel"];
    for (const mode of [K26, K9]) {
        for (const first of names) {
            const parts = withPinyin(mode);
            const { area, keyboard, ime, panel } = parts;
            // An input method without its panel answers nothing.
            const alive = () => [
                ...names.filter((name) => parts[name].getWidth() !== undefined),
                keyboard.lvImePinyinGetCandNum(ime) !== undefined,
            ];
            let aliveAtOnce;
            area.addEventCb(() => {
                parts[first].lvObjDel();
                aliveAtOnce ??= alive();
            }, lv.LV_EVENT_VALUE_CHANGED);
            const { x1, y1, x2, y2 } = buttonAreas(keyboard)[2];
            type(keyboard, mode === K9 ? ["mno"] : "n");
            tap((x1 + x2) >> 1, (y1 + y2) >> 1);
            if (panel.hasFlag(lv.LV_OBJ_FLAG_HIDDEN) === false && panel.getWidth()) parts.pick(1);
            send(panel, lv.LV_EVENT_VALUE_CHANGED);
            ime.setStylePadTop(1, 0);
            keyboard.lvImePinyinClearData(ime);
            run();
            const dead = first === "ime" ? ["keyboard", "ime", "panel"] : [first];
            const expected = [...names.filter((name) => !dead.includes(name)), !dead.includes("panel")];
            equal([aliveAtOnce, alive()], [expected, expected], `${first} first, ${mode === K9 ? "9" : "26"} keys`);
            screen.clean();
        }
    }
});

// LVGL puts the picked word into the text area, and then clears the input method and hides its panel; from C,
// a listener of the text area that deletes either leaves it to use freed memory.
test("a pick whose text area's listeners delete the panel, the input method or all of it goes through", () => {
    // What each deletion leaves: whether the input method is there, and whether the text area has the word.
    const cases = [
        ["panel", ({ panel }) => panel.lvObjDel(), true, true],
        ["ime", ({ ime }) => ime.lvObjDel(), false, true],
        ["screen", () => screen.clean(), false, false],
    ];
    for (const mode of [K26, K9]) {
        for (const code of [lv.LV_EVENT_INSERT, lv.LV_EVENT_VALUE_CHANGED]) {
            for (const [name, deletion, imeStays, hasWord] of cases) {
                const parts = withPinyin(mode);
                const { keyboard, ime, panel, text, pick } = parts;
                type(keyboard, mode === K9 ? ["mno", "ghi"] : "ni");
                let heard = 0;
                parts.area.addEventCb(() => heard++ || deletion(parts), code);
                pick(1);
                const facts = () => [panel.getWidth(), keyboard.lvImePinyinGetCandNum(ime), ime.getWidth() !== undefined];
                const atOnce = [...facts(), text()];
                run();
                const note = `${name} in ${code === lv.LV_EVENT_INSERT ? "INSERT" : "VALUE_CHANGED"}, mode ${mode}`;
                const word = hasWord ? (mode === K9 ? "米" : "你") : undefined;
                equal([atOnce, facts()], [[undefined, undefined, imeStays, word], [undefined, undefined, imeStays]], note);
                screen.clean();
            }
        }
    }
});

// From C, setting the keyboard would use the freed panel.
test("an input method whose panel's screen goes as the method is made elsewhere has no panel", () => {
    const [first, second] = [0, 1].map(() => new ui.NativeBasicComponent());
    const box = make("BasicComponent", [0, 0, 600, 400], first);
    const { area, keyboard, text } = keyboardAndArea(box);
    box.addEventCb(() => {
        first.addEventCb(() => first.lvObjDel(), lv.LV_EVENT_CHILD_CHANGED);
        box.setParent(second);
    }, lv.LV_EVENT_CHILD_CREATED);
    let ime, atOnce;
    const facts = () => [first.getWidth(), keyboard.lvImePinyinGetCandPanel(ime), keyboard.lvImePinyinGetCandNum(ime)];
    // Inside a listener, so that LVGL's memory is held until it returns.
    area.addEventCb(() => {
        ime = keyboard.lvImePinyinCreate();
        atOnce = facts();
        keyboard.lvImePinyinSetKeyboard(ime);
    }, lv.LV_EVENT_CLICKED);
    send(area, lv.LV_EVENT_CLICKED);
    ui.NativeDisp.lvScrLoad(second);
    type(keyboard, "ni");
    const gone = Array(3).fill(undefined);
    equal([atOnce, facts(), text(), area.getWidth()], [gone, gone, "ni", 300]);
});

test("a deleted input method takes its keyboard along at once, also from a listener", () => {
    for (const inListener of [false, true]) {
        const { keyboard, ime } = withPinyin(K26);
        let facts;
        const replace = () => {
            ime.lvObjDel();
            const second = keyboard.lvImePinyinCreate();
            keyboard.lvImePinyinSetKeyboard(second);
            facts = [keyboard.getWidth(), second];
        };
        const button = make("Button", [520, 0, 60, 60]);
        button.lvObjOnClick(replace);
        inListener ? tap(550, 30) : replace();
        run(90);
        equal([facts, keyboard.getWidth()], [[undefined, undefined], undefined], inListener ? "in a listener" : "");
        screen.clean();
    }
});

// LVGL calls an object's callbacks in the order that they came, its own among them.
test("a listener added after the input method joined its keyboard hears a key once the word is offered", () => {
    for (const earlier of [false, true]) {
        const { keyboard } = keyboardAndArea();
        if (earlier) keyboard.addEventCb(() => {}, lv.LV_EVENT_READY);
        const ime = keyboard.lvImePinyinCreate();
        keyboard.lvImePinyinSetKeyboard(ime);
        keyboard.lvImePinyinSetDict(ime, { ni: "你尼泥" });
        let offered;
        keyboard.addEventCb(() => (offered = keyboard.lvImePinyinGetCandNum(ime)), lv.LV_EVENT_VALUE_CHANGED);
        type(keyboard, "n");
        equal(offered, 3, earlier);
        screen.clean();
    }
});

// Each new input method on the keyboard comes after the listeners before it; those that are gone leave no room
// taken, of the 63 callbacks that LVGL has for an object, also where a listener of another object renews them.
test("a keyboard that takes a new input method and a new listener each time hears every key after the method", () => {
    const { area, keyboard } = keyboardAndArea();
    const { x1, y1, x2, y2 } = buttonAreas(keyboard)[keysOf(keyboard).indexOf("n")];
    const opener = make("Button", [600, 0, 50, 50]);
    let listener;
    const offered = new Set();
    opener.lvObjOnClick(() => {
        const ime = keyboard.lvImePinyinCreate();
        keyboard.lvImePinyinSetKeyboard(ime);
        keyboard.lvImePinyinSetDict(ime, { ni: "你尼泥" });
        keyboard.removeEventCb(listener);
        listener = () => offered.add(keyboard.lvImePinyinGetCandNum(ime));
        keyboard.addEventCb(listener, lv.LV_EVENT_VALUE_CHANGED);
    });
    for (let opening = 1; opening <= 60; opening++) {
        send(opener, lv.LV_EVENT_CLICKED);
        tap((x1 + x2) >> 1, (y1 + y2) >> 1);
        area.lvTextareaSetText("");
    }
    equal([...offered], [3]);
});

// The input method reads whether its text area took the key, after the listeners of that key.
test("a key still starts a word where its listener types on another keyboard with an input method", () => {
    const [first, second] = [0, 1].map((index) => withPinyin(K26, make("BasicComponent", [0, 200 * index, 600, 200])));
    type(second.keyboard, "h");
    let once = 0;
    first.area.addEventCb(() => once++ || send(second.keyboard, lv.LV_EVENT_VALUE_CHANGED), lv.LV_EVENT_VALUE_CHANGED);
    type(first.keyboard, "n");
    equal([first.text(), first.isOffering(), first.keyboard.lvImePinyinGetCandNum(first.ime)], ["n", true, 3]);
});

// It gives the lower-case letters a map for good, so it comes last.
test("a keyboard built while a listener gives its mode a new map shows that map", () => {
    const LOWER = lv.LV_KEYBOARD_MODE_TEXT_LOWER;
    const first = make("Keyboard");
    first.lvKeyboardSetMap(LOWER, ["O", "l", "d", ""], []);
    const holder = make("BasicComponent");
    holder.addEventCb(() => first.lvKeyboardSetMap(LOWER, ["N", "e", "w", ""], []), lv.LV_EVENT_CHILD_CREATED);
    const keyboard = make("Keyboard", [0, 0, 300, 100], holder);
    run();
    keyboard.lvObjSetPos(1, 1);
    equal([0, 1, 2].map((id) => keyboard.lvKeyboardGetBtnText(id)), ["N", "e", "w"]);
});

