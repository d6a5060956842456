// All widgets on one screen. KELV_SHEET=FILE saves it as a PNG.
import * as std from "std";
import { assert, block, countPixels, equal, lv, make, run, saveScreen, scratchPath, test, ui, WHITE } from "../ui.js";

const [COLUMNS, WIDTH, HEIGHT] = [8, 160, 200];

function picture(color) {
    const path = scratchPath(".png");
    const tile = block(color, [0, 0, 60, 60]);
    tile.lvObjSetStyleRadius(16, 0);
    tile.lvSnapshotTake(lv.LV_IMG_CF_TRUE_COLOR_ALPHA, path, 1);
    tile.lvObjDel();
    return path;
}

const caption = (parent, text) => make("Label", [], parent).lvLabelSetText(text);

// For each: its size, unless its own is right, and what fills it.
const WIDGETS = {
    Arc: [[130, 130], (arc) => arc.lvArcSetValue(60)],
    Bar: [[130, 14], (bar) => bar.lvBarSetValue(40)],
    Btnmatrix: [[150, 120], (matrix) => matrix.lvBtnmatrixSetMap(["A", "B", "\n", "C", ""])],
    Button: [[], (button) => caption(button, "Open")],
    Calendar: [[156, 160], (calendar) => calendar.lvCalendarSetShowedDate(2026, 12)],
    Canvas: [[], (canvas) => (canvas.lvCanvasSetBuffer(90, 90), canvas.lvCanvasFillBg(0x80c0ff, 255))],
    Chart: [[150, 130], (chart) => chart.lvChartSetPointCount()],
    Checkbox: [[], (checkbox) => checkbox.addState(lv.LV_STATE_CHECKED)],
    Colorwheel: [[120, 120]],
    Dropdown: [[]],
    Image: [[], (image) => image.lvImgSetSrc(picture(0xff8000))],
    Imgbtn: [[120, 60], (button) => button.lvImgbtnSetSrc(0, ...[0xc00000, 0x00c000, 0x0000c0].map(picture))],
    Keyboard: [[156, 150], (keyboard) => keyboard.lvKeyboardSetMode(lv.LV_KEYBOARD_MODE_NUMBER)],
    Label: [[], (label) => label.lvLabelSetText("Two\nlines")],
    Led: [[]],
    Line: [[], (line) => line.lvLineSetPoints([[0, 60], [40, 0], [80, 50], [120, 10]], 4)],
    List: [[150, 150], (list) => (list.lvListAddText("Doors"), list.lvListAddBtn("\uf015", "Front"))],
    Menu: [[150, 150], (menu) => {
        const page = menu.lvMenuPageCreate("Menu");
        caption(menu.lvMenuContCreate(page), "Item");
        menu.lvMenuSetPage(page);
    }],
    Meter: [[140, 140]],
    Msgbox: [[150, 130], (box) => caption(box.lvMsgboxGetContent(), "Sure?")],
    Roller: [[], (roller) => roller.setOptions(["Mon", "Tue", "Wed"])],
    Slider: [[120, 10], (slider) => slider.lvSliderSetValue(70)],
    Span: [[], (group) => group.lvSpanSetText(group.lvSpangroupNewSpan(), "A span")],
    Spinbox: [[120, 40], (spinbox) => spinbox.lvSpinboxSetValue(42)],
    Spinner: [[100, 100]],
    Switch: [[], (toggle) => toggle.addState(lv.LV_STATE_CHECKED)],
    Table: [[], (table) => ["Ada", "Grace"].forEach((name, row) => table.lvTableSetCellValue(row, 0, name))],
    Tabview: [[150, 150], (view) => ["One", "Two"].forEach((name) => caption(view.lvTabviewAddTab(name), "Page"))],
    Textarea: [[150, 100], (area) => area.lvTextareaSetText("Some text")],
    Tileview: [[150, 150], (view) => caption(view.lvTileviewAddTile(0, 0, lv.LV_DIR_ALL), "Tile")],
    Win: [[150, 150], (win) => win.lvWinAddTitle("Title")],
};

test("each of the 31 widgets is drawn", () => {
    const widgetClasses = Object.keys(ui).filter((name) => ui[name].length === 3 && name !== "NativeBasicComponent");
    equal(Object.keys(WIDGETS).map((kind) => `Native${kind}`), widgetClasses);

    const places = Object.entries(WIDGETS).map(([kind, [size, fill]], index) => {
        const [x, y] = [(index % COLUMNS) * WIDTH, Math.floor(index / COLUMNS) * HEIGHT];
        const cell = block(WHITE, [x, y, WIDTH, HEIGHT]);
        caption(cell, kind);
        const widget = make(kind, [0, 0, ...size], cell);
        fill?.(widget);
        widget.lvObjAlign(lv.LV_ALIGN_CENTER, 0, 10);
        return [kind, [x, y + 75, WIDTH, 40]];
    });
    run(300);
    if (std.getenv("KELV_SHEET")) saveScreen(std.getenv("KELV_SHEET"));
    for (const [kind, place] of places) assert(countPixels(WHITE, place) < WIDTH * 40 - 100, kind);
});
