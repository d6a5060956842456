#pragma once

#include <cstdint>

// One diagnostic line on standard error, for example kelv_log(error, "open %s failed\n", path).
#define kelv_log(level, ...) \
    ::kelv::glue::writeLog(::kelv::glue::LogLevel::level, __LINE__, __func__, __VA_ARGS__)

namespace kelv::glue {

enum class LogLevel { error, warn, info };

// Wall-clock milliseconds.
uint64_t log_now_ms();

void writeLog(LogLevel level, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace kelv::glue
