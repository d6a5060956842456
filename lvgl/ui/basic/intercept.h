#pragma once

// Puts __wrap_NAME in the way of every call of LVGL's NAME from another file, LVGL's own files included;
// __real_NAME is the original. The build finds these lines and hands the names to the linker's --wrap, so a
// guard holds on any LVGL 8.3 tree without a patch.
#define KELV_INTERCEPTS(name) extern "C" decltype(name) __wrap_##name, __real_##name
