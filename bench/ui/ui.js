import * as std from "std";
import * as bare from "bare-lvgl.so";
import { lv, run, send, ui } from "../../tests/lvgl/ui.js";
import { atMost, ratio, residentMiB } from "../bench.js";

const screen = ui.NativeDisp.lvLayerAct();
bare.start();

function repeat(times, work) {
    return () => {
        for (let round = 0; round < times; round++) work();
    };
}

function addButtons(count) {
    const buttons = [];
    for (let index = 0; index < count; index++) {
        const button = new ui.NativeButton({}, screen);
        button.lvObjSetPos(10 + (index % 8) * 158, 10 + (index >> 3) * 130);
        button.lvObjSetSize(140, 60);
        const label = new ui.NativeLabel({}, button);
        label.lvLabelSetText(`Button ${index}`);
        label.lvObjCenter();
        buttons.push(button);
    }
    return buttons;
}

function cleanBoth() {
    screen.clean();
    bare.clean();
}

{
    const [button] = addButtons(1);
    const plain = Object.create({ getWidth: bare.empty });
    const getWidths = (object) => () => {
        for (let round = 0; round < 100_000; round++) object.getWidth();
    };
    atMost("ui: getWidth() / an empty native method", ratio(getWidths(button), getWidths(plain)), 1.5);

    const child = new ui.NativeLabel({}, button);
    const getParents = repeat(100_000, () => child.getParent());
    const unit = repeat(100_000, () => plain.getWidth());
    const amongFew = ratio(getParents, unit);
    const crowd = Array.from({ length: 10_000 }, ui.NativeDisp.lvLayerTop);
    atMost(`ui: getParent() among ${crowd.length} components / among 10`, ratio(getParents, unit) / amongFew, 1.5);
    cleanBoth();
}

atMost(
    "ui: 1000 labelled buttons from a script / from C++",
    ratio(() => addButtons(1000), () => bare.addButtons(1000), { tidy: cleanBoth }),
    1.5,
);

{
    const [button] = addButtons(48);
    bare.addButtons(48);
    const redraw = () => (screen.invalidate(), run());
    let color = 0;
    const recolour = () => (button.lvObjSetStyleBgColor(++color, 0), run());
    atMost("ui: a full redraw through the port / LVGL's unrotated render", ratio(redraw, bare.redraw, { rounds: 99 }), 2);
    atMost("ui: recolouring one button / a full redraw", ratio(recolour, redraw, { rounds: 99 }), 0.1);
    cleanBoth();
}

{
    const [button, listening] = addButtons(2);
    const style = new ui.NativeStyle();
    style.lvStyleInit();
    style.lvStyleSetPadAll(1);
    listening.lvObjOnClick((event) => event.lvEventGetTarget());
    const rounds = {
        "adding and removing a style": () => (button.lvObjAddStyle(style, 0), button.removeStyle(style, 0)),
        "adding and removing a listener": () => (button.lvObjOnClick(() => {}), button.removeEventCb()),
        "an event and its target": () => send(listening, lv.LV_EVENT_CLICKED),
        "creating and deleting an object": () => new ui.NativeLabel({}, button).lvObjDel(),
    };
    for (const [name, round] of Object.entries(rounds)) {
        repeat(1000, round)();
        std.gc();
        const before = residentMiB();
        repeat(1_000_000, round)();
        atMost(`ui: MiB gained in a million rounds of ${name}`, residentMiB() - before, 1);
    }
}
