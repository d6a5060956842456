// The reference for select: a loop that reads the same rows and keeps nothing.

#include "modules/common/class_record.h"
#include "modules/common/sql.h"

namespace {

using namespace kelv;

// The rows hold an integer, two texts, an integer and a real.
double readRows(const script::Args& args) {
    sqlite3* opened = nullptr;
    sqlite3_open(args.text(0).data(), &opened);
    const sql::Connection connection(opened);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(opened, args.text(1).data(), -1, &row, nullptr);
    const Owned<sqlite3_stmt, sqlite3_finalize> statement(row);

    double sum = 0;
    while (sqlite3_step(row) == SQLITE_ROW) {
        sum += sqlite3_column_int64(row, 0) + *sqlite3_column_text(row, 1) + *sqlite3_column_text(row, 2) +
               sqlite3_column_int64(row, 3) + sqlite3_column_double(row, 4);
    }
    return sum;
}

constexpr JSCFunctionListEntry kMethods[] = {script::method<readRows>("readRows", 2)};

}  // namespace

js_class_record bareClass = glue::plainClass<bareClass>("bareClass", kMethods);

extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {
    return glue::createModule<bareClass>(ctx, name);
}
