#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "modules/common/queue.h"

int msgPushFormat(const char* queue, const char* format, ...) {
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length < 0 || length >= static_cast<int>(sizeof buffer)) return -1;

    char* text = strdup(buffer);
    if (!text) return -1;
    msgPush(queue, text);
    return 0;
}
