import { assert, block, countPixels, equal, make, run, screen, tap, test, ui, WHITE } from "../ui.js";

const TICK = "\uf00c";
const RED = 0xff0000;

test("a list shows its entries, takes taps and gives a button's text", () => {
    const list = make("List", [0, 0, 200, 300]);
    const heading = list.lvListAddText("Doors");
    const buttons = [TICK, null, "", "\x01"].map((icon, index) => list.lvListAddBtn(icon, index));
    equal(buttons.map((button) => button.getChildCnt()), [2, 1, 1, 1]);
    equal([...buttons, heading, {}].map((entry) => list.lvListGetBtnText(entry)), ["0", "1", "2", "3", "", undefined]);
    assert(countPixels(WHITE, [34, 30, 16, 16]) < 230, "the icon");

    const tapped = [];
    for (const button of buttons) button.lvObjOnClick(() => tapped.push(list.lvListGetBtnText(button)));
    tap(100, 80);
    buttons[1].lvObjDel();
    tap(100, 80);
    equal(tapped, ["1", "2"]);
});

test("a window has its title and buttons in the header, and the script's objects below", () => {
    const win = make("Win", [0, 0, 300, 200]);
    const title = win.lvWinAddTitle("Title");
    let taps = 0;
    const button = win.lvWinAddBtn(TICK, 60);
    button.lvObjOnClick(() => taps++);
    const blank = win.lvWinAddBtn("", 40);
    block(RED, [0, 0, 10, 10], win.lvWinGetContent());
    equal(countPixels(RED, [0, 50, 50, 50]), 100);
    equal([win.lvWinGetHeader().getHeight(), title.getChildId(), blank.getWidth()], [50, 0, 40]);
    assert(countPixels(WHITE, [200, 15, 30, 20]) > 0, "the icon");
    equal(countPixels(WHITE, [260, 15, 25, 20]), 0);
    tap(215, 25);
    equal(taps, 1);
});

test("a window keeps its header and content in place, and gives up what scripts added", () => {
    const win = make("Win", [0, 0, 300, 200]);
    const [header, content] = [win.lvWinGetHeader(), win.lvWinGetContent()];
    win.lvWinAddTitle("Title");
    win.lvWinAddBtn(TICK, 40);
    header.clean();
    header.lvObjDel();
    header.moveForeground();
    content.setParent(screen);
    win.clean();
    make("Button", [], win).moveBackground();
    equal([header.getChildCnt(), header.getChildId(), content.getChildId(), win.getChildCnt()], [0, 0, 1, 3]);
});

test("a window without a parent is a screen", () => {
    const win = new ui.NativeWin();
    equal(win.ClassP, make("Win").ClassP);
    block(RED, [0, 0, 10, 10], win.lvWinGetContent());
    ui.NativeDisp.lvScrLoad(win);
    run();
    equal([win.lvWinGetHeader().getWidth(), win.lvWinGetContent().getHeight()], [1280, 750]);
    equal(countPixels(RED, [0, 50, 50, 50]), 100);
});
