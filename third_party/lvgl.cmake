kelv_require_sources(LVGL_SOURCE_DIR)
pkg_check_modules(freetype2 REQUIRED QUIET IMPORTED_TARGET GLOBAL freetype2)

file(GLOB_RECURSE sources ${LVGL_SOURCE_DIR}/src/*.c)
kelv_patch(lvgl sources)

add_library(lvgl STATIC EXCLUDE_FROM_ALL ${sources})
target_include_directories(lvgl SYSTEM PUBLIC ${LVGL_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(lvgl PUBLIC LV_CONF_INCLUDE_SIMPLE)
# -fwrapv: LVGL adds and multiplies whatever coordinates a script gives it. It also copies 0 bytes from null.
target_compile_options(lvgl PRIVATE -fwrapv -fno-sanitize=nonnull-attribute -w)
target_compile_options(lvgl PRIVATE -funswitch-loops)  # its rotation tests a flag for every pixel
target_link_libraries(lvgl PRIVATE PkgConfig::freetype2)
kelv_hide_symbols(lvgl)

# The patches mend its reads of local variables that it has not set, wherever scripts were seen to reach them, so that
# a compiler without this flag draws the same; the flag makes any read that is left the same in every run.
include(CheckCCompilerFlag)
check_c_compiler_flag(-ftrivial-auto-var-init=zero KELV_CAN_ZERO_LOCALS)
if(KELV_CAN_ZERO_LOCALS)
    target_compile_options(lvgl PRIVATE -ftrivial-auto-var-init=zero)
endif()
