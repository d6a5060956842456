// A deletion or a clean inside a listener gives what LVGL's own gives for the same calls from C: the events, their
// order, the layout and the scroll.
import { block, captureOutput, equal, lv, make, run, screen, send, tap, test, ui, WHITE } from "../ui.js";
import { type } from "../widgets/buttons.js";

const CLICKED = lv.LV_EVENT_CLICKED;
const CONTENT = 536872913; // LV_SIZE_CONTENT

// Where a deletion of `holder` waits: in the VALUE_CHANGED listener of a text area inside it, as its text is set.
const WAITS = "waits";

// Runs `action` at the top level, from a click listener, or where it `WAITS`.
function deleting(inListener, action, holder) {
    if (!inListener) return action();
    if (inListener === WAITS) {
        const area = make("Textarea", [0, 0, 100, 40], holder);
        area.addEventCb(action, lv.LV_EVENT_VALUE_CHANGED);
        return area.lvTextareaSetText("x");
    }
    const trigger = make("Button", [700, 0, 50, 50], ui.NativeDisp.lvLayerTop());
    trigger.lvObjOnClick(action);
    send(trigger, CLICKED);
    trigger.lvObjDel();
}

function listen(log, object, name, ...codes) {
    for (const [code, word] of codes) object.addEventCb(() => log.push(`${name}:${word}`), code);
}

const CHANGED = [lv.LV_EVENT_CHILD_CHANGED, "changed"];
const DELETED = [lv.LV_EVENT_CHILD_DELETED, "deleted"];

test("only CHILD_DELETED bubbles up from a deletion, whatever the bubbling flag", () => {
    for (const bubbles of [false, true]) {
        const grand = block(WHITE, [0, 0, 300, 300]);
        const parent = block(WHITE, [0, 0, 200, 200], grand);
        const child = block(WHITE, [0, 0, 50, 50], parent);
        if (bubbles) parent.lvObjAddFlag(lv.LV_OBJ_FLAG_EVENT_BUBBLE);
        run();
        const log = [];
        listen(log, parent, "parent", CHANGED, DELETED);
        listen(log, grand, "grand", CHANGED, DELETED);
        deleting(true, () => child.lvObjDel());
        run();
        equal(log, ["parent:changed", "parent:deleted", "grand:deleted"], `bubbling ${bubbles}`);
        grand.lvObjDel();
    }
});

test("a deletion in a first-phase listener ends the event before the widget's own handler", () => {
    const box = make("Msgbox");
    const close = box.lvMsgboxGetCloseBtn();
    close.addEventCb(() => close.lvObjDel(), CLICKED | lv.LV_EVENT_PREPROCESS);
    send(close, CLICKED);
    run();
    equal([box.getWidth() !== undefined, close.getWidth()], [true, undefined]);
    box.lvObjDel();

    const area = make("Textarea", [0, 0, 300, 60]);
    const keyboard = make("Keyboard", [0, 0, 500, 160]);
    keyboard.lvKeyboardSetTextarea(area);
    run();
    type(keyboard, ["h"]);
    keyboard.addEventCb(() => keyboard.lvObjDel(), lv.LV_EVENT_VALUE_CHANGED | lv.LV_EVENT_PREPROCESS);
    type(keyboard, ["x"]);
    equal([area.lvTextareaGetText(), keyboard.getWidth()], ["h", undefined]);
});

test("what a DELETE listener makes in the object, or moves into it, goes with it, each with its DELETE", () => {
    for (const inListener of [false, true, WAITS]) {
        const log = [];
        const doomed = block(WHITE, [0, 0, 100, 100]);
        const outside = block(WHITE, [200, 0, 50, 50]);
        let made;  // kept, so that its listener stays
        doomed.addEventCb(() => {
            log.push("doomed:DELETE");
            made = block(WHITE, [0, 0, 10, 10], doomed);
            made.addEventCb(() => log.push("made:DELETE"), lv.LV_EVENT_DELETE);
            outside.setParent(doomed);
        }, lv.LV_EVENT_DELETE);
        outside.addEventCb(() => log.push("outside:DELETE"), lv.LV_EVENT_DELETE);
        deleting(inListener, () => doomed.lvObjDel(), doomed);
        run();
        const state = [log, outside.getWidth()];
        equal(state, [["doomed:DELETE", "made:DELETE", "outside:DELETE"], undefined], inListener);
    }
});

test("deleted again while its DELETE is told, an object hears DELETE again, but not from its own DELETE listener", () => {
    for (const inListener of [false, true]) {
        const log = [];
        const box = block(WHITE, [0, 0, 100, 100]);
        const child = block(WHITE, [0, 0, 10, 10], box);
        box.addEventCb(() => {
            log.push("DELETE");
            child.lvObjDel();
            box.lvObjDel();
        }, lv.LV_EVENT_DELETE);
        box.addEventCb(() => {
            log.push("deleted");
            box.lvObjDel();
        }, lv.LV_EVENT_CHILD_DELETED);
        deleting(inListener, () => box.lvObjDel());
        run();
        equal([log, box.getWidth()], [["DELETE", "deleted", "DELETE"], undefined]);
    }
});

test("a clean in a child's own DELETE listener takes the other children, and does not tell that child again", () => {
    for (const inListener of [false, true]) {
        const box = block(WHITE, [0, 0, 100, 100]);
        const [child, other] = [0, 1].map(() => block(WHITE, [0, 0, 10, 10], box));
        let heard = 0;
        child.addEventCb(() => (heard++, box.clean()), lv.LV_EVENT_DELETE);
        deleting(inListener, () => child.lvObjDel(), child);
        run();
        equal([heard, box.getChildCnt(), child.getWidth(), other.getWidth()], [1, 0, undefined, undefined], inListener);
    }
});

test("the parent's listeners change things at once, whether the deletion was made at the call or waited", () => {
    for (const inListener of [false, true, WAITS]) {
        const parent = block(WHITE, [0, 0, 200, 200]);
        const other = block(WHITE, [300, 0, 200, 200]);
        const child = block(WHITE, [0, 0, 150, 150], parent);
        const sibling = block(WHITE, [0, 0, 10, 10], parent);
        let seen;
        parent.addEventCb(() => {
            if (seen) return;
            sibling.setParent(other);
            other.lvObjDel();
            seen = [sibling.getWidth(), other.getWidth(), parent.getChildCnt()];
        }, lv.LV_EVENT_CHILD_DELETED);
        deleting(inListener, () => child.lvObjDel(), child);
        run();
        equal(seen, [undefined, undefined, 0], inListener);
        parent.lvObjDel();
    }
});

test("what LVGL goes through as it deletes cannot go into what it deletes or cleans further in", () => {
    // The parent goes into its child as the child hears of its deletion, or into a box that the child's listener
    // cleans, as the box's child hears of its deletion; the module cleans a text area around its parts.
    for (const into of ["child", "box", "text area"]) {
        const intoBox = into !== "child";
        for (const inListener of [false, true]) {
            const parent = block(WHITE, [0, 0, 100, 100]);
            const child = block(WHITE, [0, 0, 10, 10], parent);
            const box = make(into === "text area" ? "Textarea" : "BasicComponent", [200, 0, 50, 50]);
            const parts = box.getChildCnt();
            const inBox = block(WHITE, [0, 0, 10, 10], box);
            let moved;
            const move = (into) => (parent.setParent(into), (moved = parent.getParent() === into));
            inBox.addEventCb(() => move(box), lv.LV_EVENT_DELETE);
            child.addEventCb(() => {
                if (intoBox) return box.clean();
                child.setParent(screen);
                move(child);
            }, lv.LV_EVENT_DELETE);
            deleting(inListener, () => parent.lvObjDel());
            run();
            const state = [moved, parent.getWidth(), child.getWidth(), box.getChildCnt()];
            equal(state, [false, undefined, undefined, parts + (intoBox ? 0 : 1)], `into the ${into}, in a listener ${inListener}`);
            box.lvObjDel();
        }
    }
});

test("the parent of what LVGL deletes, and what it cleans, cannot go into what it frees", () => {
    // LVGL goes on with them once it has freed the child, which a listener moved out first.
    for (const cleaned of [false, true]) {
        for (const inListener of [false, true]) {
            const parent = block(WHITE, [0, 0, 300, 300]);
            const child = block(WHITE, [0, 0, 100, 100], parent);
            child.addEventCb(() => (child.setParent(screen), parent.setParent(child)), lv.LV_EVENT_DELETE);
            deleting(inListener, () => (cleaned ? parent.clean() : child.lvObjDel()));
            run();
            const state = [parent.getParent() === screen, parent.getWidth(), child.getWidth()];
            equal(state, [true, 300, undefined], `cleaned ${cleaned}, in a listener ${inListener}`);
            parent.lvObjDel();
        }
    }
});

test("what LVGL goes through as it deletes may move within what it cleans further in", () => {
    for (const inListener of [false, true]) {
        const box = block(WHITE, [0, 0, 100, 100]);
        const [first, second] = [0, 1].map(() => block(WHITE, [0, 0, 10, 10], box));
        const log = [];
        listen(log, box, "box", [lv.LV_EVENT_CHILD_CREATED, "created"]);
        let cleaned = false;
        second.addEventCb(() => cleaned || ((cleaned = true), box.clean()), lv.LV_EVENT_DELETE);
        first.addEventCb(() => second.setParent(box), lv.LV_EVENT_DELETE);
        deleting(inListener, () => second.lvObjDel());
        run();
        equal([log, box.getChildCnt()], [["box:created"], 0], inListener);
        box.lvObjDel();
    }
});

test("what hears of its deletion may go into what its DELETE listener cleans, and out again", () => {
    // LVGL would tell it again there, and it would clean the box again, without end; it is freed where it is.
    for (const back of [true, false]) {
        for (const inListener of [false, true]) {
            const holder = block(WHITE, [0, 0, 100, 100]);
            const doomed = block(WHITE, [0, 0, 10, 10], holder);
            const box = block(WHITE, [200, 0, 50, 50]);
            const inBox = block(WHITE, [0, 0, 10, 10], box);
            const log = [];
            doomed.addEventCb(() => (log.push("doomed:delete"), box.clean()), lv.LV_EVENT_DELETE);
            inBox.addEventCb(() => {
                doomed.setParent(box);
                log.push(`box:${box.getChildCnt()}`);
                if (back) doomed.setParent(holder);
            }, lv.LV_EVENT_DELETE);
            deleting(inListener, () => holder.lvObjDel());
            run();
            const told = ["doomed:delete", "box:2", ...(back ? [] : ["doomed:delete"])];
            equal([log, box.getChildCnt(), doomed.getWidth()], [told, 0, undefined], `back ${back}, in a listener ${inListener}`);
            box.lvObjDel();
        }
    }
});

// Where the clean waits, with a text area among the children, LVGL frees them only once it is off the stack.
test("a clean goes on until no child is left, and a DELETE listener sees the children go one by one", () => {
    for (const inListener of [false, true, WAITS]) {
        const parent = block(WHITE, [0, 0, 100, 100]);
        const outside = block(WHITE, [200, 0, 50, 50]);
        const counts = [];
        const heard = [];
        let made;  // kept, so that its listener stays
        const children = [0, 1, 2].map(() => block(WHITE, [0, 0, 10, 10], parent));
        children.forEach((child) => child.addEventCb(() => counts.push(parent.getChildCnt()), lv.LV_EVENT_DELETE));
        children[0].addEventCb(() => {
            made = block(WHITE, [0, 0, 10, 10], parent);
            made.addEventCb(() => heard.push("made:DELETE"), lv.LV_EVENT_DELETE);
            outside.setParent(parent);
        }, lv.LV_EVENT_DELETE);
        deleting(inListener, () => parent.clean(), parent);
        run();
        const state = [parent.getChildCnt(), heard, outside.getWidth()];
        equal(state, [0, ["made:DELETE"], undefined], inListener);
        equal(counts, inListener === WAITS ? [4, 5, 4] : [3, 4, 3], inListener);
        parent.lvObjDel();
    }
});

// A clean that keeps a widget's parts, or the list of a drop-down that lives elsewhere, frees the other children
// one by one; the object hears and sees of it only what LVGL's clean would show: what listeners do meanwhile.
test("a clean that keeps parts lays out and scrolls nothing until it ends, and tells only of a child moved out", () => {
    for (const holder of ["plain", "with another's list", "Textarea"]) {
        const parent = holder === "Textarea" ? make("Textarea", [0, 0, 300, 300]) : new ui.NativeBasicComponent({});
        if (holder === "with another's list") make("Dropdown", [], parent).setParent(screen);
        const low = block(WHITE, [0, 1200, 10, 600], parent);
        const high = block(WHITE, [0, 0, 10, 10], parent);
        const moved = block(WHITE, [0, 0, 10, 10], parent);
        run();
        parent.scrollToY(10000, lv.LV_ANIM_OFF);
        const bottom = parent.getScrollTop();
        high.lvObjSetSize(20, 10);  // to be laid out at the next refresh
        const log = [];
        listen(log, parent, "parent", CHANGED, DELETED, [lv.LV_EVENT_SCROLL, "scroll"]);
        low.addEventCb(() => moved.setParent(screen), lv.LV_EVENT_DELETE);
        high.addEventCb(() => log.push(parent.getScrollTop() === bottom ? "unscrolled" : "scrolled"), lv.LV_EVENT_DELETE);
        parent.clean();
        const expected = ["parent:changed", "parent:deleted", "unscrolled", "parent:scroll"];
        equal([log, moved.getParent() === screen, bottom > 0, parent.getScrollTop()], [expected, true, true, 0], holder);
        parent.lvObjDel();
        moved.lvObjDel();
    }
});

test("a clean that keeps the list of a drop-down that lives elsewhere takes what DELETE listeners make", () => {
    for (const inListener of [false, true]) {
        const parent = new ui.NativeBasicComponent({});
        const dropdown = make("Dropdown", [], parent);
        dropdown.setParent(ui.NativeDisp.lvLayerTop());
        const child = block(WHITE, [0, 0, 10, 10], parent);
        child.addEventCb(() => block(WHITE, [0, 0, 10, 10], parent), lv.LV_EVENT_DELETE);
        deleting(inListener, () => parent.clean());
        const left = parent.getChildCnt();
        dropdown.open();
        equal([left, dropdown.isOpen()], [1, true], inListener);
        dropdown.lvObjDel();
        parent.lvObjDel();
    }
});

// Three children of 150 x 50 in rows of 400: LVGL lays the parent out again once the deletion has told it.
test("the layout and the scroll follow a deletion as in LVGL", () => {
    const flex = block(WHITE, [0, 0, 400, 100]);
    flex.lvObjSetHeight(CONTENT);
    flex.lvObjSetFlexFlow(lv.LV_FLEX_FLOW_ROW_WRAP);
    flex.lvObjSetStylePadAll(2, 0);
    flex.lvObjSetStylePadColumn(11, 0);
    flex.lvObjSetStylePadRow(5, 0);
    const children = [0, 1, 2].map(() => block(WHITE, [0, 0, 150, 50], flex));
    run();
    const log = [];
    const where = (name) => log.push(`${name} ${children[1].getX()} ${flex.getHeight()}`);
    flex.addEventCb(() => where("changed"), lv.LV_EVENT_CHILD_CHANGED);
    flex.addEventCb(() => where("size"), lv.LV_EVENT_SIZE_CHANGED);
    deleting(true, () => (children[0].lvObjDel(), where("returned")));
    run();
    equal(log, ["changed 161 109", "returned 161 109", "size 0 54"]);

    const list = block(WHITE, [500, 0, 100, 100]);
    list.lvObjSetFlexFlow(lv.LV_FLEX_FLOW_COLUMN);
    const rows = [0, 1, 2].map(() => block(WHITE, [0, 0, 100, 100], list));
    list.scrollToY(200, lv.LV_ANIM_OFF);
    run();
    const heard = [];
    list.addEventCb(() => heard.push(`scroll ${list.getScrollTop()} ${list.getScrollBottom()}`), lv.LV_EVENT_SCROLL);
    list.addEventCb(() => heard.push(`deleted ${list.getScrollTop()} ${list.getScrollBottom()}`),
        lv.LV_EVENT_CHILD_DELETED);
    deleting(true, () => rows[2].lvObjDel());
    equal(heard, ["scroll 100 0", "deleted 100 0"]);
});

// The drop-down's destructor deletes its list, whose DELETE listeners the module calls itself.
test("a move that a drop-down's list makes as it goes in a clean tells the cleaned object and readjusts its scroll", () => {
    for (const holder of ["plain", "Textarea"]) {
        const parent = holder === "Textarea" ? make("Textarea", [0, 0, 300, 300]) : block(WHITE, [0, 0, 300, 300]);
        const dropdown = make("Dropdown", [0, 0, 100, 40], parent);
        const moved = block(WHITE, [0, 1200, 10, 600], parent);
        const list = dropdown.getList();
        run();
        parent.scrollToY(10000, lv.LV_ANIM_OFF);
        const bottom = parent.getScrollTop();
        const log = [];
        listen(log, parent, "parent", CHANGED, DELETED);
        list.addEventCb(() => {
            moved.setParent(screen);
            log.push(parent.getScrollTop() === bottom ? "unscrolled" : "scrolled");
        }, lv.LV_EVENT_DELETE);
        parent.clean();
        const expected = ["parent:changed", "parent:deleted", "scrolled"];
        equal([log, bottom > 0, moved.getParent() === screen], [expected, true, true], holder);
        parent.lvObjDel();
        moved.lvObjDel();
    }
});

test("a clean inside a listener leaves a parent of content size as it was until the next layout", () => {
    const flex = block(WHITE, [0, 0, 400, 100]);
    flex.lvObjSetHeight(CONTENT);
    flex.lvObjSetFlexFlow(lv.LV_FLEX_FLOW_ROW_WRAP);
    [0, 1, 2].map(() => block(WHITE, [0, 0, 150, 50], flex));
    run();
    const before = flex.getHeight();
    let during;
    deleting(true, () => (flex.clean(), (during = flex.getHeight())));
    const after = flex.getHeight();
    run();
    equal([during, after, flex.getHeight()], [before, before, before]);
});

test("a clean while LVGL draws scrolls the cleaned object back once the drawing is done", () => {
    const parent = block(WHITE, [0, 0, 100, 100]);
    block(WHITE, [0, 300, 50, 50], parent);
    parent.scrollToY(200, lv.LV_ANIM_OFF);
    let seen;
    parent.addEventCb(() => seen ?? ((seen = parent.getScrollTop()), parent.clean()), lv.LV_EVENT_DRAW_MAIN);
    parent.invalidate();
    const output = captureOutput(run);
    equal([seen, parent.getChildCnt(), parent.getScrollTop(), output], [200, 0, 0, ""]);
    parent.lvObjDel();
});

test("a drop-down deleted inside a listener takes its list, and the screen hears of both before it returns", () => {
    const dropdown = make("Dropdown", [0, 0, 150, 40]);
    run();
    const log = [];
    screen.addEventCb(() => log.push("deleted"), lv.LV_EVENT_CHILD_DELETED);
    deleting(true, () => (dropdown.lvObjDel(), log.push("returned")));
    equal(log, ["deleted", "deleted", "returned"]);
});

test("a screen that goes with a drop-down on it says nothing to the system layer", () => {
    for (const nested of [false, true]) {
        const other = new ui.NativeBasicComponent();
        make("Dropdown", [], nested ? block(WHITE, [0, 0, 200, 200], other) : other);
        run();
        const heard = [];
        const layer = ui.NativeDisp.lvLayerSys();
        layer.addEventCb(() => heard.push("heard"), lv.LV_EVENT_ALL);
        other.lvObjDel();
        layer.removeEventCb();
        equal(heard, [], nested ? "in a child" : "on the screen");
    }
});

test("a widget still measures itself in its DELETE listeners, and in those of what it goes with", () => {
    for (const fromParent of [false, true]) {
        const holder = block(WHITE, [0, 0, 200, 200]);
        const dropdown = make("Dropdown", [], holder);
        run();
        const before = dropdown.getScrollBottom();
        let during;
        (fromParent ? holder : dropdown).addEventCb(() => (during = dropdown.getScrollBottom()), lv.LV_EVENT_DELETE);
        holder.lvObjDel();
        equal(during, before, fromParent ? "from its parent's" : "from its own");
    }
});

test("a widget without parts still measures itself in the DELETE listeners of its children", () => {
    for (const kind of ["Table", "Chart", "Label"]) {
        const widget = make(kind, [0, 0, 300, 200]);
        const child = block(WHITE, [10, 10, 40, 40], widget);
        run();
        const measure = () => [widget.getScrollBottom(), widget.getScrollRight()];
        const before = measure();
        let during;
        child.addEventCb(() => (during = measure()), lv.LV_EVENT_DELETE);
        widget.lvObjDel();
        equal(during, before, kind);
    }
});

test("a widget without parts runs its own methods in the DELETE listeners of its children, and what they add goes too", () => {
    const cases = [
        ["List", (list) => list.lvListAddBtn(null, "B"), (list) => list.lvListAddText("T")],
        ["Tileview", (view) => view.lvTileviewAddTile(0, 0, lv.LV_DIR_ALL), (view) => view.lvTileviewAddTile(1, 0, lv.LV_DIR_ALL)],
    ];
    for (const [kind, add, addLater] of cases) {
        const holder = block(WHITE, [0, 0, 300, 200]);
        const widget = make(kind, [0, 0, 300, 200], holder);
        const log = [];
        const kept = [add(widget)];
        kept[0].addEventCb(() => {
            kept.push(addLater(widget));
            log.push(widget.getChildCnt());
            kept[1]?.addEventCb(() => log.push("added:delete"), lv.LV_EVENT_DELETE);
        }, lv.LV_EVENT_DELETE);
        holder.lvObjDel();
        equal(log, [2, "added:delete"], kind);
    }
});

test("a clean that reaches a drop-down's list as the drop-down frees it tells the list again and frees it", () => {
    // The list stays on the layer where the drop-down was made.
    const layer = ui.NativeDisp.lvLayerTop();
    const holder = block(WHITE, [0, 0, 200, 200], layer);
    const dropdown = make("Dropdown", [], holder);
    const list = dropdown.getList();
    holder.setParent(screen);
    const log = [];
    // From its own DELETE listener LVGL would tell it again without end.
    const cleaner = make("Button", [0, 300, 50, 50]);
    cleaner.lvObjOnClick(() => (layer.clean(), log.push(layer.getChildCnt())));
    let sent = false;
    list.addEventCb(() => (log.push("list:delete"), sent || ((sent = true), send(cleaner, CLICKED))), lv.LV_EVENT_DELETE);
    dropdown.lvObjDel();
    equal(log, ["list:delete", "list:delete", 0]);
    for (const object of [holder, cleaner]) object.lvObjDel();
});

test("while a drop-down frees its list it is still there for scripts, but refuses its own methods", () => {
    const dropdown = make("Dropdown", [0, 0, 150, 40]);
    run();
    const seen = [];
    screen.addEventCb(() => seen.push([dropdown.getChildCnt(), dropdown.getList()]), lv.LV_EVENT_CHILD_DELETED);
    dropdown.lvObjDel();
    screen.removeEventCb();
    equal(seen, [[0, undefined], [undefined, undefined]]);
});

test("a clean frees a list before its drop-down in LVGL's order, and the drop-down refuses its methods meanwhile", () => {
    const dropdown = make("Dropdown", [0, 0, 150, 40]);
    const list = dropdown.getList();
    dropdown.setParent(screen); // its list, on the screen too, now comes before it
    const seen = [];
    dropdown.addEventCb(() => {
        seen.push([list.getChildCnt(), dropdown.getList()]);
        dropdown.open();
        dropdown.close();
    }, lv.LV_EVENT_DELETE);
    screen.clean();
    run();
    equal(seen, [[undefined, undefined]]);
    equal(dropdown.getX(), undefined);
});

test("a drop-down that a listener moves out of a clean that frees its list refuses its methods and taps", () => {
    const top = ui.NativeDisp.lvLayerTop();
    const dropdown = make("Dropdown", [0, 0, 150, 40], top);
    const list = dropdown.getList();
    dropdown.setParent(top); // its list, on the top layer too, now comes before it
    list.addEventCb(() => dropdown.setParent(screen), lv.LV_EVENT_DELETE);
    top.clean();
    run();
    tap(20, 20);
    run();
    equal([dropdown.getX(), dropdown.getParent() === screen, dropdown.getList(), dropdown.getChildCnt()], [0, true, undefined, 0]);
    dropdown.lvObjDel();
});

test("a drop-down that a listener moves into what LVGL frees as it opens goes, and the opening survives it", () => {
    // Also from the DELETE listener of a box around it, which LVGL frees once the opening is over.
    const triggers = {
        "by a script": (dropdown) => dropdown.open(),
        "by a tap": () => tap(20, 20),
        "by a script as LVGL deletes what holds it": (dropdown) => dropdown.getParent().lvObjDel(),
    };
    // A box deleted, the screen cleaned, and the screen cleaned where it keeps the list of a drop-down elsewhere.
    for (const way of ["deleted", "cleaned", "cleaned around a list"]) {
        for (const [opened, open] of Object.entries(triggers)) {
            const top = ui.NativeDisp.lvLayerTop();
            const other = new ui.NativeBasicComponent();
            const elsewhere = make("Dropdown", [0, 100]);
            if (way === "cleaned around a list") elsewhere.open(), elsewhere.close(), elsewhere.setParent(other);
            const holder = opened.endsWith("holds it") ? block(WHITE, [0, 0, 300, 300], top) : top;
            const dropdown = make("Dropdown", [0, 0], holder);
            if (holder !== top) holder.addEventCb(() => dropdown.open(), lv.LV_EVENT_DELETE);
            const box = block(WHITE, [200, 0, 50, 50]);
            run();
            const heard = [];
            dropdown.addEventCb(() => heard.push("deleted"), lv.LV_EVENT_DELETE);
            box.addEventCb(() => dropdown.setParent(way === "deleted" ? box : screen), lv.LV_EVENT_DELETE);
            let once = true;
            const doom = () => (way === "deleted" ? box.lvObjDel() : screen.clean());
            top.addEventCb(() => once && ((once = false), doom()), lv.LV_EVENT_CHILD_CHANGED);
            open(dropdown);
            run();
            equal([heard, dropdown.getWidth(), box.getWidth()], [["deleted"], undefined, undefined], `${way}, ${opened}`);
            top.removeEventCb();
            other.lvObjDel();
        }
    }
});

test("a widget whose holder a listener moves into what LVGL frees as LVGL builds it goes, and the building survives it", () => {
    // Built at the top level, or by the DELETE listener of a box that holds the holder, which LVGL frees later.
    // The holder goes into a box that LVGL deletes, or that it cleans, or that the module cleans around a part.
    for (const inDeletion of [false, true]) {
        for (const doom of ["deleted", "cleaned", "cleaned around a part"]) {
            const outer = block(WHITE, [0, 200, 300, 200]);
            const holder = block(WHITE, [200, 0, 100, 100], inDeletion ? outer : screen);
            const doomed = make(doom === "cleaned around a part" ? "Textarea" : "BasicComponent", [0, 0, 100, 100]);
            const inDoomed = block(WHITE, [0, 0, 10, 10], doomed);
            (doom === "deleted" ? doomed : inDoomed).addEventCb(() => holder.setParent(doomed), lv.LV_EVENT_DELETE);
            let once = true;
            const end = () => (doom === "deleted" ? doomed.lvObjDel() : doomed.clean());
            holder.addEventCb(() => once && ((once = false), end()), lv.LV_EVENT_CHILD_CREATED);
            let dropdown;
            const build = () => (dropdown = make("Dropdown", [], holder));
            inDeletion ? (outer.addEventCb(build, lv.LV_EVENT_DELETE), outer.lvObjDel()) : build();
            run();
            const state = [holder.getWidth(), dropdown.getWidth(), doomed.getWidth() !== undefined];
            equal(state, [undefined, undefined, doom !== "deleted"], `in a deletion ${inDeletion}, ${doom}`);
            doomed.lvObjDel(), outer.lvObjDel();
        }
    }
});

test("a drop-down whose list a clean frees as LVGL builds it comes without the list, and refuses its own methods", () => {
    // The drop-down is made in what LVGL deletes, and its list on the screen. As LVGL tells the drop-down's holder
    // of it, a listener moves the whole away to another screen, and the old screen's clean takes the list.
    const other = new ui.NativeBasicComponent();
    const holder = block(WHITE, [0, 0, 200, 200]);
    const doomed = block(WHITE, [0, 0, 100, 100], holder);
    let dropdown, moving = false;
    const seen = [];
    doomed.addEventCb(() => {
        dropdown = make("Dropdown", [0, 0, 80, 30], doomed);
        seen.push(dropdown.getList(), dropdown.getSelected(), dropdown.getX());
    }, lv.LV_EVENT_DELETE);
    doomed.addEventCb(() => ((moving = true), holder.setParent(other), (moving = false)), lv.LV_EVENT_CHILD_CREATED);
    screen.addEventCb(() => moving && ((moving = false), screen.clean()), lv.LV_EVENT_CHILD_CHANGED);
    doomed.lvObjDel();
    run();
    equal(seen, [undefined, undefined, 0]);
    equal([dropdown.getX(), holder.getParent() === other, holder.getChildCnt(), screen.getChildCnt()], [undefined, true, 0, 0]);
    other.lvObjDel();
});

test("a clean keeps its turn among the calls that wait, and spares what the listener makes after it", () => {
    for (const holder of ["BasicComponent", "Textarea"]) { // with a part that stays
        const styled = make("BasicComponent");
        const box = make(holder);
        const [moved, made] = [[], []];
        styled.addEventCb(() => {
            styled.removeEventCb();
            moved.push(block(WHITE, [200, 0, 10, 10]));
            moved[0].setParent(box); // waits, as every change in this listener
            box.clean();
            made.push(block(WHITE, [0, 0, 10, 10], box));
        }, lv.LV_EVENT_STYLE_CHANGED);
        styled.setStylePadTop(3, 0);
        run();
        equal([moved[0].getWidth(), made[0].getWidth(), box.getChildCnt()], [undefined, 10, holder === "Textarea" ? 2 : 1], holder);
    }
});
