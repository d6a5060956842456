import * as std from "std";
import { touch } from "platform.so";
import { assert, block, captureOutput, countPixels, drag, equal, lv, make, matches, run, screen, send, tap, test, ui, WHITE } from "../ui.js";

const CLICKED = lv.LV_EVENT_CLICKED;

test("a listener gets one event, which is spent when it returns", () => {
    const button = make("Button", [30, 0, 50, 50]);
    let seen;
    button.addEventCb(function (...args) {
        const [event] = args;
        const target = event.lvEventGetTarget();
        seen = { event, facts: [this, args.length, target.getX(), target !== event.lvEventGetTarget(), event.lvEventGetDrawPartDsc()] };
    }, CLICKED, 42);
    tap(50, 20);
    equal(seen.facts, [null, 1, 30, true, undefined]);
    equal([seen.event.lvEventGetUserData(), seen.event.lvEventGetTarget()], [42, undefined]);
});

// A script that keeps the last event in its listener's user data makes a cycle through the event: both go once the
// object and the script's own hold are gone, or a terminal grows by each screen that does so.
test("an event kept in its listener's user data goes with that", () => {
    const kept = (() => {
        const button = make("Button");
        const state = {};
        button.addEventCb((event) => (state.last = event), CLICKED, state);
        send(button, CLICKED);
        equal(state.last.lvEventGetUserData(), state);
        button.lvObjDel();
        return [new WeakRef(state), new WeakRef(state.last)];
    })();
    run();
    std.gc();
    equal(kept.map((ref) => ref.deref()), [undefined, undefined]);
});

test("any number of listeners run in order, past one that throws, until removed", () => {
    const button = make("Button");
    const calls = [];
    const listeners = Array.from({ length: 100 }, (_, index) => () => calls.push(index));
    button.lvObjOnClick(() => {
        button.removeEventCb(listeners[1]);
        throw new Error("from a listener");
    });
    listeners.forEach((listener) => button.lvObjOnClick(listener));
    button.addEventCb(() => calls.push("early"), CLICKED | lv.LV_EVENT_PREPROCESS);
    button.addEventCb(listeners[0], String(CLICKED));

    matches(captureOutput(() => equal(send(button, CLICKED), 1)), /Error: from a listener/);
    equal(calls.splice(0), ["early", 0, ...[...listeners.keys()].slice(2)]);
    button.removeEventCb(42);
    button.lvObjOnClick(listeners[7]);
    send(button, CLICKED);
    equal(calls, [7]);
});

test("a listener's event code is compared whole", () => {
    const button = make("Button");
    const calls = [];
    button.addEventCb(() => calls.push(263), 256 + CLICKED);
    button.addEventCb(() => calls.push("clicked"), CLICKED);
    send(button, CLICKED);
    send(button, 256 + CLICKED);
    equal(calls, ["clicked", 263]);
});

test("listeners go with their component, not with another of the same object", () => {
    const calls = [];
    const kept = ui.NativeDisp.lvLayerAct();
    kept.lvObjOnClick(() => calls.push("kept"));
    ui.NativeDisp.lvLayerAct().lvObjOnClick(() => calls.push("dropped"));
    screen.removeEventCb();
    std.gc();
    send(screen, CLICKED);
    equal(calls, ["kept"]);
});

test("events that need a parameter cannot be sent", () => {
    const wheel = make("Colorwheel");
    for (const code of [1, 13, 17, 21, 26, 33, 41, 44, 13 | lv.LV_EVENT_PREPROCESS, "7"]) {
        equal(send(wheel, code), undefined, `code ${code}`);
    }
});

test("a widget does not take an event that bubbled up from a child for its own", () => {
    const slider = make("Slider", [0, 0, 200, 50]);
    const child = make("Button", [0, 0, 30, 30], slider);
    child.lvObjAddFlag(lv.LV_OBJ_FLAG_EVENT_BUBBLE);
    let width;
    slider.lvObjOnClick((event) => (width = event.lvEventGetTarget().getWidth()));
    tap(15, 15);
    equal(width, 30);
});

test("a click listener can rebuild the panel that it is in", () => {
    const panel = block(WHITE, [0, 0, 300, 50]);
    panel.lvObjSetFlexFlow(lv.LV_FLEX_FLOW_ROW);
    const button = make("Button", [0, 0, 50, 50], panel);
    let facts;
    button.lvObjOnClick(() => {
        panel.clean();
        const fresh = block(0xff0000, [0, 0, 10, 10], panel);
        panel.lvObjUpdateLayout();
        facts = [button.getX(), panel.getChildCnt(), fresh.getChildId(), fresh.getX()];
    });
    button.lvObjOnClick(() => (facts = "ran for a deleted object"));
    equal(send(button, CLICKED), 0);
    equal(facts, [undefined, 1, 0, 0]);
    equal(countPixels(0xff0000, [0, 0, 50, 50]), 100);
});

test("an object can be deleted, cleaned or moved from a listener for any event", () => {
    const meddlers = [
        (parent, object, code) => {
            object.lvObjDel();
            if (code !== lv.LV_EVENT_DELETE) equal(object.getX(), undefined);
        },
        (parent) => parent.lvObjDel(),
        (parent) => parent.clean(),
        (parent, object) => (object.setParent(screen), object.lvObjDel()),
    ];
    let meddled = 0;
    const log = captureOutput(() => {
        for (let code = 1; code < lv._LV_EVENT_LAST; code++) {
            for (const meddle of meddlers) {
                const parent = block(0, [0, 0, 60, 60]);
                const [object] = [0, 1].map(() => make("Textarea", [0, 0, 50, 50], parent));
                let fired = false;
                // Once: a DELETE listener that deletes its object's parent again would fire itself for ever.
                object.addEventCb(() => fired || ((fired = true), meddle(parent, object, code)), code);
                make("Led", [0, 90], object);
                object.lvObjSetWidth(55);
                drag([20, 40], [20, 10]);
                send(object, code);
                if (fired) equal(object.getX(), undefined, `code ${code}`);
                meddled += fired;
                screen.clean();
            }
        }
    });
    equal(log, "");
    assert(meddled >= 4 * 40, `${meddled} listeners fired`);
});

test("changes asked for during drawing are made afterwards, in order, and those of a layout's listeners within it", () => {
    const [box, follower] = [block(0xff0000, [0, 0, 10, 10]), block(0, [0, 20, 1, 1])];
    box.addEventCb(() => follower.lvObjSetWidth(2 * box.getWidth()), lv.LV_EVENT_SIZE_CHANGED);
    box.lvObjSetWidth(15);
    box.lvObjUpdateLayout();
    equal(follower.getWidth(), 30);

    box.addEventCb(() => {
        box.removeEventCb();
        for (const color of [0x00ff00, 0x0000ff]) box.lvObjSetStyleBgColor(color, 0);
    }, lv.LV_EVENT_DRAW_MAIN_BEGIN);
    equal([countPixels(0xff0000, [0, 0, 15, 10]), countPixels(0x0000ff, [0, 0, 15, 10])], [150, 150]);
});

test("listeners of children's events change and move at once, as in LVGL", () => {
    const [parent, other, mover] = [[0, 0, 100, 100], [200, 0, 50, 50], [300, 0, 10, 10]].map((place) => block(WHITE, place));
    const seen = [];
    parent.addEventCb(() => {
        parent.removeEventCb();
        other.setStylePadTop(7, 0);
        mover.setParent(other);
        seen.push(other.getStylePadTop(0), other.getChildCnt(), mover.getParent() === other);
    }, lv.LV_EVENT_CHILD_CHANGED);
    const child = block(WHITE, [0, 0, 10, 10], parent);
    child.lvObjDel();
    equal(seen, [7, 1, true]);
});

test("listeners that keep firing themselves are cut off", () => {
    const box = make("BasicComponent");
    box.addEventCb(() => [1, 2].forEach((pad) => box.setStylePadTop(pad)), lv.LV_EVENT_STYLE_CHANGED);
    matches(captureOutput(() => box.setStylePadTop(3)), /listeners keep firing each other/);

    const churn = () => make("Led", [], box).lvObjDel();
    box.removeEventCb();
    box.addEventCb(churn, lv.LV_EVENT_CHILD_DELETED);
    matches(captureOutput(churn), /listeners keep firing each other/);
    box.removeEventCb();

    // LVGL's clean goes on until no child is left.
    const kept = [];
    const refill = () => {
        kept.push(make("BasicComponent", [], box));
        kept.at(-1).addEventCb(refill, lv.LV_EVENT_DELETE);
    };
    refill();
    matches(captureOutput(() => box.clean()), /listeners keep firing each other/);
    equal([box.getChildCnt(), kept.length], [0, 10001]);
});

const fill = (list) => Array.from({ length: 10 }, () => block(0xff, [0, 0, 100, 50], list));

function filledList() {
    const list = block(0, [0, 0, 100, 100]);
    list.lvObjSetFlexFlow(lv.LV_FLEX_FLOW_COLUMN);
    return [list, fill(list)];
}

test("any listener can refill a list, lay it out and scroll it", () => {
    for (const code of [CLICKED, lv.LV_EVENT_SCROLL_END]) {
        for (const position of [120, undefined]) {
            const [list, [old]] = filledList();
            list.scrollToY(30);
            list.addEventCb(() => {
                list.removeEventCb();
                if (position) list.addState(lv.LV_STATE_USER_1);
                list.clean();
                fill(list);
                [list, screen].forEach((object) => object.lvObjUpdateLayout());
                if (position) list.scrollToY(position);
            }, code);
            equal(captureOutput(() => send(list, code)), "");
            equal([old.getX(), list.getChildCnt(), list.getScrollTop()], [undefined, 10, position ?? 0], `code ${code}`);
        }
    }
});

test("a postponed change does not undo one that is made later in the same step", () => {
    const [list] = filledList();
    const calls = [];
    list.addEventCb(() => (calls.push("add"), list.addState(lv.LV_STATE_USER_1)), lv.LV_EVENT_SCROLL);
    const anim = ui.NativeAnim.lvAnimInit();
    anim.lvAnimSetExecCb(() => (calls.push("clear"), list.clearState(lv.LV_STATE_USER_1)));
    anim.lvAnimStart();
    list.scrollToY(200, lv.LV_ANIM_ON);
    run(60);
    equal([calls.slice(-2), list.hasState(lv.LV_STATE_USER_1)], [["add", "clear"], false]);
});

test("a list can be deleted in a drag whose pressed item has left it", () => {
    const [list, items] = filledList();
    for (const y of [90, 70, 40, 10]) {
        touch(50, y, true);
        run();
        if (y !== 40) continue;
        assert(list.getScrollTop() > 0);
        items[1].setParent(screen);
        list.lvObjDel();
    }
    tap(50, 10);
    equal(screen.getChildCnt(), 1);
});

// A drop-down's destructor deletes its list, after LVGL let go of the drop-down. The finger lands before the
// drop-down is laid out, on the screen, which is not locked to it: LVGL looks again for what is under it.
test("a press that a step in a deletion begins on the object being destructed ends with it", () => {
    const dropdown = make("Dropdown", [50, 50, 150, 40]);
    const pressed = [];
    for (const [name, object] of [["dropdown", dropdown], ["screen", screen]]) {
        object.addEventCb(() => pressed.push(name), lv.LV_EVENT_PRESSED);
    }
    const list = dropdown.getList();
    list.addEventCb(() => run(), lv.LV_EVENT_DELETE);
    touch(100, 70, true);
    run();
    dropdown.lvObjDel();
    run();
    touch(100, 70, false);
    run();
    equal(pressed, ["screen", "dropdown", "screen"]);
});

test("a screen's listeners can load screens", () => {
    const [first, second] = [new ui.NativeBasicComponent(), new ui.NativeBasicComponent()];
    make("Led", [], second);
    first.addEventCb(() => [first, second].forEach(ui.NativeDisp.lvScrLoad), lv.LV_EVENT_SCREEN_LOADED);
    first.addEventCb(() => first.lvObjDel(), lv.LV_EVENT_SCREEN_UNLOADED);
    ui.NativeDisp.lvScrLoad(first);
    equal([ui.NativeDisp.lvLayerAct().getChildCnt(), first.getX()], [1, undefined]);

    second.addEventCb(() => ui.NativeDisp.lvScrLoad(screen), lv.LV_EVENT_SCREEN_LOADED);
    screen.addEventCb(() => ui.NativeDisp.lvScrLoad(second), lv.LV_EVENT_SCREEN_LOADED);
    matches(captureOutput(() => ui.NativeDisp.lvScrLoad(screen)), /listeners keep firing each other/);
    second.removeEventCb();
    screen.removeEventCb();
});

// LVGL puts a drop-down's list on the drop-down's screen, and frees a widget's parts before its other children.
test("a widget that is a screen of its own can be cleaned and deleted from a listener", () => {
    for (const kind of ["Roller", "Textarea", "Tabview"]) {
        for (const nested of [false, true]) {
            const widget = new ui[`Native${kind}`]({}, null);
            const button = make("Button", [0, 0, 40, 40], widget);
            const dropdown = make("Dropdown", [], nested ? button : widget);
            run();
            const trigger = make("Button", [0, 0, 50, 50]);
            trigger.lvObjOnClick(() => (widget.clean(), widget.lvObjDel()));
            const note = `${kind}, drop-down ${nested ? "in a button" : "beside one"}`;
            equal(captureOutput(() => send(trigger, CLICKED)), "", note);
            run();
            equal([widget.getX(), button.getX(), dropdown.getX(), ui.NativeDisp.lvLayerSys().getChildCnt()],
                [undefined, undefined, undefined, 0], note);
            trigger.lvObjDel();
        }
    }
});

// LVGL may give a freed object's address to the next one made, and a listener may make it before LVGL's work on
// the freed one is done.
test("a widget that a listener makes while others are freed comes out whole, and stays", () => {
    const cases = [
        ["deleted", (parent) => [parent, lv.LV_EVENT_CHILD_DELETED], (doomed) => doomed.lvObjDel()],
        ["cleaned", (parent, doomed) => [doomed.getList(), lv.LV_EVENT_DELETE], (doomed, parent) => parent.clean()],
    ];
    const plain = make("Table", [], block(WHITE, [0, 0, 400, 300]));
    for (const [name, listened, free] of cases) {
        for (const inListener of [false, true]) {
            const [parent, home] = [0, 300].map((y) => block(WHITE, [0, y, 400, 300]));
            make("Table", [], parent);
            run();
            const doomed = make(name === "cleaned" ? "Dropdown" : "Table", [], parent);
            let made;
            const [target, code] = listened(parent, doomed);
            target.addEventCb(() => (made ??= make("Table", [], home)), code);
            const trigger = make("Button", [500, 0, 50, 50]);
            trigger.lvObjOnClick(() => free(doomed, parent));
            inListener ? send(trigger, CLICKED) : free(doomed, parent);
            run();
            const note = `${name}, ${inListener ? "in a listener" : "at the top level"}`;
            equal([made.getWidth(), made.getHeight()], [plain.getWidth(), plain.getHeight()], note);
            [parent, home, trigger].forEach((object) => object.lvObjDel());
        }
    }
});

test("a parent hears of a deleted child before the deletion returns, inside a listener as at the top level", () => {
    for (const inListener of [false, true]) {
        const parent = block(WHITE, [0, 0, 100, 100]);
        const children = [0, 1].map(() => make("Led", [], parent));
        run();
        const heard = [];
        for (const [code, name] of [[lv.LV_EVENT_CHILD_CHANGED, "changed"], [lv.LV_EVENT_CHILD_DELETED, "deleted"]]) {
            parent.addEventCb(() => heard.push(`${name} ${parent.getChildCnt()}`), code);
        }
        const free = () => {
            children.forEach((child) => (child.lvObjDel(), heard.push("returned")));
            parent.lvObjDel();
        };
        const trigger = make("Button", [500, 0, 50, 50]);
        trigger.lvObjOnClick(free);
        inListener ? send(trigger, CLICKED) : free();
        run();
        const expected = ["changed 1", "deleted 1", "returned", "changed 0", "deleted 0", "returned"];
        equal(heard, expected, inListener ? "in a listener" : "at the top level");
        trigger.lvObjDel();
    }
});

test("a clean says nothing to the object's listeners, inside a listener as at the top level", () => {
    const parent = block(WHITE, [0, 0, 100, 100]);
    const heard = [];
    for (const code of [lv.LV_EVENT_CHILD_CHANGED, lv.LV_EVENT_CHILD_DELETED]) {
        parent.addEventCb(() => heard.push(code), code);
    }
    const fill = () => [0, 1, 2].map(() => make("Led", [], parent));
    fill();
    run();
    const byFilling = heard.splice(0);
    parent.clean();
    run();
    equal(heard, []);
    fill();
    const trigger = make("Button");
    trigger.lvObjOnClick(() => (parent.clean(), fill()));
    run();
    heard.length = 0;
    send(trigger, CLICKED);
    run();
    equal([heard, parent.getChildCnt()], [byFilling, 3]);
});

test("what dies with an object goes for scripts at once with it, inside a listener as at the top level", () => {
    const alive = (object) => object.getWidth() !== undefined;
    const cases = {
        "a drop-down's list": () => {
            const dropdown = make("Dropdown");
            dropdown.open();
            const list = dropdown.getList();
            return [dropdown, () => [list].filter(alive)];
        },
        "a modal message box's backdrop": () => [make("Msgbox", [], null), () => ui.NativeDisp.lvLayerTop().getChildCnt()],
        "an input method's keyboard and panel": () => {
            const keyboard = make("Keyboard");
            const ime = keyboard.lvImePinyinCreate();
            keyboard.lvImePinyinSetKeyboard(ime);
            const panel = keyboard.lvImePinyinGetCandPanel(ime);
            return [ime, () => [keyboard, panel].filter(alive)];
        },
    };
    for (const [name, build] of Object.entries(cases)) {
        for (const inListener of [false, true]) {
            const [doomed, companions] = build();
            run();
            let left;
            const free = () => (doomed.lvObjDel(), (left = companions()));
            const trigger = make("Button", [500, 0, 50, 50]);
            trigger.lvObjOnClick(free);
            inListener ? send(trigger, CLICKED) : free();
            run();
            const note = `${name}, ${inListener ? "in a listener" : "at the top level"}`;
            equal([left, companions()].map((rest) => rest.length ?? rest), [0, 0], note);
            screen.clean();
        }
    }
});
