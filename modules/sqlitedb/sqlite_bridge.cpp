// sqlitedb.so: script objects that each own one SQLite connection. Failures are exceptions.

#include <mutex>
#include <new>

#include "modules/common/class_record.h"
#include "modules/common/sql.h"

extern KELV_EXPORT js_class_record qz_sqlite_db_class;

namespace {

using namespace kelv;
using script::Args;
using script::method;
using script::Text;
using script::Value;
using script::View;

constexpr int kBusyTimeoutMs = 5000;

class Database {
public:
    ~Database() { close(); }

    bool isOpen() const { return connection_ != nullptr; }
    sqlite3* connection() const { return connection_.get(); }
    const char* errorMessage() const { return sqlite3_errmsg(connection()); }

    // SQLite's result code.
    int open(const char* path) {
        sqlite3* opened = nullptr;
        const int result =
            sqlite3_open_v2(path, &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sql::Connection connection(opened);
        if (result != SQLITE_OK) return result;

        connection_ = std::move(connection);
        sqlite3_busy_timeout(opened, kBusyTimeoutMs);
        if (!run("PRAGMA journal_mode=WAL;"))
            std::printf("[qzSqliteDB] Warning: Failed to set WAL mode: %s\n", errorMessage());
        return SQLITE_OK;
    }

    void close() {
        if (isOpen()) run("ROLLBACK;");
        connection_.reset();
    }

    bool run(const char* text) {
        return sqlite3_exec(connection(), text, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sql::Connection connection_;
};

std::once_flag sqlite_init_once;

void initialize_sqlite_library() {
    if (sqlite3_config(SQLITE_CONFIG_SERIALIZED) != SQLITE_OK)
        std::puts("[qzSqliteDB] Error: Failed to configure SQLite for serialized mode.");
    if (sqlite3_initialize() != SQLITE_OK)
        std::puts("[qzSqliteDB] Error: Failed to initialize SQLite library.");
}

Database* databaseOf(JSValueConst object) {
    return static_cast<Database*>(JS_GetOpaque(object, qz_sqlite_db_class.id));
}

JSValue throwForeignThis(JSContext* ctx) { return JS_ThrowTypeError(ctx, "this is not a qzSqliteDB object"); }

// What a method with one text argument asks of its call, and what it throws otherwise.
struct Demands {
    bool open;
    const char* wrongState;
    const char* noArgument;
};

template <class Action>
Value withText(View self, const Args& args, const Demands& demands, Action action) {
    JSContext* ctx = args.context();
    Database* database = databaseOf(self.raw());
    if (!database) return {ctx, throwForeignThis(ctx)};
    const auto throwsForState = [&] {
        const bool wrong = database->isOpen() != demands.open;
        if (wrong) JS_ThrowInternalError(ctx, "%s", demands.wrongState);
        return wrong;
    };
    if (throwsForState()) return script::thrown(ctx);
    if (args.count() == 0) return {ctx, JS_ThrowTypeError(ctx, "%s", demands.noArgument)};

    // The conversion can run script code that opens or closes this very database.
    const Value string(ctx, JS_ToString(ctx, args[0].raw()));
    if (string.isException() || throwsForState()) return script::thrown(ctx);
    const Text text = string.text();
    return {ctx, text ? action(ctx, *database, text.data()) : JS_ThrowOutOfMemory(ctx)};
}

JSValue openDatabase(JSContext* ctx, Database& database, const char* path) {
    const int result = database.open(path);
    if (result == SQLITE_OK) return JS_UNDEFINED;
    return JS_ThrowInternalError(ctx, "Failed to open database: %s", sqlite3_errstr(result));
}

JSValue execute(JSContext* ctx, Database& database, const char* text) {
    if (database.run(text)) return JS_UNDEFINED;
    return JS_ThrowInternalError(ctx, "SQL exec error: %s", database.errorMessage());
}

JSValue selectRows(JSContext* ctx, Database& database, const char* text) {
    Value rows = Value::array(ctx);
    if (rows.isException()) return JS_EXCEPTION;
    switch (sql::select(database.connection(), text, rows)) {
        case sql::Outcome::done:
            return rows.release();
        case sql::Outcome::prepareFailed:
            return JS_ThrowInternalError(ctx, "SQL prepare error: %s", database.errorMessage());
        case sql::Outcome::stepFailed:
            return JS_ThrowInternalError(ctx, "SQL step error: %s", database.errorMessage());
        case sql::Outcome::engineFailed:
            break;
    }
    return JS_EXCEPTION;
}

Value db_init(View self, const Args& args) {
    return withText(
        self, args,
        {false, "database already initialized, call close() first", "init requires a database path"},
        openDatabase);
}

Value db_exec(View self, const Args& args) {
    return withText(self, args, {true, "database is closed", "exec requires an SQL string"}, execute);
}

Value db_select(View self, const Args& args) {
    return withText(self, args, {true, "database is closed", "select requires an SQL string"}, selectRows);
}

JSValue db_deinit(JSContext* ctx, JSValueConst self, int, JSValueConst*) {
    Database* database = databaseOf(self);
    if (!database) return throwForeignThis(ctx);
    database->close();
    return JS_UNDEFINED;
}

JSValue db_transaction_control(JSContext* ctx, JSValueConst self, int, JSValueConst*, int magic) {
    static constexpr const char* kStatements[] = {"BEGIN TRANSACTION;", "COMMIT;", "ROLLBACK;"};
    Database* database = databaseOf(self);
    if (!database || !database->isOpen()) return JS_ThrowInternalError(ctx, "database is not open");
    if (database->run(kStatements[magic])) return JS_UNDEFINED;
    return JS_ThrowInternalError(ctx, "Transaction control error: %s", database->errorMessage());
}

constexpr JSCFunctionListEntry transactionMethod(const char* name, int16_t magic) {
    JSCFunctionListEntry entry = method(name, 0, nullptr);
    entry.magic = magic;
    entry.u.func = {0, JS_CFUNC_generic_magic, {.generic_magic = db_transaction_control}};
    return entry;
}

JSValue db_constructor(JSContext* ctx, JSValueConst, int, JSValueConst*) {
    std::call_once(sqlite_init_once, initialize_sqlite_library);
    Value object(ctx, JS_NewObjectClass(ctx, static_cast<int>(qz_sqlite_db_class.id)));
    if (object.isException()) return JS_EXCEPTION;
    auto* database = new (std::nothrow) Database;
    if (!database) return JS_ThrowInternalError(ctx, "out of memory");
    JS_SetOpaque(object.raw(), database);
    return object.release();
}

void db_finalizer(JSRuntime*, JSValue object) { delete databaseOf(object); }

constexpr JSCFunctionListEntry qz_sqlite_db_class_funcs[] = {
    method<db_init>("init", 1),       method("deinit", 0, db_deinit), method<db_exec>("exec", 1),
    method<db_select>("select", 1),   transactionMethod("begin", 0),  transactionMethod("commit", 1),
    transactionMethod("rollback", 2),
};

}  // namespace

js_class_record qz_sqlite_db_class = {
    .id = 0,
    .reserved = 0,
    .definition = {"qzSqliteDB", db_finalizer, nullptr, nullptr, nullptr},
    .constructor = db_constructor,
    .constructorLength = 0,
    .listSize = std::size(qz_sqlite_db_class_funcs),
    .list = qz_sqlite_db_class_funcs,
};

extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {
    return glue::createModule<qz_sqlite_db_class, glue::ListSize::entries>(ctx, name);
}
