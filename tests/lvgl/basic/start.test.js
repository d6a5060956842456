// Each case starts the UI in a process of its own.
import * as os from "os";
import { buildFolder, equal, matches, readBytes, scratchPath, startScript, test, until } from "../../harness.js";

const STARTED = "NativeObject init successed!\n";

const PRELUDE = `
    import * as os from "os";
    import * as std from "std";
    import * as platform from "platform.so";
    import { callForInt, callForNothing } from "ui-probe.so";
    import { uiClass } from "ui.so";

    const library = "${buildFolder}/lib/kelv/ui.so";
    let ui;
    let now = 1e12;
    platform.stopClockAt(now);

    function init() {
        const result = new uiClass().init();
        ui = NativeObject.APP.NativeComponents;
        return result;
    }
    function step() {
        platform.stopClockAt((now += 30));
        return ui.NativeTimer.lvTimerHandler();
    }
    function paint(color) {
        ui.NativeDisp.lvLayerAct().lvObjSetStyleBgColor(color, 0);
        step();
        return platform.pixel(5, 5).toString(16);
    }
    function hide(node) {
        const path = platform.root() + node;
        os.rename(path, path + ".gone");
        return () => os.rename(path + ".gone", path);
    }
`;

async function outputOf(source, options) {
    const { status, output } = await startScript(PRELUDE + source, options).finished();
    equal(status, 0, output);
    return output;
}

test("a script runs a timer until SIGINT, and may end with everything still registered", async () => {
    const host = startScript(`${PRELUDE}
        init();
        const button = new ui.NativeButton();
        button.lvObjOnClick(() => button, button);
        const anim = ui.NativeAnim.lvAnimInit();
        anim.lvAnimSetExecCb(() => anim);
        anim.lvAnimSetRepeatCount(0xffff);
        anim.lvAnimStart();
        const timer = ui.NativeTimer.lvTimerCreate(() => {
            print("tick");
            std.out.flush();
            ui.NativeTimer.lvTimerDel(timer);
        }, 100);
        while (step() >= 0) os.sleep(1);
        print(step(), new uiClass().exit(), paint(0xabcdef));`);
    await until(() => host.output().includes("tick"));
    host.kill(os.SIGINT);
    equal(await host.finished(), { status: 0, output: `${STARTED}tick\n-1 true abcdef\n` });
});

const DISPLAY_FAILED = "fbdev_init failed\nkelv_m_lvgl_port_disp_init failed\ninvalid param\n";

for (const [fault, breakIt, lines] of [
    ["no frame buffer", `hide("/dev/fb0")`, `open /dev/fb0 failed\n${DISPLAY_FAILED}`],
    ["a failing ioctl", `platform.failCall("FBIOGET_VSCREENINFO")`, `ioctl failed\n${DISPLAY_FAILED}`],
    [
        "an empty frame buffer",
        `(platform.setPanelMode(0, 0, 32), () => platform.setPanelMode(800, 1280, 32))`,
        `mmap failed\n${DISPLAY_FAILED}`,
    ],
    [
        "no touch panel",
        `hide("/dev/input/event1")`,
        "open /dev/input/event1 fialed\nkelv_m_lvgl_port_input_init failed\ninvalid param\n",
    ],
]) {
    test(`with ${fault} every call is harmless, and a later init works`, async () => {
        const output = await outputOf(`
            const mend = ${breakIt};
            print(init(), Object.keys(ui).length);
            const style = new ui.NativeStyle();
            style.lvStyleInit();
            const label = new ui.NativeLabel();
            print(label.getX(), ui.NativeDisp.lvLayerAct(), ui.NativeFont.lvFontInit("/x", 9, 0), step() >= 0);
            mend?.();
            init();
            ui.NativeDisp.lvLayerAct().setLayout(1);
            new ui.NativeLabel({}, ui.NativeDisp.lvLayerAct()).lvObjAddStyle(style, 0);
            print(paint(0x123456));`);
        equal(output, `${STARTED}${lines}lvgl init failed!\ntrue 47\nundefined undefined undefined true\n${STARTED}123456\n`);
    });
}

test("a second init keeps the one display and the objects on it", async () => {
    const output = await outputOf(`
        init();
        const [first, screen] = [NativeObject, ui.NativeDisp.lvLayerAct()];
        init();
        new ui.NativeLabel({}, screen);
        print(first !== NativeObject, ui.NativeDisp.lvLayerAct().getChildCnt(), paint(0x123456));`);
    equal(output, `${STARTED}${STARTED}true 1 123456\n`);
});

test("what scripts hold is inert after kelv_m_lvgl_deinit, and the UI starts again", async () => {
    const output = await outputOf(`
        init();
        const label = new ui.NativeLabel({}, ui.NativeDisp.lvLayerAct());
        const style = new ui.NativeStyle();
        style.lvStyleInit();
        style.lvStyleSetPadAll(3);
        label.lvObjAddStyle(style, 0);
        const timer = ui.NativeTimer.lvTimerCreate(() => print("fired"), 1);
        callForNothing(library, "kelv_m_lvgl_deinit");
        print(label.getX(), callForInt(library, "kelv_m_lvgl_init"));
        style.lvStyleSetPadAll(4);
        print(label.getX(), paint(0x123456), ui.NativeTimer.lvTimerDel(timer));`);
    equal(output, `${STARTED}undefined 0\nundefined 123456 0\n`);
});

// A shutdown drops the animations that run, and what they hold goes with them once the script drops them too, also
// where their callback or variable refers back to them.
test("an animation that runs at kelv_m_lvgl_deinit goes once the script drops it", async () => {
    const output = await outputOf(`
        init();
        const kept = ["callback", "variable"].map((refer) => {
            const anim = ui.NativeAnim.lvAnimInit();
            anim.lvAnimSetValues(0, 1024);
            anim.lvAnimSetTime(1000);
            anim.lvAnimSetExecCb(refer === "callback" ? () => anim : () => {});
            if (refer === "variable") anim.lvAnimSetVar([anim]);
            anim.lvAnimStart();
            return new WeakRef(anim);
        });
        step();
        callForNothing(library, "kelv_m_lvgl_deinit");
        print(callForInt(library, "kelv_m_lvgl_init"), step() >= 0);
        std.gc();
        print(kept.map((ref) => ref.deref() === undefined).join());`);
    equal(output, `${STARTED}0 true\ntrue,true\n`);
});

// LVGL frees a widget's parts before its other children, whose destructors can still reach the widget. A
// drop-down moved to another screen leaves its list on the first, which goes after the system layer.
test("shutting down frees a widget that is a screen of its own, with a drop-down inside a child", async () => {
    const output = await outputOf(`
        init();
        const roller = new ui.NativeRoller({}, null);
        new ui.NativeDropdown({}, new ui.NativeButton({}, roller));
        const moved = new ui.NativeDropdown({}, ui.NativeDisp.lvLayerAct());
        moved.setParent(roller);
        step();
        callForNothing(library, "kelv_m_lvgl_deinit");
        print(roller.getX(), moved.getX());`);
    equal(output, `${STARTED}undefined undefined\n`);
});

test("the tick follows the wall clock, and restarts when that goes back past its origin", async () => {
    const output = await outputOf(`
        print([0, 1999, 500, -1, 41].map((offset) => {
            platform.stopClockAt(now + offset);
            return callForInt(library, "custom_tick_get");
        }).join());`);
    equal(output, "0,1999,500,0,42\n");
});

// The screen's top left corner is the start of the frame buffer's last line.
for (const [depth, width, height, expected] of [
    [32, 800, 1280, [0x40, 0xc0, 0xff, 0xff, 0x40, 0xc0, 0xff, 0xff, 0x40, 0xc0, 0xff, 0xff, 0, 0, 0, 0xff]],
    [24, 800, 1280, [0x40, 0xc0, 0xff, 0x40, 0xc0, 0xff, 0x40, 0xc0, 0xff, 0, 0, 0]],
    [16, 800, 1280, [0x08, 0xfe, 0x08, 0xfe, 0x08, 0xfe, 0, 0]],
    [8, 800, 1280, [0xf9, 0xf9, 0xf9, 0]],
    [1, 800, 1280, [0b111, 0]],
    [16, 2, 1280, [0x08, 0xfe, 0x08, 0xfe, 0, 0]],
]) {
    test(`a frame buffer of ${width} x ${height} x ${depth} holds the rotated screen`, async () => {
        const root = scratchPath();
        await outputOf(
            `platform.setPanelMode(${width}, ${height}, ${depth});
            init();
            const corner = new ui.NativeBasicComponent({}, ui.NativeDisp.lvLayerAct());
            corner.removeStyleAll();
            corner.lvObjSetSize(1, 3);
            corner.lvObjSetStyleBgColor(0xffc040, 0);
            corner.lvObjSetStyleBgOpa(255, 0);
            paint(0);`,
            { env: { KELV_ROOT: root } },
        );
        const lastLine = ((width * depth) / 8) * (height - 1);
        equal(readBytes(`${root}/dev/fb0`).subarray(lastLine, lastLine + expected.length), expected);
    });
}

test("a mode that the frame buffer's file cannot hold is refused", async () => {
    const modes = [[800, 1281, 32], [801, 1280, 32], [-800, -1280, 32], [2 ** 30, 2 ** 20, 32], [800, 1280, 32]];
    const output = await outputOf(
        `print(${JSON.stringify(modes)}.map((mode) => platform.setPanelMode(...mode)).join());
        platform.setPanelMode(800, 1281, 32);
        init();
        print(paint(0x123456));`,
    );
    equal(output, `false,false,false,false,true\n${STARTED}123456\n`);
});

test("an unknown depth is reported", async () => {
    matches(await outputOf("platform.setPanelMode(800, 1280, 4); init(); step();"), /\nunsupport pixel bit\n/);
});
