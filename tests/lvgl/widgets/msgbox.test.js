import { assert, block, countPixels, equal, lv, make, run, screen, tap, test, ui, WHITE } from "../ui.js";

const RED = 0xff0000;
const CLOSE_BUTTON = [226, 34];
const exists = (object) => object.getWidth() !== undefined;
const isDimmed = () => countPixels(WHITE, [1000, 700, 1, 1]) === 0;

test("a box has a title, content and a close button, but neither text nor button row", () => {
    const box = make("Msgbox");
    block(RED, [0, 0, 10, 10], box.lvMsgboxGetContent());
    equal(countPixels(RED, [0, 0, 260, 100]), 100);
    const parts = ["Title", "CloseBtn", "Content", "Text", "Btns"].map((name) => box[`lvMsgboxGet${name}`]());
    equal(parts.map(exists), [true, true, true, false, false]);
    equal([box.lvMsgboxGetActiveBtn(), box.lvMsgboxGetActiveBtnText()], [undefined, undefined]);
});

test("scripts may delete a box's parts, and cannot take its close button away from it", () => {
    const box = make("Msgbox");
    box.lvMsgboxGetCloseBtn().setParent(screen);
    equal(box.getChildCnt(), 3);
    box.clean();
    equal([box.lvMsgboxGetTitle(), box.lvMsgboxGetCloseBtn(), box.lvMsgboxGetContent()].filter(exists), []);
});

// LVGL fills a box with its parts after building it, and each part tells the holder of its own parts.
test("a box that a listener deletes as LVGL fills it goes for scripts at once, and its parts stay in it", () => {
    const outer = block(WHITE, [0, 0, 300, 200]);
    const maker = block(RED, [0, 0, 10, 10], outer);
    const holder = block(RED, [0, 0, 300, 200], outer);
    let created = 0;
    let box;
    holder.addEventCb((event) => {
        if (++created !== 4) return;  // the close button's label: the holder heard of the box, its title and button
        event.lvEventGetTarget().setParent(screen);
        holder.clean();
    }, lv.LV_EVENT_CHILD_CREATED);
    maker.addEventCb(() => (box = make("Msgbox", [], holder)), lv.LV_EVENT_DELETE);
    outer.clean();
    run();
    equal([exists(box), screen.getChildCnt(), created], [false, 1, 4]);
});

test("however a box ends, it takes its backdrop along and nothing else", () => {
    const endings = {
        tap: () => tap(...CLOSE_BUTTON),
        close: (box) => box.lvMsgboxClose(),
        deletion: (box) => box.lvObjDel(),
        "twice later": (box) => (box.lvMsgboxCloseAsync(), box.lvMsgboxCloseAsync(), assert(exists(box))),
        "later and now": (box) => (box.lvMsgboxCloseAsync(), box.lvMsgboxClose()),
        "moved first": (box, panel) => (box.setParent(panel), box.lvMsgboxClose()),
        "flagged as modal": (box) => (box.lvObjAddFlag(lv.LV_OBJ_FLAG_WIDGET_1), tap(...CLOSE_BUTTON)),
    };
    const panel = block(RED, [0, 0, 300, 200]);
    for (const [name, end] of Object.entries(endings)) {
        for (const parent of [panel, null]) {
            const box = make("Msgbox", [], parent);
            equal(isDimmed(), !parent, name);
            end(box, panel);
            run();
            equal([exists(box), isDimmed(), countPixels(RED, [20, 20, 10, 10])], [false, false, 100], name);
        }
    }
});

test("the demonstration is a modal box of its own in the middle", () => {
    const box = make("Msgbox");
    box.lvMsgboxTest();
    assert(isDimmed() && countPixels(WHITE, [515, 335, 10, 130]) === 1300);
    tap(736, 359);
    equal([ui.NativeDisp.lvLayerTop().getChildCnt(), exists(box)], [0, true]);
});
