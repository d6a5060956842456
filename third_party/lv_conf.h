// LVGL's settings, where they differ from its defaults.
#ifndef LV_CONF_H
#define LV_CONF_H

#include <stdint.h>

#define LV_COLOR_DEPTH 32
#define LV_COLOR_SCREEN_TRANSP 1
#define LV_USE_LARGE_COORD 1
#define LV_DISP_ROT_MAX_BUF (32 * 1280 * 4)  // strips of whole cache lines
#define LV_LAYER_SIMPLE_BUF_SIZE (1024 * 1024)  // a translucent object is drawn anew for each slice
#define LV_MEMCPY_MEMSET_STD 1

#ifdef __SANITIZE_ADDRESS__
#define LV_MEM_CUSTOM 1  // the sanitizer cannot see inside a pool
#else
// Only the pages in use are resident. Above 40 MiB the percentages of lv_mem_monitor overflow.
#define LV_MEM_SIZE (40U * 1024U * 1024U)
#endif

#define LV_TICK_CUSTOM 1
#define LV_TICK_CUSTOM_INCLUDE <stdint.h>
#define LV_TICK_CUSTOM_SYS_TIME_EXPR (custom_tick_get())
#ifdef __cplusplus
extern "C"
#endif
    __attribute__((visibility("default"))) uint32_t
    custom_tick_get(void);

#define LV_USE_LOG 1
#define LV_LOG_LEVEL LV_LOG_LEVEL_ERROR
#define LV_LOG_PRINTF 1

// The default spins for ever, where no supervisor would restart the terminal.
#define LV_ASSERT_HANDLER_INCLUDE <stdlib.h>
#define LV_ASSERT_HANDLER abort();

// Drive '/' on the folder "/" makes an absolute path mean the same to LVGL as to the C library.
#define LV_USE_FS_STDIO 1
#define LV_FS_STDIO_LETTER '/'
#define LV_FS_STDIO_PATH "/"

#define LV_USE_PNG 1
#define LV_USE_QRCODE 1
#define LV_USE_SNAPSHOT 1
#define LV_USE_IME_PINYIN 1
#define LV_USE_FREETYPE 1
#define LV_FREETYPE_CACHE_SIZE (256 * 1024)
#define LV_FREETYPE_CACHE_FT_FACES 4
#define LV_FREETYPE_CACHE_FT_SIZES 16

#define LV_FONT_MONTSERRAT_8 1
#define LV_FONT_MONTSERRAT_10 1
#define LV_FONT_MONTSERRAT_12 1
#define LV_FONT_MONTSERRAT_14 1
#define LV_FONT_MONTSERRAT_16 1
#define LV_FONT_MONTSERRAT_18 1
#define LV_FONT_MONTSERRAT_20 1
#define LV_FONT_MONTSERRAT_22 1
#define LV_FONT_MONTSERRAT_24 1
#define LV_FONT_MONTSERRAT_26 1
#define LV_FONT_MONTSERRAT_28 1
#define LV_FONT_MONTSERRAT_30 1
#define LV_FONT_MONTSERRAT_32 1
#define LV_FONT_MONTSERRAT_34 1
#define LV_FONT_MONTSERRAT_36 1
#define LV_FONT_MONTSERRAT_38 1
#define LV_FONT_MONTSERRAT_40 1
#define LV_FONT_MONTSERRAT_42 1
#define LV_FONT_MONTSERRAT_44 1
#define LV_FONT_MONTSERRAT_46 1
#define LV_FONT_MONTSERRAT_48 1

#endif
