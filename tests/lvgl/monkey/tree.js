// usage: kelv-host tree.js SEED ROUNDS
//
// Changes the object tree from inside LVGL's own work, where the monkey seldom gets. It builds trees of widgets,
// many of them screens of their own or widgets with parts inside, and gives their objects listeners for any
// event, before and after the widget's own handler, and timers and animations, that clean, delete, move,
// reorder and create objects, often several of these in a row (a clean followed by a delete above all). Then it
// lets LVGL draw, lay out, scroll, take touches, load screens and tear down. It must never crash, hang or meet an
// exception. A seed always does the same. MONKEY_TRACE=1 prints each change before making it.
import * as std from "std";
import * as platform from "platform.so";
import { lv, run, ui } from "../ui.js";
import { seeded } from "./chance.js";

const [, seed, rounds] = scriptArgs;
const tracing = std.getenv("MONKEY_TRACE");
const MAX_OBJECTS = 40;
const MAX_CHANGES = 40; // for each round, from inside LVGL

const { below, chance, pick, weighted } = seeded(seed);

// Widgets that find their parts by position or pointer come first; the rest make ordinary children.
const KINDS = [
    ...["Roller", "Dropdown", "Textarea", "Spinbox", "Calendar", "Menu", "Tabview", "Win", "List", "Msgbox"],
    ...["Keyboard", "Tileview", "Table", "Btnmatrix", "Chart", "Label", "Button", "BasicComponent", "Slider"],
];
// Methods that hand out the objects that a widget made inside itself.
const INNER = {
    Dropdown: ["getList"], Textarea: ["lvTextareaGetLabel"],
    Calendar: ["lvCalendarGetBtnmatrix"], Menu: ["lvMenuPageCreate", "lvMenuGetMainHeader", "lvMenuContCreate"],
    Tabview: ["lvTabviewAddTab", "lvTabviewGetContent", "lvTabviewGetTabBtns"], Win: ["lvWinGetContent", "lvWinGetHeader"],
    List: ["lvListAddBtn", "lvListAddText"], Msgbox: ["lvMsgboxGetContent", "lvMsgboxGetBtns", "lvMsgboxGetTitle"],
    Tileview: ["lvTileviewAddTile"],
};
// Events that LVGL sends from the middle of its work come often; the rest, input among them, now and then.
const DELICATE = [
    lv.LV_EVENT_DRAW_MAIN_BEGIN, lv.LV_EVENT_DRAW_MAIN, lv.LV_EVENT_DRAW_POST_END, lv.LV_EVENT_DRAW_PART_BEGIN,
    lv.LV_EVENT_REFR_EXT_DRAW_SIZE, lv.LV_EVENT_GET_SELF_SIZE, lv.LV_EVENT_COVER_CHECK, lv.LV_EVENT_SIZE_CHANGED,
    lv.LV_EVENT_STYLE_CHANGED, lv.LV_EVENT_LAYOUT_CHANGED, lv.LV_EVENT_CHILD_CHANGED, lv.LV_EVENT_CHILD_DELETED,
    lv.LV_EVENT_CHILD_CREATED, lv.LV_EVENT_DELETE, lv.LV_EVENT_SCROLL, lv.LV_EVENT_SCROLL_END,
    lv.LV_EVENT_SCREEN_LOADED, lv.LV_EVENT_SCREEN_UNLOADED, lv.LV_EVENT_VALUE_CHANGED, lv.LV_EVENT_READY,
];
const eventCode = () =>
    (chance(0.7) ? pick(DELICATE) : below(lv._LV_EVENT_LAST)) | (chance(0.3) ? lv.LV_EVENT_PREPROCESS : 0);

const objects = [];
const screens = [];
const labels = new WeakMap();
let count = 0;
let changes = 0;

function keep(list, thing) {
    if (!thing || typeof thing.lvObjDel !== "function") return thing;
    if (!labels.has(thing)) labels.set(thing, `${thing.constructor.name.slice(6)}#${count++}`);
    list[list.length < MAX_OBJECTS ? list.length : below(MAX_OBJECTS)] = thing;
    return thing;
}

const name = (thing) => labels.get(thing) ?? String(thing);

function trace(describe) {
    if (!tracing) return;
    print(describe());
    std.out.flush();
}

function place() {
    return weighted(
        [3, () => null],
        [3, () => ui.NativeDisp.lvLayerAct()],
        [1, () => ui.NativeDisp.lvLayerTop()],
        [8, () => pick(objects) ?? null],
        [2, () => pick(screens) ?? null],
    );
}

// A menu names the page that it puts an object in, and throws null for a miss.
function inner(widget, method) {
    try {
        return widget[method](pick([widget, "x"]));
    } catch (error) {
        if (error !== null) throw error;
    }
}

function create(parent = place()) {
    const kind = pick(KINDS);
    trace(() => `new ${kind}#${count} on ${name(parent)}`);
    const widget = keep(objects, new ui[`Native${kind}`]({}, parent));
    if (!parent) keep(screens, widget);
    widget.lvObjSetPos(below(300), below(300));
    if (chance(0.5)) widget.lvObjSetSize(20 + below(300), 20 + below(300));
    for (const method of INNER[kind] ?? []) {
        if (chance(0.6)) keep(objects, inner(widget, method));
    }
    if (kind === "Keyboard" && chance(0.5)) withInputMethod(widget);
    if (chance(0.6)) listen(widget);
    return widget;
}

// It goes with the keyboard and its candidate panel, which sits on the screen.
function withInputMethod(keyboard) {
    const ime = keep(objects, keyboard.lvImePinyinCreate());
    keyboard.lvImePinyinSetKeyboard(ime);
    keyboard.lvImePinyinSetDict(ime, { ni: "你", hao: "好" });
    keep(objects, keyboard.lvImePinyinGetCandPanel(ime));
}

// Someone near: the object itself, a relative of it, or anyone.
function near(thing) {
    return weighted(
        [4, () => thing],
        [3, () => thing?.getParent() ?? thing],
        [3, () => pick(objects)],
        [1, () => pick(screens)],
    );
}

// One change of the tree, or of what LVGL lays out and draws.
function change(thing) {
    const other = near(thing);
    if (!thing || !other) return;
    trace(() => `  change ${name(thing)} / ${name(other)}`);
    weighted(
        [6, () => (thing.clean(), other.lvObjDel())],
        [3, () => thing.clean()],
        [4, () => thing.lvObjDel()],
        [1, () => thing.delAsync()],
        [4, () => thing.setParent(chance(0.8) ? other : ui.NativeDisp.lvLayerAct())],
        [2, () => (thing.setParent(other), other.clean())],
        [2, () => (thing.clean(), thing.setParent(other))],
        [2, () => (chance(0.5) ? thing.moveForeground() : thing.moveBackground())],
        [1, () => thing.moveToIndex(below(4) - 1)],
        [4, () => create(thing)],
        [2, () => (create(thing), thing.clean(), create(thing))],
        [2, () => thing.lvObjSetSize(below(400), below(400))],
        [2, () => thing.setStylePadTop(below(40), 0)],
        [1, () => thing.scrollToY(below(200), below(2))],
        [1, () => thing.lvObjUpdateLayout()],
        [1, () => ui.NativeDisp.lvScrLoad(pick(screens) ?? ui.NativeDisp.lvLayerAct())],
        [1, () => (thing.lvObjDel(), std.gc())],
    );
}

// Called by LVGL, which would only print what it throws.
function changeSome(thing) {
    try {
        for (let times = 1 + below(3); times-- && changes++ < MAX_CHANGES;) change(thing);
    } catch (error) {
        print(`seed ${seed}: ${error}\n${error?.stack}`);
        std.exit(1);
    }
}

function listen(thing) {
    for (let times = 1 + below(3); times--;) {
        const code = eventCode();
        thing.addEventCb((event) => {
            if (changes >= MAX_CHANGES || chance(0.5)) return;
            changeSome(chance(0.3) ? event.lvEventGetTarget() ?? thing : thing);
        }, code);
    }
}

function later(thing) {
    if (chance(0.5)) {
        const timer = ui.NativeTimer.lvTimerCreate(() => {
            if (chance(0.5)) ui.NativeTimer.lvTimerDel(timer);
            changeSome(thing);
        }, below(60));
        return;
    }
    const anim = ui.NativeAnim.lvAnimInit();
    anim.lvAnimSetValues(0, 100);
    anim.lvAnimSetTime(30 + below(90));
    anim.lvAnimSetExecCb(() => chance(0.3) && changeSome(thing));
    anim.lvAnimStart();
}

function touch() {
    const [x, y] = [below(500), below(500)];
    trace(() => `touch ${x} ${y}`);
    for (let steps = 1 + below(4); steps--;) {
        platform.touch(x + below(40), y + below(40), steps > 0);
        run();
    }
}

// Keeps the trees small enough to be drawn often, and tears down the screens of their own.
function sweep() {
    trace(() => "sweep");
    ui.NativeDisp.lvScrLoad(ui.NativeDisp.lvLayerAct());
    for (const layer of [ui.NativeDisp.lvLayerAct(), ui.NativeDisp.lvLayerTop()]) layer.clean();
    screens.splice(0).forEach((screen) => screen.lvObjDel());
    objects.splice(0);
}

const home = ui.NativeDisp.lvLayerAct();
for (let round = 0; round < Number(rounds); round++) {
    changes = 0;
    weighted(
        [objects.length < 12 ? 6 : 1, () => create()],
        [4, () => listen(pick(objects) ?? home)],
        [2, () => later(pick(objects) ?? home)],
        [5, () => run(30 * (1 + below(3)))],
        [3, touch],
        [2, () => (changes = MAX_CHANGES - 3, changeSome(pick(objects)))],
        [1, () => ui.NativeDisp.lvScrLoad(pick(screens) ?? home)],
        [0.3, sweep],
    );
}
print(`seed ${seed}: ${rounds} rounds`);
