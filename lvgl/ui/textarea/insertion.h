#pragma once

#include <lvgl.h>

// How text gets into a text area, from a script or from a keyboard. Nothing is inserted past kMaxTextSize.
namespace kelv::ui {

// `bytes` are one letter in UTF-8, its first byte lowest. Anything else is refused.
void addChar(lv_obj_t* area, uint32_t bytes);
void addText(lv_obj_t* area, const char* text);
void setText(lv_obj_t* area, const char* text);

// Changes the insertion whose INSERT listeners are running, if there is one. An empty text cancels it.
void setInsertReplace(lv_obj_t* area, const char* text);

}  // namespace kelv::ui
