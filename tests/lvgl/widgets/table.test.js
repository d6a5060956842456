import { countPixels, equal, lv, make, tap, test, WHITE } from "../ui.js";

const sizeOf = (table) => [table.lvTableGetRowCnt(), table.lvTableGetColCnt()];

test("a table grows to hold a cell, draws it and reports a tap on it", () => {
    const table = make("Table", [0, 0]);
    table.lvTableSetCellValue(1, 2, 3);
    table.lvTableSetCellValueFmt(5, 5, "%s");
    [50, 60, 70].forEach((width, column) => table.lvTableSetColWidth(column, width));
    equal([sizeOf(table), table.lvTableGetColWidth(1)], [[2, 3], 60]);
    equal([0, 2, 9].map((column) => table.lvTableGetCellValue(1, column)), ["", "3", ""]);
    equal([60, 120].map((x) => countPixels(WHITE, [x, 62, 40, 25]) < 1000), [false, true]);

    const tapped = [];
    table.addEventCb(() => tapped.push(table.lvTableGetSelectedCell(0, 0)), lv.LV_EVENT_VALUE_CHANGED, null);
    tap(140, 75);
    equal(tapped, [{ row: 1, col: 2 }]);
});

test("control bits are set and cleared one by one", () => {
    const table = make("Table");
    const bits = [lv.LV_TABLE_CELL_CTRL_MERGE_RIGHT, lv.LV_TABLE_CELL_CTRL_TEXT_CROP];
    table.lvTableAddCellCtrl(2, 1, bits[0] | bits[1]);
    table.lvTableClearCellCtrl(2, 1, bits[0]);
    equal(bits.map((bit) => table.lvTableHasCellCtrl(2, 1, bit)), [false, true]);
    table.lvTableSetRowCnt(2 ** 16 + 1);
    equal(sizeOf(table), [1, 2]);
});

test("a table refuses to grow past the cells that LVGL can count", () => {
    const table = make("Table", [0, 0, 100, 100]);
    table.lvTableSetCellValue(65535, 0, "x");
    table.lvTableAddCellCtrl(0, 65535, 1);
    table.lvTableSetColWidth(-1, 10);
    equal(sizeOf(table), [1, 1]);

    table.lvTableSetCellValue(254, 256, "last");
    table.lvTableSetRowCnt(256);
    table.lvTableSetColCnt(258);
    table.lvTableClearCellCtrl(255, 0, 1);
    equal([sizeOf(table), table.lvTableGetCellValue(254, 256)], [[255, 257], "last"]);
    table.lvObjDel();
});
