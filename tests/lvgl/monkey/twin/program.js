// The twin fuzzer's programs: an object tree with listeners, and what to do to it, as plain data that both of
// its sides carry out, one through the UI module (script.js) and one through LVGL alone (direct.cpp).
//
// objects[id] is what the program makes under that id: 0 to 2 are the active screen, the top and the system
// layer, there from the start; a part (a drop-down's list, a message box's close button) is named by its
// widget and comes with it. An object may be made again once it is gone, under the same id. Its listeners are
// {code, pre, then}: `pre` listens before the widget's own handler, and `then` is a list of actions:
//   ["del", id]  ["clean", id]  ["new", id, parent]  ["move", id, parent]  ["send", id, code]
//   ["scroll", id, y, animated]  ["step"] (30 ms of LVGL's timers, as a script that waits in a loop runs them)
// ops are the actions, and also
//   ["run", ms]  ["tap", x, y]  ["drag", x, y, toX, toY]  ["open", id]  ["close", id]
//   ["page", menu, page]  ["sidebar", menu, page]  ["timer", period, times, then]  ["anim", ms, then]
// Each side skips an action on an object that it sees as gone, or a "new" of one that lives.
import { seeded } from "../chance.js";

export const CODES = [
    ...["CHILD_CHANGED", "CHILD_CREATED", "CHILD_DELETED", "DELETE"],
    ...["CLICKED", "VALUE_CHANGED", "SCROLL", "SIZE_CHANGED"],
];
const FLOWS = ["ROW", "COLUMN", "ROW_WRAP", "COLUMN_WRAP"];
const CONTAINERS = ["screen", "top", "obj", "page"];
// A clean of a menu or a text area would take the parts that the widget needs, which the module keeps.
const CLEANABLE = ["screen", "top", "obj", "page", "msgbox"];
const MOVABLE = ["obj", "dropdown", "menu", "msgbox", "keyboard", "textarea"];

export function generate(seed, length = 20) {
    const { below, chance, pick, weighted } = seeded(seed);
    const objects = ["screen", "top", "sys"].map((kind) => ({ kind }));
    const add = (template) => objects.push(template) - 1;
    const place = () => [below(260), below(260)];
    const side = () => (chance(0.3) ? "content" : 20 + below(180));

    const widgets = [
        [10, () => add({ kind: "obj", pos: place(), size: [side(), side()] })],
        [1.5, () => add({ kind: "dropdown", pos: place(), part: "list" })],
        [1, () => {
            const menu = add({ kind: "menu", pos: place(), size: [200 + below(200), 150 + below(150)] });
            for (let pages = 1 + below(3); pages--;) add({ kind: "page", menu });
        }],
        [1, () => add({ kind: "msgbox", pos: place(), part: "close", modal: chance(0.2) })],
        [1, () => add({ kind: "keyboard", textarea: add({ kind: "textarea", pos: place() }) })],
    ];
    for (let count = 4 + below(7); count--;) weighted(...widgets);
    for (const template of objects) {
        if (template.kind !== "obj") continue;
        if (chance(0.3)) template.flex = pick(FLOWS);
        if (chance(0.3)) template.bubble = true;
    }
    for (const [id, template] of [...objects.entries()]) {
        if (template.part) template.part = add({ kind: template.part, of: id });
    }

    const ids = (test) => [...objects.keys()].filter((id) => test(objects[id]));
    const containers = ids(({ kind }) => CONTAINERS.includes(kind));
    const made = ids(({ kind, of }) => of === undefined && !["screen", "top", "sys"].includes(kind));
    const kinds = (...names) => ids(({ kind }) => names.includes(kind));

    // Where the build puts each object: later actions aim at its relatives.
    const parentOf = [];
    const build = [];
    for (const id of made) {
        const { kind, menu, modal } = objects[id];
        const parent = kind === "page" ? menu : modal ? -1 : pick(containers.filter((other) => other < id));
        parentOf[id] = parent;
        if (chance(0.85)) build.push(["new", id, parent]);
    }
    for (const id of objects.keys()) parentOf[id] ??= parentOf[objects[id].of];

    // The screen and the layers never overflow, nor an object that the build puts nothing in.
    const holders = containers.filter((id) => id > 2 && parentOf.includes(id));
    const scrollable = holders.length ? holders : containers;
    const relatives = (id) => [id, parentOf[id], ...ids(() => true).filter((other) => parentOf[other] === id)];
    // An object that can take the verb, near `self` if one is.
    function near(self, allowed) {
        const close = relatives(self).filter((id) => id >= 0 && allowed.includes(id));
        return chance(0.7) && close.length ? pick(close) : pick(allowed);
    }
    // A modal box goes with its backdrop in the module, where LVGL's own deletion leaves the backdrop.
    const deletable = made.filter((id) => !objects[id].modal).concat(kinds("close"));
    const movable = kinds(...MOVABLE).filter((id) => !objects[id].modal);
    const fresh = (self) => {
        const id = pick(made);
        const { kind, menu, modal } = objects[id];
        return ["new", id, kind === "page" ? menu : modal ? -1 : near(self, containers)];
    };
    // The module refuses to delete or move an object whose deletion has begun, as a DELETE listener's own is.
    function action(self, code) {
        const doomed = code === "DELETE" ? deletable.filter((id) => id !== self) : deletable;
        return weighted(
            [doomed.length ? 4 : 0, () => ["del", near(self, doomed)]],
            [2, () => ["clean", near(self, kinds(...CLEANABLE))]],
            [3, () => fresh(self)],
            [movable.length && code !== "DELETE" ? 3 : 0, () => ["move", near(self, movable), near(self, containers)]],
            [1, () => ["send", near(self, [...objects.keys()]), chance(0.8) ? "CLICKED" : "VALUE_CHANGED"]],
            [1, () => ["scroll", near(self, scrollable), below(150), chance(0.4)]],
            // The module refuses a step while LVGL builds or lays out objects, which is where those come.
            [["CHILD_CREATED", "SIZE_CHANGED"].includes(code) ? 0 : 1.5, () => ["step"]],
        );
    }
    const actions = (self, count, code) => Array.from({ length: count }, () => action(self, code));

    for (const [id, template] of objects.entries()) {
        const count = weighted([4, () => 0], [3, () => 1], [id < 3 ? 3 : 1, () => 2]);
        for (let index = 0; index < count; index++) {
            const listener = { code: pick(CODES), pre: chance(0.35) };
            listener.then = actions(id, 1 + below(2), listener.code);
            (template.listeners ??= []).push(listener);
        }
    }

    const dropdowns = kinds("dropdown");
    const menus = kinds("menu");
    const withSidebar = new Set();
    const pageOf = (menu) => pick(kinds("page").filter((id) => objects[id].menu === menu));
    // LVGL's menu keeps a replaced sidebar page inside the sidebar, where the module takes it out.
    const sidebar = (menu) => (withSidebar.add(menu), ["sidebar", menu, pageOf(menu)]);
    const ops = [...build, ["run", 30]];
    for (let count = length; count--;) {
        const sidebars = menus.filter((menu) => !withSidebar.has(menu));
        const anyone = pick([...objects.keys()]);
        ops.push(
            weighted(
                [6, () => action(anyone)],
                [3, () => ["send", anyone, chance(0.8) ? "CLICKED" : "VALUE_CHANGED"]],
                // Mostly where the build puts objects; a keyboard fills the lower half of its parent.
                [3, () => ["tap", below(chance(0.8) ? 400 : 1280), below(chance(0.8) ? 400 : 800)]],
                [2, () => ["drag", below(400), below(400), below(400), below(400)]],
                [3, () => ["run", 30 * (1 + below(3))]],
                [1.5, () => ["scroll", pick(scrollable), below(150), chance(0.4)]],
                [dropdowns.length, () => [chance(0.6) ? "open" : "close", pick(dropdowns)]],
                [menus.length, () => ((menu) => ["page", menu, pageOf(menu)])(pick(menus))],
                [sidebars.length / 2, () => sidebar(pick(sidebars))],
                [1.5, () => ["timer", pick([10, 30, 60]), 1 + below(3), actions(anyone, 1 + below(2))]],
                [1.5, () => ["anim", 30 * (2 + below(3)), actions(anyone, 1)]],
            ),
        );
    }
    ops.push(["run", 60]);
    return { seed: Number(seed), objects, ops };
}

// One object or op a line, so that a program reads, and a failing one can be cut down by hand.
export function format(program) {
    const lines = (list) => list.map((item) => `    ${JSON.stringify(item)}`).join(",\n");
    return `{"seed": ${program.seed},\n"objects": [\n${lines(program.objects)}\n],\n"ops": [\n${lines(program.ops)}\n]}\n`;
}
