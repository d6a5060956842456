// sqlite.so: SQLite connections that scripts know by number. Failures are results, never exceptions.

#include <mutex>

#include "modules/common/class_record.h"
#include "modules/common/handles.h"
#include "modules/common/sql.h"

namespace {

using namespace kelv;
using script::Args;
using script::method;
using script::Text;
using script::Value;

// Taken only after the arguments are converted: a conversion can run script code that calls back in.
std::mutex sqlite_mutex;
Immortal<glue::Handles<sqlite3>> connections;

std::optional<int> openConnection(const Args& args) {
    const Text path = args.text(0);
    if (!path) return std::nullopt;

    const std::scoped_lock lock(sqlite_mutex);
    sqlite3* opened = nullptr;
    const int result = sqlite3_open(path.data(), &opened);
    sql::Connection connection(opened);
    if (result != SQLITE_OK) return std::nullopt;
    const int handle = connections->add(std::move(connection));
    return handle ? std::optional(handle) : std::nullopt;
}

int closeConnection(const Args& args) {
    const int handle = args.int32(0);

    // Closing cannot be refused, since no statement outlives the call that made it.
    const std::scoped_lock lock(sqlite_mutex);
    return connections->remove(handle) ? SQLITE_OK : SQLITE_MISUSE;
}

int execute(const Args& args) {
    const int handle = args.int32(0);
    const Text text = args.text(1);

    const std::scoped_lock lock(sqlite_mutex);
    const auto connection = connections->find(handle);
    if (!connection || !text) return SQLITE_MISUSE;
    return sqlite3_exec(connection.get(), text.data(), nullptr, nullptr, nullptr);
}

void printError(const char* message) { std::fprintf(stderr, "SQL error: %s\n", message); }

Value selectRows(const Args& args) {
    const int handle = args.int32(0);
    const Text text = args.text(1);
    Value rows = Value::array(args.context());
    if (rows.isException()) return rows;

    const std::scoped_lock lock(sqlite_mutex);
    const auto connection = connections->find(handle);
    if (!connection || !text) {
        printError(sqlite3_errstr(SQLITE_MISUSE));
        return rows;
    }
    const sql::Outcome outcome = sql::select(connection.get(), text.data(), rows);
    if (outcome == sql::Outcome::engineFailed) {
        script::discardException(args.context());
        printError(sqlite3_errstr(SQLITE_NOMEM));
    } else if (outcome != sql::Outcome::done) {
        printError(sqlite3_errmsg(connection.get()));
    }
    return rows;
}

constexpr JSCFunctionListEntry kMethods[] = {
    method<openConnection>("open", 1),
    method<closeConnection>("close", 0),
    method<execute>("sql_exec", 3),
    method<selectRows>("select", 1),
};

}  // namespace

KELV_EXPORT js_class_record sqliteClass = glue::plainClass<sqliteClass>("sqliteClass", kMethods);

extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {
    return glue::createModule<sqliteClass>(ctx, name);
}
