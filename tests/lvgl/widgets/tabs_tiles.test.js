import { assert, block, drag, equal, lv, make, pixel, run, screen, send, tap, test } from "../ui.js";

const COLORS = [0xff0000, 0x00ff00, 0x0000ff];

function paint(page, index) {
    page.lvObjSetStyleBgColor(COLORS[index], 0);
    page.lvObjSetStyleBgOpa(255, 0);
    return page;
}

// The index of the page that is in view once all has come to rest.
function shown() {
    run(900);
    return COLORS.indexOf(pixel(150, 150));
}

const swipeLeft = () => drag(...[280, 220, 160, 100, 40].map((x) => [x, 150]));
const swipeUp = () => drag(...[190, 150, 110, 70, 30].map((y) => [150, y]));

function tabs(...names) {
    const view = make("Tabview", [0, 0, 300, 200]);
    return [view, ...names.map((name) => view.lvTabviewAddTab(name)).map(paint)];
}

function tiles() {
    const view = make("Tileview", [0, 0, 300, 200]);
    const cells = [[0, 0, lv.LV_DIR_RIGHT], [257, 0, lv.LV_DIR_LEFT | lv.LV_DIR_BOTTOM], [1, 1, lv.LV_DIR_TOP]];
    return [view, ...cells.map((cell) => view.lvTileviewAddTile(...cell)).map(paint)];
}

test("tabs change by a tap, a swipe and a call", () => {
    const [view] = tabs("One", "Two", "Three");
    const state = () => [shown(), view.lvTabviewGetTabAct()];
    equal([state(), view.lvTabviewGetTabBtns().getHeight()], [[0, 0], 50]);
    tap(150, 25);
    equal(state(), [1, 1]);
    swipeLeft();
    equal(state(), [2, 2]);
    view.lvTabviewSetAct(0, lv.LV_ANIM_ON);
    equal([pixel(150, 150), ...state()], [COLORS[2], 0, 0]);
    view.lvTabviewSetAct(-1, lv.LV_ANIM_OFF);
    equal(state(), [2, 2]);
});

test("a tab can be renamed, and one without a name leaves the bar whole", () => {
    const [view] = tabs("", "\n", "Three");
    const row = () => (run(), Array.from({ length: 100 }, (_, x) => pixel(100 + x, 25)).join());
    const blank = row();
    view.lvTabviewRenameTab(1, "Two");
    assert(row() !== blank);
    view.lvTabviewRenameTab(1, "");
    view.lvTabviewRenameTab(3, "none");
    equal(row(), blank);
    tap(250, 25);
    equal(shown(), 2);
});

test("the pages stay in step with the bar, whatever scripts and their listeners try", () => {
    const [view, first, second] = tabs("One", "Two");
    const content = view.lvTabviewGetContent();
    first.lvObjDel();
    first.moveForeground();
    second.setParent(screen);
    content.clean();
    make("Button", [], content);
    make("Button").setParent(content);
    const nested = [];
    content.addEventCb(() => nested.push(view.lvTabviewAddTab("Nested")), lv.LV_EVENT_CHILD_CREATED, null);
    paint(view.lvTabviewAddTab("Three"), 2);
    equal([nested, content.getChildCnt(), shown()], [[undefined], 3, 0]);
    tap(250, 25);
    equal(shown(), 2);
});

test("a listener cannot get between the parts of a tab view that is being built", () => {
    let busy = false;
    screen.addEventCb((event) => {
        const target = event.lvEventGetTarget();
        if (busy || target.getChildCnt() !== 1) return;
        busy = true;
        make("Button", [], target);
        busy = false;
    }, lv.LV_EVENT_CHILD_CREATED, null);
    const view = make("Tabview");
    screen.removeEventCb();
    equal([view.getChildCnt(), view.lvTabviewGetContent().getChildCnt()], [2, 0]);
});

test("a tab view may be deleted as it scrolls to a tab that a tap or a new size asks for", () => {
    const { LV_EVENT_SCROLL_BEGIN: BEGIN, LV_EVENT_SCROLL: SCROLL, LV_EVENT_SCROLL_END: END } = lv;
    const cases = [["tap", BEGIN], ...[BEGIN, SCROLL, END].map((code) => ["size", code])];
    for (const [name, code] of cases) {
        const [view] = tabs("One", "Two");
        if (name === "size") view.lvTabviewSetAct(1, lv.LV_ANIM_OFF), run();
        const content = view.lvTabviewGetContent();
        content.addEventCb(() => view.lvObjDel(), code);
        name === "tap" ? tap(225, 25) : view.lvObjSetWidth(250);
        run(900);
        equal([view.lvTabviewGetTabAct(), screen.getChildCnt()], [undefined, 0], `${name} ${code}`);
    }
});

test("a listener of a scroll that a script makes from a listener deletes at once, as in LVGL", () => {
    const [view] = tabs("One", "Two");
    const heard = [];
    screen.addEventCb(() => heard.push("deleted"), lv.LV_EVENT_CHILD_DELETED);
    const content = view.lvTabviewGetContent();
    content.addEventCb(() => view.lvObjDel(), lv.LV_EVENT_SCROLL_BEGIN);
    const button = make("Button", [0, 250, 50, 50]);
    button.addEventCb(() => (content.scrollToX(300, lv.LV_ANIM_ON), heard.push("scrolled")), lv.LV_EVENT_CLICKED);
    tap(25, 275);
    equal(heard, ["deleted", "scrolled"]);
});

test("the listeners of the scroll to a tile may delete the tile at once, as in LVGL", () => {
    const { LV_EVENT_SCROLL_BEGIN, LV_EVENT_SCROLL, LV_EVENT_SCROLL_END, LV_EVENT_PREPROCESS } = lv;
    for (const code of [LV_EVENT_SCROLL_BEGIN | LV_EVENT_PREPROCESS, LV_EVENT_SCROLL, LV_EVENT_SCROLL_END | LV_EVENT_PREPROCESS]) {
        const [view, , second] = tiles();
        const heard = [];
        view.addEventCb(() => heard.push("lost"), lv.LV_EVENT_CHILD_DELETED);
        view.addEventCb(() => second.getWidth() && (second.lvObjDel(), heard.push("deleted")), code);
        view.lvTileviewSetTile(second, lv.LV_ANIM_OFF);
        equal(heard, ["lost", "deleted"], code);
        view.lvObjDel();
    }
    const [view, , second] = tiles();
    view.lvTileviewSetTile(second, { valueOf: () => (second.lvObjDel(), 0) });
    equal(view.lvTileviewGetTileAct().getWidth(), undefined, "deleted as the animation is read");
    view.lvObjDel();
});

test("tiles change by swipes in their directions, and by calls", () => {
    const [view, first] = tiles();
    swipeUp();
    equal(shown(), 0);
    swipeLeft();
    equal(shown(), 1);
    const second = view.lvTileviewGetTileAct();
    swipeUp();
    equal(shown(), 2);
    view.lvTileviewSetTile(second, lv.LV_ANIM_ON);
    equal(shown(), 1);
    view.lvTileviewSetTileId(0, 1, lv.LV_ANIM_OFF);
    equal(shown(), 1, "no tile is there");
    view.lvTileviewSetTileId(0, 0, lv.LV_ANIM_OFF);
    equal([shown(), view.lvTileviewGetTileAct().getChildId()], [0, first.getChildId()]);
});

test("a deleted tile is active no more, and another child never is", () => {
    const [view, , second, third] = tiles();
    view.lvTileviewSetTileId(1, 1, lv.LV_ANIM_OFF);
    third.lvObjDel();
    second.setParent(screen);
    view.lvTileviewSetTileId(1, 0, lv.LV_ANIM_OFF);
    equal(shown(), 1);

    block(COLORS[2], [300, 0, 300, 200], view);
    second.lvObjDel();
    swipeUp();
    view.lvTileviewSetTileId(1, 0, lv.LV_ANIM_OFF);
    send(view, lv.LV_EVENT_SCROLL_END);
    const active = view.lvTileviewGetTileAct();
    view.lvTileviewSetTile(active, lv.LV_ANIM_OFF);
    equal([shown(), active.getWidth()], [2, undefined]);
});

test("a scroll that ends in a view without width, or in one of its pages, reaches only the listeners", () => {
    const [[tabview, tab], [tileview, tile]] = [tabs("One"), tiles()];
    for (const [view, scroller, page] of [[tabview, tabview.lvTabviewGetContent(), tab], [tileview, tileview, tile]]) {
        run();
        const heard = [];
        scroller.addEventCb(() => heard.push("end"), lv.LV_EVENT_SCROLL_END, null);
        view.addEventCb(() => heard.push("change"), lv.LV_EVENT_VALUE_CHANGED, null);
        page.lvObjAddFlag(lv.LV_OBJ_FLAG_EVENT_BUBBLE);
        send(page, lv.LV_EVENT_SCROLL_END);
        view.lvObjSetWidth(0);
        run();
        for (const flag of [0, lv.LV_EVENT_PREPROCESS]) send(scroller, lv.LV_EVENT_SCROLL_END | flag);
        equal(heard, ["end", "end"]);
    }
});

// As LVGL frees a view, its own handling of a scroll's end finds what it has not freed yet, as in LVGL; but a
// child of the script's own would take the place of a tab view's content, once its bar went.
test("a scroll that ends as a view goes still picks a tab or a tile, as in LVGL", () => {
    const cases = [
        ["Tabview", "view", 1],
        ["Tabview", "bar", 1],
        ["Tabview", "content", 2], // the bar has gone, so LVGL marks no tab and picks it again
        ["Tabview", "page", 2],
        ["Tabview", "content beside a child", 0],
        ["Tileview", "view", 2],
        ["Tileview", "first", 2],
        ["Tileview", "last", 0], // the tile in view has gone
    ];
    for (const [kind, where, changes] of cases) {
        const view = make(kind, [0, 0, 400, 300]);
        const isTabview = kind === "Tabview";
        const pages = [0, 1, 2].map((i) => (isTabview ? view.lvTabviewAddTab("x") : view.lvTileviewAddTile(0, i, lv.LV_DIR_VER)));
        const scroller = isTabview ? view.lvTabviewGetContent() : view;
        if (where.endsWith("child")) make("BasicComponent", [0, 0, 10, 10], view);
        run();
        let heard = 0;
        view.addEventCb(() => heard++, lv.LV_EVENT_VALUE_CHANGED, null);
        const on = { view, bar: isTabview && view.lvTabviewGetTabBtns(), content: scroller, page: pages[2], first: pages[0], last: pages[2] };
        on[where.split(" ")[0]].addEventCb(() => {
            isTabview ? scroller.scrollToX(700, 0) : scroller.scrollToY(300, 0);
            send(scroller, lv.LV_EVENT_SCROLL_END);
        }, lv.LV_EVENT_DELETE);
        view.lvObjDel();
        equal(heard, changes, [kind, where]);
    }
});

test("a listener for a new page can refill it, and sees its own changes at once", () => {
    for (const create of [() => tabs("One", "Two"), tiles]) {
        const [view, , page] = create();
        const title = make("Label", [400, 0]);
        const seen = [];
        view.addEventCb(() => {
            title.lvLabelSetText("Two");
            page.clean();
            make("Label", [], page);
            seen.push(title.lvLabelGetText());
        }, lv.LV_EVENT_VALUE_CHANGED, null);
        swipeLeft();
        equal([shown(), seen[0], page.getChildCnt()], [1, "Two", 1]);
        view.lvObjDel();
    }
});

// Laying out an object that is as wide as its content puts its scroll back in place, which ends a running
// scroll animation. The first tab and every tile lay out the screen, so a listener of the scroll's own step can
// end it there.
test("a page added in a scroll's last step ends that scroll as it steps", () => {
    const content = 536872913;  // LV_SIZE_CONTENT
    const tabview = make("Tabview", [400, 0, 300, 200]);
    const tileview = make("Tileview", [400, 300, 300, 200]);
    for (const [name, addPage] of [
        ["a tab", () => tabview.lvTabviewAddTab("One")],
        ["a tile", () => tileview.lvTileviewAddTile(1, 0, lv.LV_DIR_ALL)],
    ]) {
        const box = make("BasicComponent", [0, 0, 100, 200]);
        make("BasicComponent", [0, 0, 50, 600], box);
        box.lvObjSetWidth(content);
        let added = false;
        box.addEventCb(() => {
            if (box.getScrollTop() !== 300 || added) return;
            added = true;
            make("BasicComponent", [], box);
            addPage();
        }, lv.LV_EVENT_SCROLL, null);
        box.scrollToY(300, lv.LV_ANIM_ON);
        run(1200);
        equal([added, box.getScrollTop(), box.getChildCnt()], [true, 300, 2], name);
        box.lvObjDel();
    }
    equal([tabview.lvTabviewGetContent().getChildCnt(), tileview.getChildCnt()], [1, 1]);
});

test("the demonstration is a tile view of its own on the screen, which leads to a list", () => {
    const view = make("Tileview", [400, 0, 100, 100]);
    view.lvTileviewTest();
    equal([screen.getChildCnt(), view.getChildCnt()], [2, 0]);
    const onButton = () => (run(900), pixel(10, 5) === 0x2196f3);
    assert(!onButton());
    swipeUp();
    assert(onButton());
    drag(...[190, 150, 110, 70, 30].map((x) => [x, 150]));
    assert(!onButton());
});
