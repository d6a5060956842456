#include "modules/common/sql.h"

#include <algorithm>
#include <vector>

namespace kelv::sql {
namespace {

using script::Value;

JSValue fromSql(JSContext* ctx, sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return JS_NewInt64(ctx, sqlite3_value_int64(value));
        case SQLITE_FLOAT:
            return JS_NewFloat64(ctx, sqlite3_value_double(value));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            return text ? JS_NewString(ctx, text) : JS_ThrowOutOfMemory(ctx);
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_value_blob(value));
            const int size = sqlite3_value_bytes(value);
            return bytes || size == 0 ? JS_NewArrayBufferCopy(ctx, bytes, size) : JS_ThrowOutOfMemory(ctx);
        }
        default:
            return JS_NULL;
    }
}

// Turns the rows of one statement into objects. Each call that gives false leaves an exception pending.
class RowReader {
public:
    RowReader(script::View rows, sqlite3_stmt* statement) : rows_(rows), statement_(statement) {}
    RowReader(const RowReader&) = delete;
    ~RowReader() {
        for (const JSAtom name : names_) JS_FreeAtom(rows_.context(), name);
    }

    bool appendRow() {
        // Not before the first step, which compiles the statement anew if the schema has changed.
        if (count_ == 0 && !readNames()) return false;
        if (count_ == kRowsBeforePinning) pinLayouts();

        JSContext* ctx = rows_.context();
        Value row = Value::object(ctx);
        if (row.isException()) return false;
        int column = 0;
        for (const JSAtom name : names_) {
            const JSValue value = fromSql(ctx, sqlite3_column_value(statement_, column++));
            // Defined, not assigned: no setter runs, and "__proto__" is a column like any other.
            if (JS_IsException(value) || JS_DefinePropertyValue(ctx, row.raw(), name, value, kFlags) < 0)
                return false;
        }
        return JS_DefinePropertyValueUint32(ctx, rows_.raw(), count_++, row.release(), kFlags) >= 0;
    }

private:
    static constexpr int kFlags = JS_PROP_C_W_E | JS_PROP_THROW;
    static constexpr size_t kPinnedColumns = 32;
    static constexpr uint32_t kRowsBeforePinning = 50;

    bool readNames() {
        JSContext* ctx = rows_.context();
        for (int column = 0; column < sqlite3_column_count(statement_); ++column) {
            const char* name = sqlite3_column_name(statement_, column);
            const JSAtom atom = name ? JS_NewAtom(ctx, name) : JS_ATOM_NULL;
            if (atom == JS_ATOM_NULL) {
                JS_ThrowOutOfMemory(ctx);
                return false;
            }
            names_.push_back(atom);
        }
        return true;
    }

    // The engine gives objects with the same properties one shared layout, but only while such an object
    // lives. Without these partial rows it would copy and drop a layout for each column of each row.
    void pinLayouts() {
        JSContext* ctx = rows_.context();
        for (size_t width = 0; width < std::min(names_.size(), kPinnedColumns); ++width) {
            const Value& partial = partialRows_.emplace_back(Value::object(ctx));
            for (const JSAtom name : std::span(names_).first(width)) {
                if (JS_DefinePropertyValue(ctx, partial.raw(), name, JS_NULL, kFlags) < 0)
                    script::discardException(ctx);
            }
        }
    }

    script::View rows_;
    sqlite3_stmt* statement_;
    std::vector<JSAtom> names_;
    std::vector<Value> partialRows_;
    uint32_t count_ = 0;
};

}  // namespace

Outcome select(sqlite3* connection, const char* text, script::View rows) {
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(connection, text, -1, &prepared, nullptr) != SQLITE_OK)
        return Outcome::prepareFailed;
    if (!prepared) return Outcome::done;  // only blanks and comments
    const Owned<sqlite3_stmt, sqlite3_finalize> statement(prepared);

    // While the connection's mutex is held, a column's value can be read in place, without a lock for each
    // call.
    const Owned<sqlite3_mutex, sqlite3_mutex_leave> lock(sqlite3_db_mutex(connection));
    sqlite3_mutex_enter(lock.get());

    RowReader reader(rows, prepared);
    int result;
    while ((result = sqlite3_step(prepared)) == SQLITE_ROW) {
        if (!reader.appendRow()) return Outcome::engineFailed;
    }
    return result == SQLITE_DONE ? Outcome::done : Outcome::stepFailed;
}

}  // namespace kelv::sql
