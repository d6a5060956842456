import * as std from "std";
import { heapInUse } from "ui-probe.so";
import { assert, block, captureOutput, equal, lv, make, matches, run, screen, send, tap, test, ui, WHITE } from "../ui.js";

const { lvTimerCreate, lvTimerDel, lvTimerHandler } = ui.NativeTimer;

test("a timer fires with its user data, past exceptions, until it is deleted or dropped", () => {
    const calls = [];
    const timer = lvTimerCreate((data) => {
        calls.push(data);
        throw new Error("from a timer");
    }, 90, "data");
    const inert = lvTimerCreate({}, 10);
    lvTimerCreate(() => calls.push("dropped"), 10);
    matches(captureOutput(() => run(210)), /Error: from a timer/);
    assert(lvTimerHandler() <= 10);
    equal([timer, timer, inert, new ui.NativeTimer(), 5].map(lvTimerDel), [0, 0, 0, 0, 0]);
    run(210);
    equal(calls, ["data", "data"]);
    equal([lvTimerCreate(print), lvTimerCreate(print, "5"), lvTimerCreate(5, 5)], [undefined, undefined, undefined]);
});

test("a timer may end itself, step the loop and make other timers, and fires once a step", () => {
    const counts = [0, 0, 0];
    const deleting = lvTimerCreate(() => (counts[0]++, lvTimerDel(deleting), lvTimerHandler()), 0);
    let dropping = lvTimerCreate(() => (counts[1]++, (dropping = null)), 0);
    let chain;
    const renew = () => (chain = lvTimerCreate(() => (counts[2]++, renew()), 0));
    renew();
    run(150);
    lvTimerDel(chain);
    equal(counts, [1, 1, 5]);
});

// A listener that a script's own call sets off may wait in a loop of steps, as a dialog would. The sanitizer's
// build has no pool to count, and sees instead that nothing released early is used again.
test("a listener that steps LVGL in a loop holds none of what it makes and frees meanwhile", () => {
    const used = () => ui.NativeMem.lvMemInit().getMemInfo().usedCnt;
    const label = make("Label");
    const button = make("Button");
    const timer = lvTimerCreate(() => block(WHITE, [0, 0, 5, 5], button).lvObjDel(), 30, {});
    const early = lvTimerCreate(() => {}, 100000, {});
    const counts = [];
    button.lvObjOnClick(() => {
        let own = lvTimerCreate(() => {}, 100000, {});
        // Made before the loop, and held until the listener returns.
        block(WHITE, [0, 0, 5, 5]).lvObjDel();
        lvTimerDel(early);
        for (let step = 1; step <= 300; step++) {
            label.lvLabelSetText(`step ${step}`);
            block(WHITE, [0, 0, 10, 10], label).lvObjDel();
            const next = lvTimerCreate(() => {}, 100000, {});
            lvTimerDel(own);
            own = next;
            run();
            if (step % 100 === 0) counts.push(used());
        }
        lvTimerDel(own);
    });
    send(button, lv.LV_EVENT_CLICKED);
    lvTimerDel(timer);
    equal(counts, [counts[0], counts[0], counts[0]]);
});

// Nothing further up the stack knows what a listener's own calls make, so LVGL's freeing of it goes at once: a
// loop that makes and deletes, and a step that draws translucent layers, need no more than at the top level.
test("a listener needs no more memory for what its own calls make and free than the top level", () => {
    const memory = () => ui.NativeMem.lvMemInit().getMemInfo();
    const marks = [];
    const button = make("Button");
    button.lvObjOnClick(() => {
        for (let round = 1; round <= 3000; round++) {
            make("Label").lvObjDel();
            if (round % 1000 === 0) marks.push([heapInUse(), memory().usedCnt]);
        }
    });
    send(button, lv.LV_EVENT_CLICKED);
    const [[heap, blocks], , [heapAfter, blocksAfter]] = marks;
    assert(heapAfter - heap < 2e5 && blocksAfter - blocks < 50, `${heapAfter - heap} bytes, ${blocksAfter - blocks} blocks more`);

    const translucent = new ui.NativeStyle();
    translucent.lvStyleInit();
    translucent.lvStyleSetOpa(128);
    for (let index = 0; index < 8; index++) block(0x0000ff, [index * 60, 0, 500, 500]).lvObjAddStyle(translucent, 0);
    const drawn = () => (screen.invalidate(), run(), memory().maxUsed);
    const topLevel = drawn();
    let inListener;
    button.lvObjOnClick(() => (inListener = drawn()));
    send(button, lv.LV_EVENT_CLICKED);
    equal(inListener, topLevel);
});

// The texts that LVGL reads where the module keeps them, replaced at each step: those given since the listener
// began go at the end of each step too.
test("a listener that steps LVGL in a loop holds none of the texts that it gives LVGL and replaces meanwhile", () => {
    const dropdown = make("Dropdown");
    const label = make("Label");
    const button = make("Button");
    const long = (step) => `${step} `.padEnd(20000, "x");
    const timer = lvTimerCreate(() => {
        dropdown.setText(long(++given));
        label.lvLabelSetTextStatic(long(given));
    }, 30, {});
    let given = 0;
    const heap = [];
    button.lvObjOnClick(() => {
        for (let step = 1; step <= 300; step++) {
            run();
            if (step % 100 === 0) heap.push(heapInUse());
        }
    });
    send(button, lv.LV_EVENT_CLICKED);
    lvTimerDel(timer);
    assert(given >= 300 && heap[2] - heap[0] < 1e6, `${given} texts, ${heap[2] - heap[0]} bytes more`);
});

// A deletion that waited for LVGL's call that went on with the object is made at the end of the step in which
// that call returned. One that waits for what the listener itself is inside, as LVGL goes on inserting into the
// text area once its INSERT listener returns, goes on waiting, or the sanitizer sees LVGL use it.
test("a listener that steps LVGL in a loop has the deletions made that no longer wait", () => {
    const held = make("BasicComponent", [0, 0, 200, 200]);
    const outer = make("Textarea", [0, 0, 100, 40], held);
    // Each holder goes in its text area's VALUE_CHANGED listener, while LVGL goes on setting the text.
    const timer = lvTimerCreate(() => {
        const holder = make("BasicComponent", [0, 0, 200, 200]);
        const area = make("Textarea", [0, 0, 100, 40], holder);
        area.addEventCb(() => holder.lvObjDel(), lv.LV_EVENT_VALUE_CHANGED);
        area.lvTextareaSetText("x".repeat(1000));
    }, 30, {});
    const heap = [];
    outer.addEventCb(() => {
        held.lvObjDel();
        for (let step = 1; step <= 300; step++) {
            run();
            if (step % 100 === 0) heap.push(heapInUse());
        }
    }, lv.LV_EVENT_INSERT);
    outer.lvTextareaAddText("y");
    lvTimerDel(timer);
    run();
    assert(heap[2] - heap[0] < 1e5, `${heap[2] - heap[0]} bytes more`);
});

// A step that a listener runs sends the events of an animated scroll straight from LVGL's timers, as a step from
// the top does, and LVGL goes on with nothing that their listeners delete.
test("in a listener's step, the listeners of an animated scroll delete at once", () => {
    const scrolls = {
        "text area": (holder) => {
            const area = make("Textarea", [0, 0, 300, 60], holder);
            area.lvTextareaSetText("a\nb\nc\nd\ne\nf\ng\nh");
            run();
            area.scrollToY(0, lv.LV_ANIM_ON);
            return [area, area];
        },
        "tab view": (holder) => {
            const view = make("Tabview", [0, 0, 300, 200], holder);
            view.lvTabviewAddTab("One");
            view.lvTabviewAddTab("Two");
            run();
            view.lvTabviewSetAct(1, lv.LV_ANIM_ON);
            return [view, view.lvTabviewGetContent()];
        },
    };
    const opener = make("Button", [400, 0, 50, 50]);
    opener.lvObjOnClick(() => run(90));
    for (const [name, start] of Object.entries(scrolls)) {
        const holder = make("BasicComponent", [0, 0, 400, 400]);
        const heard = [];
        holder.addEventCb(() => heard.push("child deleted"), lv.LV_EVENT_CHILD_DELETED);
        const [widget, scrolled] = start(holder);
        scrolled.addEventCb(() => {
            if (heard.length) return;
            heard.push("scroll");
            widget.lvObjDel();
            heard.push("deleted");
        }, lv.LV_EVENT_SCROLL);
        send(opener, lv.LV_EVENT_CLICKED);
        equal(heard, ["scroll", "child deleted", "deleted"], name);
        holder.lvObjDel();
    }
});

// A scroll that LVGL sends inside another event, as the tab view's content where its buttons pick a tab, is no
// event of the step that its listener runs: LVGL goes on to mark the tab's button once that listener returns, so a
// deletion in the step waits for that, as one in the listener does.
test("in a listener's step, a deletion waits for what LVGL goes on with after the listener's own event", () => {
    for (const where of ["the listener, after a step", "a timer of the listener's step"]) {
        const view = make("Tabview", [0, 0, 300, 200]);
        view.lvTabviewAddTab("One");
        view.lvTabviewAddTab("Two");
        run();
        const heard = [];
        screen.addEventCb(() => heard.push("child deleted"), lv.LV_EVENT_CHILD_DELETED);
        const remove = () => (view.lvObjDel(), heard.push("deleted"));
        const content = view.lvTabviewGetContent();
        content.addEventCb(() => {
            if (heard.length) return;
            heard.push("scroll");
            if (where.startsWith("a timer")) {
                const timer = lvTimerCreate(() => (lvTimerDel(timer), remove()), 0, {});
                run(60);
            } else {
                run();
                remove();
            }
            heard.push("returned");
        }, lv.LV_EVENT_SCROLL_BEGIN);
        send(view.lvTabviewGetTabBtns(), lv.LV_EVENT_VALUE_CHANGED);
        screen.removeEventCb();
        equal(heard, ["scroll", "deleted", "returned", "child deleted"], where);
    }
});

// Listeners that keep firing each other are cut off, but a dialog's loop is no such chain: what each of its
// steps sets off is counted on its own, and the button that ends the dialog is heard after any number of steps.
test("a listener that waits in a loop of steps goes on hearing what each step sets off", () => {
    const other = make("BasicComponent");
    const ok = make("Button", [400, 100, 100, 60]);
    let fired = 0;
    let heard = 0;
    let clicked = 0;
    other.addEventCb(() => heard++, lv.LV_EVENT_VALUE_CHANGED);
    ok.lvObjOnClick(() => clicked++);
    const timer = lvTimerCreate(() => {
        fired++;
        for (let event = 0; event < 100; event++) send(other, lv.LV_EVENT_VALUE_CHANGED);
    }, 30, {});
    const opener = make("Button");
    opener.lvObjOnClick(() => {
        for (let step = 0; step < 120; step++) run();
        lvTimerDel(timer);
        tap(450, 130);
    });
    send(opener, lv.LV_EVENT_CLICKED);
    equal([fired > 100, heard === fired * 100, clicked], [true, true, 1]);
});

// Script code that a method runs as it reads an argument, such as a getter, runs inside the method, which still
// holds the object that it was called on: a step there frees nothing that the listener made.
test("a step inside a method's getter in a listener frees nothing that the method still holds", () => {
    const outcomes = [];
    const button = make("Button");
    button.lvObjOnClick(() => {
        const view = make("Tileview", [0, 0, 200, 100]);
        const { objIndex } = view.lvTileviewAddTile(0, 0, lv.LV_DIR_ALL);
        const tile = {
            get objIndex() {
                view.lvObjDel();
                run();
                return objIndex;
            },
        };
        try {
            view.lvTileviewSetTile(tile, 0);
        } catch (error) {
            outcomes.push(error);
        }
        outcomes.push(view.getWidth());
    });
    send(button, lv.LV_EVENT_CLICKED);
    run();
    equal(outcomes, [null, undefined]);
});

// A step that a getter runs may make a deletion that waited, as a message box's close: what the method works on
// goes once the method has returned, at the top level and in a listener alike.
test("a step inside a method's getter leaves the method what it works on", () => {
    const widths = [];
    const highlightAfterStep = () => {
        const box = new ui.NativeMsgbox({}, screen);
        const calendar = new ui.NativeCalendar({}, box.lvMsgboxGetContent());
        box.lvMsgboxCloseAsync();
        const dates = [{ year: 2024, month: 1, day: 1 }];
        Object.defineProperty(dates, 0, { get: () => (run(), { year: 2024, month: 1, day: 1 }) });
        calendar.lvCalendarSetHighlightedDates(dates);
        widths.push(calendar.getWidth());
    };
    highlightAfterStep();
    const button = make("Button");
    button.lvObjOnClick(highlightAfterStep);
    send(button, lv.LV_EVENT_CLICKED);
    run();
    equal([widths, screen.getChildCnt()], [[undefined, undefined], 1]);
});

// LVGL goes on with the parent that its deletion or move tells of the change, and bubbles CHILD_DELETED up from
// it: where the listener moves that parent into an object of its own and deletes both, then steps, the step
// must not release what the held parent still points at.
test("a step in a listener releases nothing that what LVGL goes on with points at", () => {
    for (const change of [(child) => child.lvObjDel(), (child) => child.setParent(make("BasicComponent"))]) {
        const parent = make("BasicComponent", [0, 0, 100, 100]);
        const child = make("BasicComponent", [0, 0, 10, 10], parent);
        let heard = 0;
        parent.addEventCb(() => {
            if (heard++) return;
            const holder = make("BasicComponent");
            parent.setParent(holder);
            holder.lvObjDel();
            lvTimerHandler();
        }, lv.LV_EVENT_CHILD_CHANGED);
        change(child);
        run();
        equal([heard, parent.getChildCnt()], [1, undefined]);
    }
});

// A modal box goes with its backdrop, which a dialog's loop may close at every step: nothing of it may wait for
// the listener to return.
test("a listener that steps LVGL in a loop leaves nothing behind for the message boxes that it closes", () => {
    const heap = [];
    const button = make("Button");
    button.lvObjOnClick(() => {
        for (let step = 1; step <= 3000; step++) {
            new ui.NativeMsgbox({}).lvMsgboxClose();
            run();
            if (step % 1000 === 0) heap.push(heapInUse());
        }
    });
    send(button, lv.LV_EVENT_CLICKED);
    assert(heap[2] - heap[0] < 1e5, `${heap[2] - heap[0]} bytes more`);
});

function animate(onStep, settings = {}) {
    const anim = ui.NativeAnim.lvAnimInit();
    anim.lvAnimSetValues(0, 1024);
    anim.lvAnimSetTime(120);
    anim.lvAnimSetExecCb(onStep);
    for (const [name, value] of Object.entries(settings)) anim[`lvAnimSet${name}`](value);
    anim.lvAnimStart();
    return anim;
}

test("an animation steps along its path", () => {
    for (const [settings, expected] of [
        [{ PathCb: "Step" }, [0, 256, 512, 768, 1024]],
        [{ PathCb: "step" }, [0, 1024]],
        [{ Time: 60, PlaybackTime: 60 }, [0, 512, 1024, 512, 0]],
        [{ Time: 60, RepeatCount: 0x10002 }, [0, 512, 1024, 512, 1024]],
    ]) {
        const values = [];
        const anim = animate((variable, value) => values.push(value), settings);
        run(300);
        equal(values, expected, JSON.stringify(settings));
        anim.lvAnimDel();
    }
    const variables = [];
    for (const Var of [0, null, undefined]) animate((variable) => variables.push(variable), { Var });
    equal(variables, [0, null, null]);
});

test("an animation stops when it is deleted or dropped, also inside its own step", () => {
    const counts = [0, 0, 0, 0];
    const outside = animate(() => counts[0]++);
    animate(() => counts[1]++);
    const deleting = animate((_, value) => (counts[2]++, value && deleting.lvAnimDel()));
    let dropping = animate((_, value) => (counts[3]++, value && (dropping = null)));
    outside.lvAnimDel();
    run(300);
    equal(counts, [1, 1, 2, 2]);
});

// A script that fades in each screen with an animation that its own callback ends, or whose variable holds it,
// makes a cycle through the module: one that ran to its end or was stopped must go once the script drops it, or a
// terminal grows by each one. While it runs, what its callback or variable holds keeps it going, as before.
test("an animation that refers to itself runs to its end, and goes once it has ended and is dropped", () => {
    for (const [name, refer] of [
        ["callback", (anim, values) => anim.lvAnimSetExecCb((_, value) => (values.push(value), anim))],
        ["variable", (anim, values) => (anim.lvAnimSetExecCb((_, value) => values.push(value)), anim.lvAnimSetVar([anim]))],
    ]) {
        for (const end of ["ends", "stops"]) {
            const values = [];
            const kept = (() => {
                const anim = ui.NativeAnim.lvAnimInit();
                anim.lvAnimSetValues(0, 1024);
                anim.lvAnimSetTime(120);
                refer(anim, values);
                anim.lvAnimStart();
                return new WeakRef(anim);
            })();
            std.gc();
            run(60);
            if (end === "stops") kept.deref().lvAnimDel();
            run(180);
            std.gc();
            equal([values.at(-1), kept.deref()], [end === "ends" ? 1024 : 512, undefined], `${name}, ${end}`);
        }
    }
    // One that the script holds keeps its callback, and starts again.
    const values = [];
    const held = animate((_, value) => values.push(value));
    run(180);
    std.gc();
    held.lvAnimStart();
    run(180);
    equal(values, [0, 256, 512, 768, 1024, 0, 256, 512, 768, 1024]);
});

// Each case's callback sees the values of `anim`, 0 to 1024 in 120 ms, and may start or stop it or `other`, which
// runs the same way from a step earlier. The values are those that LVGL gives for the same calls in C, where a start
// from inside a later step frees the record that LVGL's timer goes on to use, and happens to give them all the same.
test("a start takes the settings and the first step at the call, from any step", () => {
    const restart = (anim, from = 0, to = 1024) => (anim.lvAnimSetValues(from, to), anim.lvAnimStart());
    const later = [0, 256, 512];
    const others = (...values) => values.map((value) => (typeof value === "number" ? value : `other ${value}`));
    for (const [name, react, expected] of [
        ["the first restarts", ({ anim, call }) => call === 1 && restart(anim, 5000, 6000),
            [0, 5000, 5250, 5500, 5750, 6000]],
        ["the first stops", ({ anim, call }) => call === 1 && anim.lvAnimDel(), [0]],
        ["the first stops and restarts",
            ({ anim, call }) => call === 1 && (anim.lvAnimDel(), restart(anim, 5000, 6000)),
            [0, 5000, 5250, 5500, 5750, 6000]],
        ["the first restarts and stops",
            ({ anim, call }) => call === 1 && (restart(anim, 5000, 6000), anim.lvAnimDel()),
            [0, 5000]],
        ["the first restarts, then changes",
            ({ anim, call }) => call === 1 && (restart(anim), anim.lvAnimSetValues(5, 6)),
            [0, 0, 256, 512, 768, 1024]],
        ["a later one restarts", ({ anim, call }) => call === 3 && restart(anim, 5000, 6000),
            [...later, 5000, 5250, 5500, 5750, 6000]],
        ["a later one restarts and stops",
            ({ anim, call }) => call === 3 && (restart(anim, 5000, 6000), anim.lvAnimDel()),
            [...later, 5000]],
        ["a later one stops and restarts", ({ anim, call }) => call === 3 && (anim.lvAnimDel(), restart(anim)),
            [...later, 0, 256, 512, 768, 1024]],
        ["a later one restarts twice", ({ anim, call }) => call === 2 && (restart(anim), restart(anim, 5, 6)),
            [0, 256, 0, 5, 6]],
        ["a later one restarts, then changes",
            ({ anim, call }) => call === 2 && (restart(anim), anim.lvAnimSetValues(5, 6)),
            [0, 256, 0, 256, 512, 768, 1024]],
        ["the first restarts the other", ({ other, call }) => call === 1 && other.lvAnimStart(),
            others("0", "256", 0, "0", "256", 256, "512", 512, "768", 768, "1024", 1024)],
        ["a later one restarts the other", ({ other, call }) => call === 3 && other.lvAnimStart(),
            others("0", "256", 0, 256, "512", 512, "0", "256", 768, "512", 1024, "768", "1024")],
    ]) {
        const values = [];
        const other = animate((_, value) => values.push(`other ${value}`));
        run();
        const anim = ui.NativeAnim.lvAnimInit();
        anim.lvAnimSetValues(0, 1024);
        anim.lvAnimSetTime(120);
        let call = 0;
        anim.lvAnimSetExecCb((_, value) => (values.push(value), react({ anim, other, value, call: ++call })));
        anim.lvAnimStart();
        run(180);
        anim.lvAnimDel();
        other.lvAnimDel();
        equal(values.filter((value) => name.includes("other") || typeof value === "number"), expected, name);
    }
});

test("a start from a timer, a listener or a step of another animation takes its first step at the call", () => {
    const log = [];
    const anim = ui.NativeAnim.lvAnimInit();
    anim.lvAnimSetExecCb((_, value) => log.push(value));
    const start = (where) => (log.push(where), anim.lvAnimStart(), log.push("returned"));
    start("top");
    const timer = lvTimerCreate(() => start("timer"), 30);
    run();
    lvTimerDel(timer);
    const box = make("BasicComponent");
    box.addEventCb(() => start("listener"), lv.LV_EVENT_SIZE_CHANGED);
    box.lvObjSetWidth(7);
    run();
    const stepping = animate((_, value) => value && start("step"));
    run();
    stepping.lvAnimDel();
    anim.lvAnimDel();
    for (const where of ["top", "timer", "listener", "step"]) {
        equal(log.slice(log.indexOf(where), log.indexOf(where) + 3), [where, 0, "returned"], where);
    }
});

test("an animation that restarts itself from each first step ends as endless recursion does", () => {
    const values = [];
    const anim = ui.NativeAnim.lvAnimInit();
    anim.lvAnimSetExecCb((_, value) => (values.push(value), value === 0 && anim.lvAnimStart()));
    anim.lvAnimSetValues(0, 1024);
    anim.lvAnimSetTime(120);
    matches(captureOutput(() => anim.lvAnimStart()), /at lvAnimStart/);
    run(60);
    anim.lvAnimDel();
    assert(values.length > 10);
    equal(values.slice(-2), [256, 512]);
});
