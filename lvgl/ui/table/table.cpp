#include <algorithm>

#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {
namespace {

using Table = Widget<NativeTableClassId>;

// LVGL counts rows, columns and cells in 16 bits.
bool isTableSize(int64_t rows, int64_t columns) {
    return std::max({rows, columns, rows * columns}) <= kMaxArrayLength;
}

bool canGrowTo(lv_obj_t* table, int rows, int columns) {
    return isTableSize(std::max<int>(rows, lv_table_get_row_cnt(table)),
                       std::max<int>(columns, lv_table_get_col_cnt(table)));
}

// LVGL grows the table to hold the cell.
template <auto change, class Content>
void changeCell(lv_obj_t* table, uint16_t row, uint16_t column, Content content) {
    if (canGrowTo(table, row + 1, column + 1)) change(table, row, column, content);
}

void setRowCount(lv_obj_t* table, uint16_t rows) {
    if (canGrowTo(table, rows, 0)) lv_table_set_row_cnt(table, rows);
}

void setColumnCount(lv_obj_t* table, uint16_t columns) {
    if (canGrowTo(table, 0, columns)) lv_table_set_col_cnt(table, columns);
}

void setColumnWidth(lv_obj_t* table, uint16_t column, lv_coord_t width) {
    if (canGrowTo(table, 0, column + 1)) lv_table_set_col_width(table, column, width);
}

Value getSelectedCell(lv_obj_t* table) {
    uint16_t row, column;
    lv_table_get_selected_cell(table, &row, &column);
    return newFields({{"row", row}, {"col", column}});
}

constexpr Method kMethods[] = {
    Table::method<changeCell<lv_table_set_cell_value, const char*>>("lvTableSetCellValue", 3),
    noAction("lvTableSetCellValueFmt", 5),
    Table::method<setRowCount>("lvTableSetRowCnt", 1),
    Table::method<setColumnCount>("lvTableSetColCnt", 1),
    Table::method<setColumnWidth>("lvTableSetColWidth", 2),
    Table::method<changeCell<lv_table_add_cell_ctrl, lv_table_cell_ctrl_t>>("lvTableAddCellCtrl", 3),
    Table::method<changeCell<lv_table_clear_cell_ctrl, lv_table_cell_ctrl_t>>("lvTableClearCellCtrl", 3),
    Table::method<lv_table_get_cell_value>("lvTableGetCellValue", 2),
    Table::method<lv_table_get_row_cnt>("lvTableGetRowCnt", 0),
    Table::method<lv_table_get_col_cnt>("lvTableGetColCnt", 0),
    Table::method<lv_table_get_col_width>("lvTableGetColWidth", 1),
    Table::method<lv_table_has_cell_ctrl>("lvTableHasCellCtrl", 3),
    Table::method<getSelectedCell>("lvTableGetSelectedCell", 2),
};

}  // namespace

constinit const Class NativeTable = widget(32, lv_table_create, kMethods);

}  // namespace kelv::ui
