// usage: kelv-host script.js PROGRAM LOG REFUSED
//
// Carries out a program of program.js through the UI module, as a script would, and writes the log that
// twin-direct (direct.cpp, which mirrors this file op by op) writes for the same program through LVGL alone.
// The module refuses a step of LVGL's timers inside another, as LVGL does, and also where LVGL would lay out
// or draw what is half made: REFUSED gets the number of each step refused, counted from 0, for LVGL's side to
// leave out too.
// Each object is tagged with the number of the making that gave it, in a style of a part that nothing draws,
// since that is what a script can read back from an event's target.
import * as std from "std";
import { drag, lv, run, tap, ui } from "../../ui.js";

const [, programPath, logPath, refusedPath] = scriptArgs;
const { objects, ops } = JSON.parse(std.loadFile(programPath));
const logFile = std.open(logPath, "w");
const refusedFile = std.open(refusedPath, "w");

const TAG = lv.LV_PART_CUSTOM_FIRST;
const SIZE_CONTENT = (1 << 29) | 2001; // LVGL's LV_SIZE_CONTENT, which NativeEnum lacks
// Listeners that keep firing each other go quiet: past so many calls in an op, or calls inside calls.
const MAX_CALLS = 200;
const MAX_DEPTH = 12;

const current = []; // by id, the component of its latest making
const idOfTag = [undefined];
const making = new Set(); // the listeners of its parent hear of an object before it is tagged
const kept = []; // timers and animations stop when collected
let depth = 0;
let calls = 0;
let timers = 0;
let anims = 0;
let steps = 0;
let stepsTaken = 0; // by a timer that runs at each step that is not refused
let timersRunning = false;

function write(line) {
    logFile.puts(`${"  ".repeat(depth)}${line}\n`);
    logFile.flush();
}

const alive = (id) => id >= 0 && current[id]?.getChildCnt() !== undefined;

function nameOf(component) {
    const id = idOfTag[component?.getStylePadTop(TAG)];
    return id === undefined ? "x" : `o${id}`;
}

function describe(component, id) {
    const count = component.getChildCnt();
    if (count === undefined) return `o${id}=-`;
    const scroll = [component.getScrollTop(), component.getScrollBottom(), component.getScrollLeft(), component.getScrollRight()];
    return `o${id}=${component.getX()},${component.getY()}/${component.getWidth()}x${component.getHeight()}/${scroll}/${count}`;
}

const state = () => current.flatMap((component, id) => (component ? [describe(component, id)] : [])).join(" ");

const eventCode = (name) => lv[`LV_EVENT_${name}`];

function listen(id, component, { code, pre, then }) {
    component.addEventCb((event) => {
        hear(`call ${code}${pre ? "^" : ""} o${id} from ${nameOf(event.lvEventGetTarget())}`, then);
    }, eventCode(code) | (pre ? lv.LV_EVENT_PREPROCESS : 0));
}

function hear(what, actions) {
    if (++calls > MAX_CALLS || depth > MAX_DEPTH) {
        if (calls === MAX_CALLS + 1 || depth > MAX_DEPTH) write("muted");
        return;
    }
    write(`${what} | ${state()}`);
    depth++;
    for (const action of actions) {
        const done = perform(action);
        write(`do ${action.join(" ")}${done ? "" : " (gone)"} | ${state()}`);
    }
    depth--;
}

function adopt(id, component) {
    component.setStylePadTop(idOfTag.push(id) - 1, TAG);
    current[id] = component;
    for (const listener of objects[id].listeners ?? []) listen(id, component, listener);
}

const MAKERS = {
    obj: (parent) => new ui.NativeBasicComponent({}, parent),
    dropdown: (parent) => new ui.NativeDropdown({}, parent),
    menu: (parent) => new ui.NativeMenu({}, parent),
    page: (menu) => menu.lvMenuPageCreate(null),
    msgbox: (parent) => new ui.NativeMsgbox({}, parent ?? null),
    keyboard: (parent) => new ui.NativeKeyboard({}, parent),
    textarea: (parent) => new ui.NativeTextarea({}, parent),
};
const PARTS = { list: (dropdown) => dropdown.getList(), close: (box) => box.lvMsgboxGetCloseBtn() };

function make(id, parent) {
    const { kind, pos, size, flex, bubble, textarea, part } = objects[id];
    making.add(id);
    const component = MAKERS[kind](current[parent]);
    making.delete(id);
    if (!component) return; // refused, where LVGL would use what it has freed
    const side = (length) => (length === "content" ? SIZE_CONTENT : length);
    if (pos) component.lvObjSetPos(...pos);
    if (size) component.lvObjSetSize(...size.map(side));
    if (flex) component.lvObjSetFlexFlow(lv[`LV_FLEX_FLOW_${flex}`]);
    if (bubble) component.lvObjAddFlag(lv.LV_OBJ_FLAG_EVENT_BUBBLE);
    if (alive(textarea)) component.lvKeyboardSetTextarea(current[textarea]);
    adopt(id, component);
    // A listener of the parent may have deleted the widget already, which LVGL does not survive.
    const made = part && alive(id) && PARTS[objects[part].kind](component);
    if (made) adopt(part, made);
}

// A menu throws null for a page that it does not know.
function menuCall(method, menu, page) {
    try {
        current[menu][method](current[page]);
    } catch (error) {
        if (error !== null) throw error;
    }
}

function startTimer(period, times, then) {
    const number = timers++;
    let fired = 0;
    const timer = ui.NativeTimer.lvTimerCreate(() => {
        if (++fired === times) ui.NativeTimer.lvTimerDel(timer);
        hear(`timer ${number}`, then);
    }, period);
    kept.push(timer);
}

function startAnim(time, then) {
    const number = anims++;
    const anim = ui.NativeAnim.lvAnimInit();
    anim.lvAnimSetValues(0, 100);
    anim.lvAnimSetTime(time);
    anim.lvAnimSetExecCb((variable, value) => hear(`anim ${number} at ${value}`, then));
    anim.lvAnimStart();
    kept.push(anim);
}

function step() {
    const before = stepsTaken;
    run(30);
    if (stepsTaken === before) refusedFile.puts(`${steps}\n`), refusedFile.flush();
    steps++;
}

// A finger that moves in steps, from one point to the other.
const dragPoints = (x, y, toX, toY) =>
    [0, 1, 2, 3].map((step) => [x + Math.trunc(((toX - x) * step) / 3), y + Math.trunc(((toY - y) * step) / 3)]);

// [the indices of the objects that must be alive, what to do, whether it steps LVGL's timers: inside such a
// step another does nothing, as in LVGL]
const VERBS = {
    del: [[0], (id) => current[id].lvObjDel()],
    clean: [[0], (id) => current[id].clean()],
    new: [[], make], // see perform
    move: [[0, 1], (id, parent) => current[id].setParent(current[parent])],
    send: [[0], (id, code) => ui.NativeEvent.lvEventSend(current[id], eventCode(code))],
    run: [[], run, true],
    tap: [[], tap, true],
    drag: [[], (x, y, toX, toY) => drag(...dragPoints(x, y, toX, toY)), true],
    scroll: [[0], (id, y, animated) => current[id].scrollToY(y, animated ? 1 : 0)],
    open: [[0], (id) => current[id].open()],
    close: [[0], (id) => current[id].close()],
    page: [[0, 1], (menu, page) => menuCall("lvMenuSetPage", menu, page)],
    sidebar: [[0, 1], (menu, page) => menuCall("lvMenuSetSidebarPage", menu, page)],
    timer: [[], startTimer],
    anim: [[], startAnim],
    step: [[], step, true],
};

function perform([verb, ...args]) {
    const [living, run, runsTimers] = VERBS[verb];
    const [id, parent] = args;
    const fresh = verb !== "new" || (!alive(id) && !making.has(id) && (parent < 0 || alive(parent)));
    if (!fresh || !living.every((index) => alive(args[index]))) return false;
    if (runsTimers && timersRunning) return true;
    timersRunning ||= runsTimers;
    run(...args);
    if (runsTimers) timersRunning = false;
    return true;
}

["lvLayerAct", "lvLayerTop", "lvLayerSys"].forEach((layer, id) => adopt(id, ui.NativeDisp[layer]()));
kept.push(ui.NativeTimer.lvTimerCreate(() => stepsTaken++, 0));
for (const [index, op] of ops.entries()) {
    calls = 0;
    write(`op ${index}: ${JSON.stringify(op)}`);
    depth++;
    const done = perform(op);
    depth--;
    write(`= ${done ? "" : "(gone) "}| ${state()}`);
}
write("end");
