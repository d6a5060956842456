#pragma once

#include <kelv/export.h>
#include <kelv/owners.h>

#include "script/method.h"

// First-in first-out queues of malloc'd texts, safe on any thread. A queue is named by the address of a
// constant, not by its text.
extern "C" {
KELV_EXPORT void msgPush(const char* queue, char* text);  // takes the text over
KELV_EXPORT char* msgFront(const char* queue);  // removes the oldest, for the caller to free; or null
KELV_EXPORT bool msgEmpty(const char* queue);
KELV_EXPORT int msgSize(const char* queue);
// 0, or -1 with nothing queued when the text cannot be made or exceeds 1023 bytes.
KELV_EXPORT int msgPushFormat(const char* queue, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
}

namespace kelv::glue {

// The script methods over the queue `Name`.
template <const char* Name>
class QueueMethods {
    static script::Value receiveText(const script::Args& args) {
        const Malloced<char> text(msgFront(Name));
        return {args.context(), text ? JS_NewString(args.context(), text.get()) : JS_NULL};
    }
    static bool queueIsEmpty() { return msgEmpty(Name); }
    static int queueSize() { return msgSize(Name); }

public:
    static constexpr auto receive = script::method<receiveText>("msgReceive", 0);
    static constexpr auto isEmpty = script::method<queueIsEmpty>("msgIsEmpty", 0);
    static constexpr auto size = script::method<queueSize>("msgSize", 0);
};

}  // namespace kelv::glue
