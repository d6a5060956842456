import { uiClass } from "ui.so";
import * as platform from "platform.so";
import { assert, captureOutput, equal, lv, make, matches, pixel, run, screen, test, throws, ui } from "../ui.js";

const names = (holder) => Object.getOwnPropertyNames(holder).filter((name) => name !== "constructor");

test("the object tree has the 47 classes, and each component class the 285 base methods", () => {
    equal([Object.keys(NativeObject), Object.keys(ui).length, uiClass.length], [["APP"], 47, 0]);
    equal(Object.keys(ui).slice(0, 5), ["NativeAnim", "NativeArea", "NativeArc", "NativeBar", "NativeBasicComponent"]);

    const base = names(ui.NativeBasicComponent.prototype);
    equal([base.length, base[0], base[192], base[284]], [285, "moveForeground", "lvObjAddStyle", "lvSnapshotTake"]);
    const components = Object.values(ui).filter((kind) => kind.length === 3);
    equal(components.length, 32);
    for (const { name, prototype } of components) {
        equal(names(prototype).slice(-285), base, name);
        equal(Object.keys(prototype), [], name);
    }
    throws(() => ui.NativeLabel(), /TypeError/);
});

test("the methods that are not realized log their C name, and only they", () => {
    const { prototype } = ui.NativeBasicComponent;
    const log = captureOutput(() => names(prototype).forEach((name) => prototype[name]()));
    equal(log.match(/Not yet realized/g).length, 183);
    matches(log, / lvObjGetCoords: Not yet realized \t\(in base_native line #\d+\)/);
    matches(log, / lvLayoutRegister: /);
});

test("a method finds its record by ClassId, and refuses any other object", () => {
    const [button, other, checkbox] = [make("Button", [7, 0]), make("Button"), make("Checkbox")];
    screen.lvObjUpdateLayout();
    equal([button.ClassP === other.ClassP, button.ClassP === checkbox.ClassP], [true, false]);
    equal(Object.keys(ui.NativeDisp.lvLayerAct()), ["ClassId"]);

    const style = new ui.NativeStyle();
    style.lvStyleInit();
    const impostors = [style, null, 5, { ClassId: button.ClassId }, Object.assign([1], { ClassId: 2 }), new ui.NativeColor()];
    for (const self of impostors) equal([button.getX.call(self), button.hasFlag.call(self, 1)], [undefined, undefined]);
    equal(checkbox.getText.call(button), undefined);
    style.lvStyleInit.call(Object.assign([], { ClassId: style.ClassId }));

    class Derived extends ui.NativeButton {}
    equal(new Derived({}, screen).getChildId(), 3);
    equal(button.getX(), 7);
    button.ClassId = checkbox.ClassId;
    equal(button.getX(), undefined);
});

test("the constants are LVGL's, and read-only", () => {
    equal(Object.getOwnPropertyNames(lv).filter((name) => /^(_?LV|FT)_/.test(name)).length, 646);
    equal(Object.keys(lv), []);
    Reflect.set(lv, "LV_EVENT_CLICKED", 1);
    equal(
        [lv.LV_EVENT_CLICKED, lv.LV_OBJ_FLAG_USER_4, lv._LV_STYLE_NUM_BUILT_IN_PROPS, lv._LV_STR_SYMBOL_DUMMY],
        [7, 0x40000000, 112, 61],
    );
    equal([lv.LV_PCT(50), lv.LV_PCT(-10), lv.LV_PCT("5"), lv.LV_GRID_FR(1)], [0x20000032, 0x200003f2, undefined, 0x1fffff9c]);
});

test("the touch panel's events become a point", () => {
    const [EV_KEY, EV_REL, EV_ABS, BTN_MOUSE] = [1, 2, 3, 0x110];
    const seen = [];
    screen.addEventCb(() => seen.push(ui.NativeIndev.lvIndevGetPoint()), lv.LV_EVENT_PRESSED);
    const poll = (...events) => {
        events.forEach((event) => platform.sendInput(...event));
        run();
        return ui.NativeIndev.lvIndevGetPointZw();
    };
    equal(poll([EV_ABS, 0, 99], [EV_ABS, 0, -5], [EV_ABS, 1, 10], [EV_KEY, BTN_MOUSE, 1]), { x: -5, y: 10 });
    equal(poll([EV_KEY, BTN_MOUSE, 0], [EV_REL, 0, 25], [EV_REL, 1, 30]), { x: 20, y: 40 });
    poll([EV_KEY, BTN_MOUSE, 1], [EV_KEY, BTN_MOUSE, 0], [EV_KEY, BTN_MOUSE, 2], [EV_KEY, 30, 1]);
    equal(seen, [{ x: 1269, y: 0 }]);
});

test("the display can be turned, and counts its idle time", () => {
    const { lvDispSetRotation, lvDispTrigActivity, lvDispGetInactiveTime } = ui.NativeDisp;
    lvDispSetRotation(lv.LV_DISP_ROT_NONE);
    equal([screen.getWidth(), screen.getHeight()], [800, 1280]);
    // A frame that a listener asks for as the screen learns its new size waits: until LVGL has turned, it would
    // draw what waits to be redrawn below the new bottom edge.
    const low = make("BasicComponent", [0, 1200, 800, 80]);
    run();
    low.lvObjSetStyleBgColor(0xff0000, 0);
    screen.addEventCb(() => run(), lv.LV_EVENT_SIZE_CHANGED);
    lvDispSetRotation(lv.LV_DISP_ROT_90);
    run();
    screen.removeEventCb();
    low.lvObjDel();
    equal([screen.getWidth(), screen.getHeight()], [1280, 800]);
    lvDispTrigActivity();
    run(90);
    equal(lvDispGetInactiveTime(), 90);
});

test("the theme, memory, group and random services", () => {
    screen.lvObjSetStyleBgColor(ui.NativeTheme.getColorPrimary(null), 0);
    run();
    equal([pixel(0, 0), ui.NativeTheme.getColorPrimary(5), ui.NativeTheme.getColorPrimary()], [0x2196f3, undefined, undefined]);

    const memory = ui.NativeMem.lvMemInit();
    const before = memory.getMemInfo();
    ui.NativeGroup.lvGroupGetDefault().lvGroupAddObj(make("Button"));
    equal(memory.getMemInfo(), before);
    equal(Object.keys(before).join(), "totalSize,freeCnt,freeSize,freeBiggestSize,usedCnt,maxUsed,usedPct,fragPct");
    // The sanitizer's build has no pool to count.
    assert(!before.totalSize || ui.NativeMem.lvMemInit().getMemInfo().usedCnt > before.usedCnt);

    const { lvRand } = ui.NativeMath;
    equal([lvRand(5, 5), lvRand(5), lvRand(1, 0)], [5, undefined, undefined]);
    equal([...new Set(Array.from({ length: 99 }, () => lvRand(-1, 1)))].sort(), [-1, 0, 1]);
});
