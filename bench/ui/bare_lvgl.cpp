// bare-lvgl.so: the references for ui.js. It has an LVGL of its own, on an upright display that goes nowhere.

#include <lvgl.h>

#include <string>

#include "script/functions_module.h"

// A clock that stands still, so no time passes for code that reads it.
uint32_t custom_tick_get() { return 0; }

namespace {

using namespace kelv::script;

void start() {
    // Static, because LVGL keeps pointers to the buffer and the driver after this function
    // returns.
    static lv_color_t pixels[1280 * 800];
    static lv_disp_draw_buf_t buffer;
    static lv_disp_drv_t driver;
    lv_init();
    lv_disp_draw_buf_init(&buffer, pixels, nullptr, std::size(pixels));
    lv_disp_drv_init(&driver);
    driver.draw_buf = &buffer;
    driver.hor_res = 1280;
    driver.ver_res = 800;
    // Without this report LVGL would go on waiting for its only buffer.
    driver.flush_cb = [](lv_disp_drv_t* self, const lv_area_t*, lv_color_t*) { lv_disp_flush_ready(self); };
    lv_disp_drv_register(&driver);
}

void addButtons(const Args& args) {
    // Eight to a row: index 10 falls in column 2 of row 1, at x = 10 + 2 * 158 = 326 and y = 10 +
    // 130 = 140.
    for (int index = 0, count = args.int32(0); index < count; ++index) {
        lv_obj_t* button = lv_btn_create(lv_scr_act());
        lv_obj_set_pos(button, 10 + index % 8 * 158, 10 + index / 8 * 130);
        lv_obj_set_size(button, 140, 60);
        lv_obj_t* label = lv_label_create(button);
        lv_label_set_text(label, ("Button " + std::to_string(index)).c_str());
        lv_obj_center(label);
    }
}

void clean() { lv_obj_clean(lv_scr_act()); }

void redraw() {
    // Marks the whole screen as changed, since lv_refr_now draws only what is marked.
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(nullptr);
}

// Does no work, so its time is that of the call itself.
void empty() {}

constexpr JSCFunctionListEntry kFunctions[] = {
    method<start>("start", 0),   method<addButtons>("addButtons", 1), method<clean>("clean", 0),
    method<redraw>("redraw", 0), method<empty>("empty", 1),
};

}  // namespace

KELV_FUNCTIONS_MODULE(kFunctions)
