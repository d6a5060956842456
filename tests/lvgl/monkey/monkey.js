// usage: kelv-host monkey.js SEED CALLS [CLASS...]
//
// Calls the UI's methods at random, with ordinary, extreme and wrongly typed arguments, from the top level and
// from inside listeners, timers and animations, among deletions, collections, touches and redraws. It must
// never crash, hang or meet an exception other than a missed child. A seed always does the same. With classes
// named (such as Chart Line) it makes mostly those. MONKEY_TRACE=1 prints each call before making it.
import * as os from "os";
import * as std from "std";
import * as platform from "platform.so";
import { captureOutput, lv, readBytes, run, ui, writeFile } from "../ui.js";
import { seeded } from "./chance.js";

const [, seed, wantedCalls, ...focus] = scriptArgs;
const tracing = std.getenv("MONKEY_TRACE");
const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const MAX_OBJECTS = 40;
const MAX_NESTED_CALLS = 12; // for each call from the top level

const { below, chance, pick, weighted } = seeded(seed);
const some = (make, most = 9) => Array.from({ length: below(most) }, make);

// Reflection

const functionsOf = (holder) =>
    Object.entries(Object.getOwnPropertyDescriptors(holder))
        .filter(([name, { value }]) => typeof value === "function" && name !== "constructor")
        .map(([name]) => name);

const allBaseMethods = functionsOf(ui.NativeBasicComponent.prototype);
const baseMethods = allBaseMethods.filter((name) => !captureOutput(() => ui.NativeBasicComponent.prototype[name]()));
const componentKinds = Object.keys(ui).filter((kind) => ui[kind].length === 3);
const focusKinds = focus.map((name) => `Native${name}`);
const statics = Object.keys(ui)
    .flatMap((kind) => functionsOf(ui[kind]).map((name) => [kind, name]))
    .filter(([, name]) => name !== "lvTimerHandler");
const ownMethods = new Map(
    Object.values(ui).map((kind) => [kind, functionsOf(kind.prototype).filter((name) => !allBaseMethods.includes(name))]),
);

// What it has made. Each thing also remembers the objects that its methods gave.

const components = [];
const others = [];
const offspring = new WeakMap();
const labels = new WeakMap();
const hostiles = new WeakSet(); // they can come back as user data
let labelCount = 0;

function keep(list, thing) {
    list[list.length < MAX_OBJECTS ? list.length : below(MAX_OBJECTS)] = thing;
}

function remember(thing, source) {
    if (typeof thing !== "object" || !thing || hostiles.has(thing)) return;
    if (!labels.has(thing)) labels.set(thing, `${thing.constructor.name}#${labelCount++}`);
    if (thing.lvObjDel) keep(components, thing);
    else if (thing.ClassId) keep(others, thing);
    if (!source) return;
    if (!offspring.has(source)) offspring.set(source, []);
    const kin = offspring.get(source);
    kin[kin.length < 6 ? kin.length : below(6)] = thing;
}

// Arguments

const EXTREMES = [
    -1, -2, -14, -16, -255, -32768, -65536, -(2 ** 31), 127, 128, 255, 256, 360, 921, 922, 1000, 2047, 2048, 2100,
    3600, 32767, 32768, 65534, 65535, 65536, 2 ** 24, 2 ** 29 - 1, 2 ** 29, 2 ** 30, 2 ** 31 - 1, 2 ** 32 - 1, 0.5,
    NaN, Infinity, 0xe9, 0xa9c3, lv.LV_PCT(0), lv.LV_PCT(100), lv.LV_PCT(-50), lv.LV_PCT(1000), 2 ** 29 + 2001,
];
const TEXTS = [
    "", " ", "\n", "a", "ni", "hao", "A", "12", "-3.5", "Hello, world", "one\ntwo\nthree", "\n\n", "你好", "é", "\uf00c",
    "\ud800", "😀", "#ff0000 red# #", "#", "a\0b", "\x01", "%s%n", "word ".repeat(60), "x".repeat(300), "linear", "bounce",
];
const PICTURES = ["small.png", "wide.png", "broken.png", "broken.bin", "missing.png", "\uf00c", "x".repeat(300)];

const number = () =>
    weighted([5, () => below(4)], [4, () => below(12)], [4, () => below(300)], [1, () => -below(100)],
        [1, () => 1 << below(31)], [2, () => pick(EXTREMES)]);
const text = () => (chance(0.1) ? pick(PICTURES) : pick(TEXTS));
const component = () => pick(components);
const instanceOf = (list, kind) => () => pick(list.filter((thing) => thing instanceof ui[kind]));
const fields = (...keys) => Object.fromEntries(keys.filter(() => chance(0.9)).map((key) => [key, number()]));
const date = () => (chance(0.7) ? { year: 2020 + below(3), month: below(14), day: below(33) } : fields("year", "month"));
const selector = () => (chance(0.5) ? 0 : chance(0.9) ? (below(9) << 16) | (chance(0.5) << below(8)) : number());

const DRAW_KEYS = `radius blend_mode border_width border_opa border_post border_side bg_opa shadow_opa shadow_width
    shadow_ofs_x shadow_ofs_y shadow_spread width round_start round_end raw_end opa dash_width dash_gap start_angle
    end_angle rounded sel_start sel_end line_space letter_space ofs_x ofs_y`.split(/\s+/);
const drawOptions = () => Object.fromEntries(some(() => [pick(DRAW_KEYS), number()], 12));

function hostile() {
    const meddle = () => (nested(), number());
    const value = pick([
        undefined, null, true, false, Symbol(), 10n, {}, [], () => {}, new ArrayBuffer(8), { length: 2 ** 31 - 1 },
        { ClassId: below(120) }, { valueOf: meddle, toString: meddle }, new Proxy([1, 2], { get: meddle }),
        { toString: () => { throw new Error("no text"); } },
    ]);
    if (value instanceof Object) hostiles.add(value);
    return value;
}

const KINDS = {
    n: number,
    s: text,
    p: () => pick(PICTURES),
    b: () => chance(0.5),
    c: component,
    f: () => nested,
    l: () => listener,
    e: () => (chance(0.2) ? 0 : below(47)) | (chance(0.1) ? lv.LV_EVENT_PREPROCESS : 0),
    u: (self) => (self.lvObjDel ? self : null), // listeners mostly work on their own widget, where LVGL is most delicate
    x: selector,
    k: (self) => pick(offspring.get(self) ?? components),
    i: (self) => ({ index: below(3), ser: pick(offspring.get(self) ?? [{}]) }),
    o: () => fields("x", "y", "x1", "y1", "x2", "y2", "h", "s", "v", "radius", "bg_opa"),
    O: drawOptions,
    N: () => some(number, 40),
    M: () => [...some(() => (chance(0.2) ? "\n" : text())), ...(chance(0.8) ? [""] : [])],
    P: () => some(() => [number(), number()]),
    Y: () => some(date),
    y: date,
    W: () => Object.fromEntries(some(() => [text(), text()])),
    V: () => pick([lv.LV_IMG_CF_TRUE_COLOR_ALPHA, lv.LV_IMG_CF_TRUE_COLOR, number()]),
    t: () => pick(["font.ttf", "broken.png", null]),
    S: instanceOf(others, "NativeStyle"),
    F: instanceOf(others, "NativeFont"),
    D: instanceOf(others, "NativeDraw"),
    A: instanceOf(others, "NativeArea"),
    R: instanceOf(others, "NativeTimer"),
    T: instanceOf(components, "NativeTextarea"),
};

// The kinds that get furthest into a method; the first match holds, and numbers fill the rest.
const SIGNATURES = Object.entries({
    "^addEventCb": "leu", "OnClick|^removeEventCb": "l", "lvEventSend": "ce", "lvTimerCreate|ExecCb": "f",
    "lvTimerDel": "R", "AddStyle|^removeStyle$": "Sx", "TextFont": "Fx", "SetTransition": "Ns", "lvFontInit": "t",
    "[sS]etStyle": "nx", "lvSnapshotTake": "Vp", "lvDraw.*Reset": "DO", "lvDrawImg$": "DDAp", "lvDrawRect$": "DDA",
    "AlignTo|setParent|ToAngle|lvScrLoad|ColorPrimary|AddObj|lvQrcode(Create|Delete)": "c", "lvQrcodeUpdate": "cs",
    "KeyboardSetTextarea": "T", "KeyboardSetMap": "nMN", "PinyinSetDict": "kW", "SetCtrlMap": "N",
    "BtnmatrixSetMap|DayNames": "M", "^setOptions$": "M", "SetHighlightedDates": "Y", "PressedDate": "y",
    "LineSetPoints": "P", "YInvert|SelectedHighlight": "b", "CanvasDrawLine": "DP", "CanvasDrawArc": "nnnnnD",
    "CanvasDrawRect": "nnnno", "CanvasBlur|SetHsv": "o", "SetExt.Array": "kN", "SetCursorPoint": "ik",
    "ChartSetCursorPos": "io", "GetCursorPoint": "i", "lvSpanSetText": "ks", "LoadPageEvent": "kk",
    "Pinyin|Transform|DelSpan|SetTile$|ContCreate|Set(Sidebar)?Page|IsRoot|ListGetBtnText": "k",
    "Chart.*(Value|Array|SeriesNext|StartPoint|SeriesColor|(Hide|Remove)Series|PosById)": "k",
    "ImgbtnSetSrc": "nppp", "ImgSetSrc|GetInfo|Symbol|WinAddBtn": "p", "ListAddBtn": "ps", "SetCellValue": "nns",
    "RenameTab": "ns", "Text(Static)?$|Chars|Bullet|Replace|Option|AddTab|Title|PageCreate|PathCb": "s",
}).map(([pattern, kinds]) => [new RegExp(pattern), kinds]);

const signatures = new Map();

function argumentsFor(name, self, length) {
    if (!signatures.has(name)) signatures.set(name, SIGNATURES.find(([pattern]) => pattern.test(name))?.[1] ?? "");
    const kinds = signatures.get(name);
    const count = chance(0.05) ? below(4) : Math.max(length, kinds.length) + below(4);
    return Array.from({ length: count }, (_, index) => {
        if (chance(0.02)) return hostile();
        const kind = chance(0.04) ? pick(Object.keys(KINDS)) : (kinds[index] ?? "n");
        // FreeType maps a font's file, which therefore must not be written over.
        return KINDS[kind === "t" && name !== "lvFontInit" ? "p" : kind](self);
    });
}

// Calls

let calls = 0;
let depth = 0;
let nestedCalls = 0;
const MAY_MISS_A_CHILD = /^lv(Span|Menu|TileviewSetTile$)/;

function describe(value) {
    if (labels.has(value)) return labels.get(value);
    if (typeof value === "string") return JSON.stringify(value.slice(0, 20));
    if (typeof value !== "object") return typeof value === "function" ? value.name : String(value);
    const own = Object.getOwnPropertyDescriptors(value ?? {});
    return `{${Object.entries(own).map(([key, item]) => `${key}: ${describe(item.value)}`).join(", ")}}`;
}

function trace(describeAction) {
    if (!tracing) return;
    print("  ".repeat(depth) + describeAction());
    std.out.flush();
}

function call(holder, name, self = holder, args = argumentsFor(name, self, holder[name].length)) {
    trace(() => `${self.name ?? describe(self)}.${name}(${args.map(describe).join(", ")})`);
    calls++;
    try {
        const result = holder[name].apply(self, args);
        remember(result, self);
        return result;
    } catch (error) {
        if (MAY_MISS_A_CHILD.test(name)) return undefined;
        print(`seed ${seed}: ${name} threw ${error}`);
        std.exit(1);
    }
}

function create() {
    const kind = focusKinds.length && chance(0.7) ? pick(focusKinds) : pick(componentKinds);
    const parent = weighted([6, ui.NativeDisp.lvLayerAct], [4, component], [0.4, hostile]);
    const args = [chance(0.9) ? {} : { uid: text() }, parent, chance(0.9) ? 0 : number()];
    trace(() => `new ${kind}#${labelCount}(${args.map(describe).join(", ")})`);
    calls++;
    const widget = new ui[kind](...args);
    remember(widget);
    if (chance(0.7)) call(widget, "lvObjSetPos", widget, [below(300), below(200)]);
    if (chance(0.4)) call(widget, "addEventCb");
}

function callMethod(self) {
    if (!self) return;
    const own = ownMethods.get(self.constructor) ?? []; // a record of a kind that no constructor makes has none
    const names = !self.lvObjDel || (own.length && chance(0.6)) ? own : chance(0.001) ? allBaseMethods : baseMethods;
    const name = pick(names);
    if (name === "lvSnapshotTake" && chance(0.8)) return;
    if (name) call(self, name, chance(0.01) ? (component() ?? self) : self);
}

function newStyle() {
    const style = new ui.NativeStyle();
    remember(style);
    call(style, "lvStyleInit");
    some(() => callMethod(style));
}

function callStatic() {
    const [kind, name] = pick(statics);
    call(ui[kind], name);
}

function act(subject) {
    weighted(
        [60, () => callMethod(subject ?? component())],
        [8, () => callMethod(pick(others))],
        [8, callStatic],
        [3, () => component() && call(ui.NativeEvent, "lvEventSend")],
        [5, create],
        [0.5, newStyle],
        [0.02, std.gc],
    );
}

function nested(subject) {
    if (nestedCalls++ >= MAX_NESTED_CALLS) return;
    depth++;
    act(!hostiles.has(subject) && ownMethods.has(subject?.constructor) ? subject : undefined);
    if (chance(0.02)) run();
    depth--;
}

function listener(event) {
    if (nestedCalls >= MAX_NESTED_CALLS || chance(0.6)) return;
    const part = event.lvEventGetDrawPartDsc();
    if (part) {
        [part.dsc, part.rect_dsc, part.label_dsc, part.draw_area.draw_area].forEach((thing) => remember(thing));
        call(ui.NativeDraw, "lvDrawRectReset", ui.NativeDraw, [part.rect_dsc, drawOptions()]);
        call(ui.NativeDraw, "lvDrawLabelReset", ui.NativeDraw, [part.label_dsc, drawOptions()]);
        const name = pick(["lvDrawRect", "lvDrawImg"]);
        call(ui.NativeDraw, name, ui.NativeDraw, [part.dsc, KINDS.D(), KINDS.A(), KINDS.p()]);
    }
    if (chance(0.02)) remember(event);
    const target = chance(0.2) && event.lvEventGetTarget();
    remember(target);
    nested(target || (chance(0.7) && event.lvEventGetUserData()));
}

let finger = [0, 0];

function touch() {
    finger = chance(0.5) ? [below(500), below(400)] : finger.map((position) => position + below(120) - 60);
    const pressed = chance(0.6);
    trace(() => `touch ${finger} ${pressed}`);
    platform.touch(...finger, pressed);
    run();
}

function redraw() {
    trace(() => "run");
    run(chance(0.9) ? 30 : 450);
}

// Keeps the screen light enough to be drawn often.
function sweep() {
    trace(() => "sweep");
    const { lvLayerAct, lvLayerTop, lvLayerSys } = ui.NativeDisp;
    for (const layer of [lvLayerAct(), lvLayerTop(), lvLayerSys()]) {
        layer.clean();
        layer.removeStyleAll();
        layer.lvObjClearFlag(lv.LV_OBJ_FLAG_HIDDEN);
    }
    components.splice(0).forEach((thing) => thing.lvObjDel());
    ui.NativeDisp.lvDispSetRotation(lv.LV_DISP_ROT_90);
}

// Any text can end up as a snapshot's path, so none of them may lead out of this folder.
function makeFiles() {
    os.chdir(platform.root());
    writeFile("font.ttf", readBytes(FONT));
    for (const [name, width, height] of [["small.png", 20, 20], ["wide.png", 120, 30]]) {
        const picture = new ui.NativeLed({}, ui.NativeDisp.lvLayerAct());
        picture.lvObjSetSize(width, height);
        picture.lvSnapshotTake(lv.LV_IMG_CF_TRUE_COLOR_ALPHA, name, 1);
    }
    for (const name of ["broken.png", "broken.bin"]) writeFile(name, Uint8Array.from(some(() => below(256), 200)));
}

makeFiles();
while (calls < Number(wantedCalls)) {
    nestedCalls = 0;
    weighted(
        [components.length < 8 ? 50 : 0, create],
        [100, act],
        [1.5, touch],
        [0.7, redraw],
        [0.15, sweep],
    );
}
print(`seed ${seed}: ${calls} calls`);
