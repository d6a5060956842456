import * as std from "std";
import { assert, block, countPixels, equal, lv, make, pixel, run, screen, test, ui, WHITE } from "../ui.js";

const { NativeBasicComponent, NativeDisp } = ui;

function placeOf(object) {
    object.lvObjUpdateLayout();
    return [object.getX(), object.getY(), object.getWidth(), object.getHeight()];
}

test("position and size take numbers only", () => {
    const box = block(0, [1, 2, 30, 40]);
    box.lvObjSetX("10");
    box.lvObjSetPos(5);
    equal(placeOf(box), [1, 2, 30, 40]);
    box.lvObjSetX(10.9);
    box.lvObjSetWidth(lv.LV_PCT(50));
    box.lvObjSetStylePadAll(3);
    box.setContentHeight(10);
    equal(placeOf(box), [10, 2, 640, 16]);
    equal([box.getX2(), box.getY2(), box.lvObjGetContentWidth(), box.lvObjGetContentHeight()], [650, 18, 634, 10]);
    box.lvObjSetHeight(20);
    equal([box.refrSize(), box.refrSize()], [true, false]);
});

test("alignment and flex", () => {
    const [base, box] = [block(0, [0, 0, 100, 100]), block(0, [0, 0, 20, 10])];
    base.lvObjCenter();
    box.setAlign(lv.LV_ALIGN_BOTTOM_RIGHT);
    equal([placeOf(base), placeOf(box)], [[590, 350, 100, 100], [1260, 790, 20, 10]]);
    box.lvObjAlignTo(base, lv.LV_ALIGN_OUT_RIGHT_MID, 5, 0);
    equal(placeOf(box), [695, 395, 20, 10]);

    const [fixed, growing] = [block(0, [0, 0, 30, 10], base), block(0, [0, 0, 5, 10], base)];
    base.lvObjSetFlexFlow(lv.LV_FLEX_FLOW_ROW);
    base.lvObjSetFlexAlign(lv.LV_FLEX_ALIGN_START, lv.LV_FLEX_ALIGN_END, lv.LV_FLEX_ALIGN_END);
    growing.lvObjSetFlexGrow(1);
    equal([placeOf(growing), fixed.isLayoutPositioned()], [[30, 90, 70, 10], true]);
});

test("scrolling, flags and states", () => {
    const view = block(0, [0, 0, 100, 100]);
    const far = block(0, [0, 280, 10, 20], view);
    view.lvObjUpdateLayout();
    view.scrollToY(50);
    equal([view.getScrollTop(), view.getScrollBottom()], [50, 150]);
    far.scrollToView();
    equal([view.getScrollTop(), view.getScrollBottom()], [200, 0]);

    view.lvObjAddFlag(lv.LV_OBJ_FLAG_HIDDEN);
    view.addState(0x10000 | lv.LV_STATE_CHECKED);
    equal([view.hasFlag(lv.LV_OBJ_FLAG_HIDDEN), view.hasFlag(), view.hasState(lv.LV_STATE_CHECKED)], [true, false, true]);
    equal(countPixels(WHITE, [0, 0, 10, 10]), 100);
});

test("stacking order and layers", () => {
    const [red, green] = [block(0xff0000, [0, 0, 9, 9]), block(0x00ff00, [0, 0, 9, 9])];
    const onTop = () => (run(), pixel(4, 4));
    red.moveForeground();
    equal([onTop(), red.getChildId(), green.getChildId()], [0xff0000, 1, 0]);
    red.moveBackground();
    equal(onTop(), 0x00ff00);

    const cover = new NativeBasicComponent({}, screen, 1);
    cover.lvObjSetPos(-50, -50);
    equal([onTop(), NativeDisp.lvLayerTop().getChildCnt(), cover.getParent() === screen], [WHITE, 1, true]);
    equal(new NativeBasicComponent({}, screen, 3).getX(), undefined);
});

test("getParent gives the script object of the recorded parent, while that is registered", () => {
    const [first, second] = [make("Button"), new NativeBasicComponent({ uid: "twin" }, screen)];
    const child = new NativeBasicComponent({}, first);
    assert(child.getParent() === first);
    child.setParent(second);
    assert(child.getParent() === second);
    assert(make("Label", [], NativeDisp.lvLayerAct()).getParent() === screen);
    equal([screen.getParent(), make("Label", [], NativeDisp.lvLayerTop()).getParent()], [null, null]);

    equal(make("Label", [], new NativeBasicComponent({ uid: "twin" }, screen)).getParent(), null);
    equal(child.getParent(), null, "either twin's end unregisters the uid");
});

test("a collected component leaves its object looking the same", () => {
    {
        const style = new ui.NativeStyle();
        style.lvStyleInit();
        style.lvStyleSetBgColor(0x336699);
        make("Button", [0, 0, 50, 50]).lvObjAddStyle(style, 0);
    }
    std.gc();
    equal(countPixels(0x336699, [20, 20, 10, 10]), 100);
});

test("deletion reaches every component of the object and of its descendants", () => {
    const panel = block(0, [0, 0, 20, 20]);
    const [child, sibling] = [make("Button", [], panel), make("Button")];
    const order = [];
    for (const [name, object] of Object.entries({ panel, child })) {
        object.addEventCb(() => (order.push(name, typeof object.getX()), panel.lvObjDel()), lv.LV_EVENT_DELETE);
    }
    panel.lvObjDel();
    equal(order, ["panel", "number", "child", "number"]);
    equal([panel.getX(), child.getX(), child.hasFlag(2), screen.getChildCnt()], [undefined, undefined, false, 1]);
    // Made in a deleted parent, an object would be a screen of its own that nothing shows.
    const orphans = [new ui.NativeButton({}, panel), new NativeBasicComponent({}, child, 0)];
    equal(orphans.map((orphan) => orphan.getWidth()), [undefined, undefined]);
    screen.clean();
    equal([sibling.getX(), screen.getChildCnt(), countPixels(WHITE, [0, 0, 20, 20])], [undefined, 0, 400]);
});

test("what would break the tree is refused", () => {
    const outer = make("BasicComponent");
    const inner = make("BasicComponent", [], outer);
    outer.setParent(inner);
    outer.setParent(outer);
    screen.setParent(NativeDisp.lvLayerTop());
    NativeDisp.lvScrLoad(inner);
    for (const root of [screen, NativeDisp.lvLayerTop(), NativeDisp.lvLayerSys()]) {
        root.lvObjDel();
        root.moveForeground();
        root.moveBackground();
        root.scrollToView();
        root.lvObjAlignTo(inner, 1, 0, 0);
        root.lvObjSetFlexGrow(1);
        root.setGridCell(0, 0, 1, 0, 0, 1);
        root.lvObjAddFlag(lv.LV_OBJ_FLAG_LAYOUT_1);
        equal(root.getWidth(), 1280);
    }
    run();
    equal([outer.getParent() === screen, outer.getChildCnt(), NativeDisp.lvLayerAct().getWidth()], [true, 1, 1280]);

    let [deepest, depth] = [inner, 3];
    for (; deepest.getX() !== undefined; depth++) deepest = new NativeBasicComponent({}, deepest);
    equal(depth - 1, 200);
});

test("a widget keeps its inner children, and its list when the screen under that goes", () => {
    const area = make("Textarea");
    const own = make("Led", [], area);
    own.moveBackground();
    equal(own.getChildId(), 1);
    area.clean();
    equal([area.getChildCnt(), own.getX()], [1, undefined]);

    const dropdown = make("Dropdown", [], NativeDisp.lvLayerTop());
    const other = new NativeBasicComponent();
    const stray = make("Dropdown", [], other);
    stray.setParent(screen);
    other.lvObjDel();
    screen.clean();
    for (const code of [lv.LV_EVENT_RELEASED, lv.LV_EVENT_DEFOCUSED]) ui.NativeEvent.lvEventSend(dropdown, code);
    equal([screen.getChildCnt(), NativeDisp.lvLayerSys().getChildCnt()], [0, 0]);
});

// A pass of the layout reaches the children before their parent, so that each level takes a pass of its own.
test("a tree of any depth that is taken is laid out before it is drawn", () => {
    const nest = (parent, levels, percent) =>
        Array.from({ length: levels }, () => {
            parent = make("BasicComponent", [], parent);
            parent.lvObjSetStylePadAll(0, 0);
            parent.lvObjSetStyleBorderWidth(1, 0);
            parent.lvObjSetSize(lv.LV_PCT(percent), lv.LV_PCT(percent));
            return parent;
        });
    // Rows and columns that cross each level's borders.
    const frame = () => {
        const lines = [60, 150, 200, 300].map((at) => [
            Array.from({ length: 620 }, (_, x) => pixel(x, at)),
            Array.from({ length: 420 }, (_, y) => pixel(at, y)),
        ]);
        return lines.flat(2).join();
    };
    for (const [name, build, width] of [
        ["35 levels", () => nest(screen, 35, 97), 160],
        ["the deepest", () => nest(screen, 199, 100), 204],
        ["the deepest, by a move", () => {
            const [upper, lower] = [nest(screen, 100, 100), nest(screen, 99, 100)];
            run();
            lower[0].setParent(upper.at(-1));
            return [...upper, ...lower];
        }, 204],
    ]) {
        const chain = build();
        chain.at(-1).lvObjSetStyleBgColor(0xff0000, 0);
        for (const size of [[], [600, 400]]) {
            chain[0].lvObjSetSize(...size);
            run();
            const drawn = [chain.at(-1).getWidth(), frame()];
            run(60);
            equal(drawn, [chain.at(-1).getWidth(), frame()], `${name} ${size}`);
        }
        equal([chain.at(-1).getWidth(), chain[0].getParent()], [width, screen], name);
        chain[0].lvObjDel();
    }
});

test("sizes that depend on each other do not hang the layout", () => {
    const box = block(0, [0, 0, 10, 10]);
    box.addEventCb(() => box.lvObjSetWidth(box.getWidth() === 10 ? 20 : 10), lv.LV_EVENT_SIZE_CHANGED);
    box.lvObjSetWidth(20);
    run(90);
    assert([10, 20].includes(box.getWidth()));

    // A button fits its content, which grows with each child that the listener makes, in the same layout.
    const growing = make("Button");
    growing.lvObjSetFlexFlow(lv.LV_FLEX_FLOW_ROW);
    growing.addEventCb(() => new NativeBasicComponent({}, growing), lv.LV_EVENT_SIZE_CHANGED);
    new NativeBasicComponent({}, growing);
    run();
    const count = growing.getChildCnt();
    assert(count > 2 && count < 100, `${count} children, made in a layout that has not taken much longer`);
});

test("a QR code is blank, then drawn, then gone", () => {
    const { lvQrcodeCreate, lvQrcodeUpdate, lvQrcodeDelete } = NativeBasicComponent;
    equal([0, 2048].map((size) => lvQrcodeCreate(screen, size, 0, WHITE)), [undefined, undefined]);
    const code = lvQrcodeCreate(screen, 84, 0x000080, 0xffff00);
    const button = make("Button", [200, 0]);
    lvQrcodeUpdate(code);
    equal(countPixels(0xffff00, [0, 0, 84, 84]), 84 * 84);
    for (const target of [code, button]) lvQrcodeUpdate(target, "abc");
    equal([countPixels(0x000080, [0, 0, 28, 4]), countPixels(0xffff00, [4, 4, 20, 4])], [112, 80], "the finder pattern");
    for (const target of [code, button]) lvQrcodeDelete(target);
    equal([code.getX(), screen.getChildCnt()], [undefined, 1]);
});
