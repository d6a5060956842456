#pragma once

#include <kelv/owners.h>
#include <sqlite3.h>

#include "script/value.h"

// What the two SQLite modules share.
namespace kelv::sql {

using Connection = Owned<sqlite3, sqlite3_close>;

enum class Outcome {
    done,
    prepareFailed,  // the connection has the message
    stepFailed,     // likewise
    engineFailed,   // the context has an exception pending
};

// Runs the first statement of `text`, and appends one plain object for each row to the array `rows`, where
// they stay after a failure. Runs no script code.
Outcome select(sqlite3* connection, const char* text, script::View rows);

}  // namespace kelv::sql
