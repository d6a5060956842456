#pragma once

#include <memory>
#include <thread>

#include "script/kept.h"

namespace kelv::glue {

// A script's "onMessage" function. Share it for the length of a call: the function may replace its own
// record.
struct CallbackRecord {
    script::Kept function;
    script::Kept self;
    std::thread::id thread;  // the only one that may run the function
    const char* name;

    // Null once the script has ended, and on any thread but its own.
    JSContext* context() const { return thread == std::this_thread::get_id() ? function.context() : nullptr; }
};

// Null unless `options` is an object whose "onMessage" is a function. May run script code.
std::shared_ptr<CallbackRecord> callbackFromOptions(script::View self, script::View options,
                                                    const char* name);

// Calls the function, if the record has a context here, and reports what it throws.
script::Value callback_emit_this(const CallbackRecord& record, script::View self,
                                 std::span<JSValue> arguments);
// The same with the record's own `this` and one string.
script::Value callback_emit(const CallbackRecord& record, std::string_view text);

// Takes the pending exception and describes it on standard output.
void print_exception(JSContext* ctx);

}  // namespace kelv::glue
