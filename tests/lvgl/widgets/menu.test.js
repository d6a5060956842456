import { assert, block, countPixels, equal, lv, make, pixel, run, screen, send, tap, test } from "../ui.js";

const COLORS = [0xff0000, 0x00ff00, 0x0000ff];
const BACK_BUTTON = [22, 22];
const MAIN = [300, 70];
const SIDEBAR = [60, 70];

// Three pages, each with one tall item in its colour.
function makeMenu() {
    const menu = make("Menu", [0, 0, 400, 300]);
    const pages = ["First", "Second", null].map((title) => menu.lvMenuPageCreate(title));
    const items = pages.map((page, index) => {
        const item = menu.lvMenuContCreate(page);
        item.lvObjSetHeight(100);
        item.lvObjSetStyleBgColor(COLORS[index], 0);
        item.lvObjSetStyleBgOpa(255, 0);
        return item;
    });
    return { menu, pages, items };
}

function pageAt(point) {
    run(300);
    return COLORS.indexOf(pixel(...point));
}

const exists = (object) => object.getWidth() !== undefined;
const isHidden = (object) => object.hasFlag(lv.LV_OBJ_FLAG_HIDDEN);

test("taps lead into the pages and back again", () => {
    const { menu, pages, items } = makeMenu();
    menu.lvMenuSetLoadPageEvent(items[0], pages[1]);
    menu.lvMenuSetLoadPageEvent(items[1], pages[2]);
    menu.lvMenuSetModeRootBackBtn(lv.LV_MENU_ROOT_BACK_BTN_ENABLED);
    menu.lvMenuSetPage(pages[0]);
    const visited = [MAIN, MAIN, BACK_BUTTON, BACK_BUTTON].map((point) => (tap(...point), pageAt(MAIN)));
    equal(visited, [1, 2, 1, 0]);

    const back = menu.lvMenuGetMainHeaderBackBtn();
    equal(menu.lvMenuBackBtnIsRoot(back), false);
    tap(...BACK_BUTTON);
    equal([pageAt(MAIN), menu.lvMenuBackBtnIsRoot(back)], [0, true]);

    tap(...MAIN);
    menu.lvMenuClearHistory();
    tap(...BACK_BUTTON);
    equal(pageAt(MAIN), 1);
});

test("the header shows a page's title, where its mode says", () => {
    const { menu, pages } = makeMenu();
    const header = menu.lvMenuGetMainHeader();
    menu.lvMenuSetPage(pages[2]);
    assert(isHidden(header));
    menu.lvMenuClearHistory();
    menu.lvMenuSetPage(pages[0]);
    menu.lvMenuSetModeHeader(256 + lv.LV_MENU_HEADER_BOTTOM_FIXED);
    equal(pageAt([300, 5]), 0);
    assert(header.getY() > 250 && countPixels(0xffffff, [10, 270, 50, 25]) < 1200);
});

test("a sidebar marks the item chosen in it, gives way to another page, and can be taken away", () => {
    const { menu, pages, items } = makeMenu();
    const noPage = menu.lvMenuGetCurSidebarPage();
    menu.lvMenuSetLoadPageEvent(items[0], pages[2]);
    menu.lvMenuSetSidebarPage(pages[1]);
    menu.lvMenuSetSidebarPage(pages[0]);
    equal([pageAt(SIDEBAR), pageAt(MAIN)], [0, -1]);
    tap(...SIDEBAR);
    equal([pageAt(MAIN), items[0].hasState(lv.LV_STATE_CHECKED)], [2, true]);
    assert(menu.lvMenuBackBtnIsRoot(menu.lvMenuGetSidebarHeaderBackBtn()));

    menu.lvMenuSetSidebarPage(noPage);
    equal([pageAt(SIDEBAR), items[0].hasState(lv.LV_STATE_CHECKED)], [2, false]);
    equal([menu.lvMenuGetSidebarHeader(), menu.lvMenuGetSidebarHeaderBackBtn()].filter(exists), []);
    assert(pages.every(exists));
    menu.lvMenuSetPage(noPage);
    equal(pageAt(MAIN), -1);
});

test("a menu forgets a deleted page: it goes back, drops its sidebar and ignores links to it", () => {
    const { menu, pages, items } = makeMenu();
    menu.lvMenuSetLoadPageEvent(items[0], pages[1]);
    menu.lvMenuSetLoadPageEvent(items[2], pages[0]);
    menu.lvMenuSetSidebarPage(pages[2]);
    for (const point of [SIDEBAR, MAIN]) tap(...point);
    equal(pageAt(MAIN), 1);

    pages[1].lvObjDel();
    tap(...MAIN);
    equal([pageAt(MAIN), isHidden(menu.lvMenuGetMainHeaderBackBtn())], [0, true]);
    pages[2].lvObjDel();
    equal([pageAt(SIDEBAR), exists(menu.lvMenuGetSidebarHeader())], [0, false]);
    items[0].lvObjOnClick(() => pages[0].lvObjDel());
    tap(...MAIN);
    equal([pageAt(MAIN), exists(menu.lvMenuGetCurMainPage())], [-1, false]);
});

test("a menu lets a deleted page go before the deletion returns, inside a listener as at the top level", () => {
    for (const inListener of [false, true]) {
        const { menu, pages } = makeMenu();
        menu.lvMenuSetSidebarPage(pages[2]);
        for (const page of pages.slice(0, 2)) menu.lvMenuSetPage(page);
        run();
        let seen;
        const free = () => {
            pages[1].lvObjDel();
            pages[2].lvObjDel();
            seen = [isHidden(menu.lvMenuGetMainHeaderBackBtn()), exists(menu.lvMenuGetSidebarHeader())];
        };
        const trigger = make("Button", [500, 0, 50, 50]);
        trigger.lvObjOnClick(free);
        inListener ? send(trigger, lv.LV_EVENT_CLICKED) : free();
        equal([seen, pageAt(MAIN)], [[true, false], 0], inListener ? "in a listener" : "at the top level");
        menu.lvObjDel();
    }
});

// LVGL makes a sidebar part by part, each with its CHILD_CREATED, and sets the menu's fields for them as it goes.
test("a sidebar change asked for while LVGL makes the sidebar is refused, and the sidebar is made whole", () => {
    const parts = ["sidebar", "header", "back button", "its icon", "title"];
    for (const [index, part] of parts.entries()) {
        const { menu, pages } = makeMenu();
        const noPage = menu.lvMenuGetCurSidebarPage();
        let heard = 0;
        menu.addEventCb(() => {
            if (++heard !== index + 1) return;
            menu.lvMenuSetSidebarPage(pages[1]);
            menu.lvMenuSetSidebarPage(noPage);
        }, lv.LV_EVENT_CHILD_CREATED);
        menu.lvMenuSetSidebarPage(pages[0]);
        equal([pageAt(SIDEBAR), exists(menu.lvMenuGetSidebarHeaderBackBtn())], [0, true], part);
        menu.lvMenuSetSidebarPage(noPage);
        menu.lvMenuSetSidebarPage(pages[2]);
        equal(pageAt(SIDEBAR), 2, part);
        menu.lvObjDel();
    }
});

// LVGL resizes the page that it replaces in the sidebar, and then goes on to lay out the sidebar's header.
test("a sidebar page deleted as another takes its place goes at once, and the other is shown", () => {
    for (const phase of [0, lv.LV_EVENT_PREPROCESS]) {
        const { menu, pages } = makeMenu();
        menu.lvMenuSetSidebarPage(pages[0]);
        menu.lvMenuSetPage(pages[2]);
        run();
        const heard = [];
        const deleteOnce = () => heard.length || (pages[0].lvObjDel(), heard.push(exists(pages[0])));
        pages[0].addEventCb(deleteOnce, lv.LV_EVENT_SIZE_CHANGED | phase);
        menu.lvMenuSetSidebarPage(pages[1]);
        equal([heard, pageAt(SIDEBAR), pageAt(MAIN), exists(menu.lvMenuGetSidebarHeader())], [[false], 1, 2, true]);
        menu.lvObjDel();
    }
});

// LVGL goes on with the menu and the page once the header has its size. Without the page, the menu goes back
// to the one before it, where there is one.
test("a menu or a page deleted as a link or the back button loads the page goes at once", () => {
    for (const [way, point, loaded, shownWithoutIt] of [["link", MAIN, 1, 0], ["back button", BACK_BUTTON, 0, -1]]) {
        for (const doomed of ["menu", "page"]) {
            const { menu, pages, items } = makeMenu();
            menu.lvMenuSetLoadPageEvent(items[0], pages[1]);
            menu.lvMenuSetPage(pages[0]);
            if (way === "back button") menu.lvMenuSetPage(pages[1]);
            const target = { menu, page: pages[loaded] }[doomed];
            const heard = [];
            const header = menu.lvMenuGetMainHeader(); // kept, as a collected one would lose its listener
            let deleted = false;
            const deleteOnce = () => deleted || ((deleted = true), target.lvObjDel(), heard.push(exists(target)));
            header.addEventCb(deleteOnce, lv.LV_EVENT_SIZE_CHANGED);
            tap(...point);
            const expected = doomed === "menu" ? [false, -1] : [true, shownWithoutIt];
            equal([heard, exists(menu), pageAt(MAIN)], [[false], ...expected], [way, doomed]);
            menu.lvObjDel();
        }
    }
});

test("an event that bubbles up to a menu as LVGL frees it leaves the freed headers alone", () => {
    const menu = make("Menu", [0, 0, 300, 300]);
    const page = menu.lvMenuPageCreate(null);
    const inside = block(0xff0000, [0, 0, 50, 50], page);
    inside.lvObjAddFlag(lv.LV_OBJ_FLAG_EVENT_BUBBLE);
    menu.lvMenuSetPage(page);
    const heard = [];
    menu.addEventCb(() => heard.push("menu"), lv.LV_EVENT_VALUE_CHANGED);
    inside.addEventCb(() => heard.push(send(inside, lv.LV_EVENT_VALUE_CHANGED)), lv.LV_EVENT_DELETE);
    menu.lvObjDel();
    run();
    equal([heard, menu.getWidth()], [["menu", 1], undefined]);
});

// LVGL would show the page in the storage or the main area that it has freed.
test("a link or the back button clicked as LVGL frees the menu loads nothing", () => {
    for (const way of ["link", "link in the sidebar", "back to the sidebar's page"]) {
        const { menu, pages, items } = makeMenu();
        if (way === "back to the sidebar's page") menu.lvMenuSetPage(pages[2]);
        menu.lvMenuSetPage(pages[0]);
        if (way !== "link") menu.lvMenuSetSidebarPage(pages[2]);
        const watched = way === "link" ? items[0] : items[2];
        const clicked = way.startsWith("back") ? menu.lvMenuGetMainHeaderBackBtn() : watched;
        if (clicked === watched) menu.lvMenuSetLoadPageEvent(watched, pages[0]);
        const heard = [];
        menu.addEventCb(() => heard.push("menu"), lv.LV_EVENT_VALUE_CHANGED);
        watched.addEventCb(() => heard.push(send(clicked, lv.LV_EVENT_CLICKED)), lv.LV_EVENT_DELETE);
        menu.lvObjDel();
        run();
        equal([heard, menu.getWidth()], [[1], undefined], way);
    }
});

// LVGL frees the pages in the storage first, and loads one of those that are left as it would before: the
// storage, the headers and the main area are all still there.
test("a link or the back button clicked as LVGL frees the stored pages loads as in LVGL", () => {
    for (const way of ["link", "back"]) {
        const { menu, pages, items } = makeMenu();
        if (way === "back") menu.lvMenuSetPage(pages[2]);
        menu.lvMenuSetPage(pages[0]);
        const clicked = way === "back" ? menu.lvMenuGetMainHeaderBackBtn() : items[0];
        if (way === "link") menu.lvMenuSetLoadPageEvent(items[0], pages[2]);
        const heard = [];
        menu.addEventCb(() => heard.push("menu"), lv.LV_EVENT_VALUE_CHANGED);
        items[0].addEventCb(() => heard.push("shown before"), lv.LV_EVENT_DELETE);
        pages[2].addEventCb(() => heard.push("loaded"), lv.LV_EVENT_DELETE);
        items[1].addEventCb(() => heard.push(send(clicked, lv.LV_EVENT_CLICKED)), lv.LV_EVENT_DELETE);
        menu.lvObjDel();
        run();
        // The page shown before goes into the storage, and so before the one loaded, now in the main area.
        equal([heard, menu.getWidth()], [["menu", 1, "shown before", "loaded"], undefined], way);
    }
});

test("a link can be changed any number of times, and outlive its menu", () => {
    const { menu, pages, items } = makeMenu();
    items[0].addEventCb(() => screen.clean(), lv.LV_EVENT_DELETE, null);
    for (let round = 0; round <= 100; round++) menu.lvMenuSetLoadPageEvent(items[0], pages[1 + (round % 2)]);
    items[0].setParent(screen);
    tap(300, 10);
    equal(menu.lvMenuGetCurMainPage().getChildId(), pages[1].getChildId());
    menu.lvObjDel();
    tap(...MAIN);
    equal(pageAt(MAIN), 0);
});

test("only pages can be shown, and neither they nor the menu's own parts leave it", () => {
    const { menu, pages, items } = makeMenu();
    menu.lvMenuSetPage(pages[0]);
    menu.lvMenuSetPage(items[1]);
    menu.lvMenuSetSidebarPage(menu.lvMenuGetMainHeader());
    menu.lvMenuSetLoadPageEvent(items[0], items[1]);
    pages[0].setParent(block(0, [500, 0, 100, 100]));
    menu.lvMenuGetMainHeader().clean();
    menu.clean();
    tap(...MAIN);
    equal([pageAt(MAIN), pageAt(SIDEBAR)], [0, 0]);

    const back = menu.lvMenuGetMainHeaderBackBtn();
    back.clean();
    for (const child of [menu.lvMenuSectionCreate(), menu.lvMenuSeparatorCreate()]) child.setParent(pages[0]);
    equal([back.getChildCnt(), menu.getChildCnt(), pages[0].getChildCnt()], [0, 2, 3]);
});

test("the history keeps the last 250 pages", () => {
    const { menu, pages } = makeMenu();
    for (let step = 0; step < 257; step++) menu.lvMenuSetPage(pages[step % 2]);
    const back = menu.lvMenuGetMainHeaderBackBtn();
    let steps = 0;
    for (; !isHidden(back); steps++) send(back, lv.LV_EVENT_CLICKED);
    equal([steps, pageAt(MAIN)], [249, 1]);
});

// LVGL calls an object's callbacks in the order that they came, its own among them.
test("a listener added after an item was linked to a page hears the click once the page is shown", () => {
    for (const earlier of [false, true]) {
        const { menu, pages, items } = makeMenu();
        if (earlier) items[0].addEventCb(() => {}, lv.LV_EVENT_PRESSED);
        menu.lvMenuSetLoadPageEvent(items[0], pages[1]);
        menu.lvMenuSetPage(pages[0]);
        menu.lvMenuContCreate(pages[1]);
        for (let more = 2; more--;) menu.lvMenuContCreate(pages[2]);
        const shown = [];
        const count = () => shown.push(menu.lvMenuGetCurMainPage().getChildCnt());
        const listen = () => items[0].addEventCb(count, lv.LV_EVENT_CLICKED);
        listen();
        send(items[0], lv.LV_EVENT_CLICKED);
        // Linked again, the item loads the page after that listener, and before one added later.
        menu.lvMenuSetPage(pages[0]);
        menu.lvMenuSetLoadPageEvent(items[0], pages[2]);
        listen();
        send(items[0], lv.LV_EVENT_CLICKED);
        // Linked again by its own listener, with a listener of the other phase after that, it loads one page.
        menu.lvMenuSetPage(pages[0]);
        items[0].addEventCb(() => menu.lvMenuSetLoadPageEvent(items[0], pages[1]), lv.LV_EVENT_CLICKED);
        items[0].addEventCb(() => {}, lv.LV_EVENT_CLICKED | lv.LV_EVENT_PREPROCESS);
        send(items[0], lv.LV_EVENT_CLICKED);
        equal([shown, menu.lvMenuGetCurMainPage().getChildCnt()], [[2, 1, 3, 1, 3], 3], earlier);
        menu.lvObjDel();
    }
});
