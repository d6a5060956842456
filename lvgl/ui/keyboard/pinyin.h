#pragma once

#include "lvgl/ui/basic/binding.h"

// LVGL's pinyin input method. It, its keyboard and its candidate panel may be deleted in any order. These
// functions refuse an `ime` that is another kind of object, or has lost its panel.
namespace kelv::ui::pinyin {

lv_obj_t* create(BasicComponent& keyboard);
void setKeyboard(lv_obj_t* keyboard, lv_obj_t* ime);
void setDict(lv_obj_t* keyboard, lv_obj_t* ime, Object words);
void setMode(lv_obj_t* ime, int mode);
lv_obj_t* getCandPanel(lv_obj_t* ime);
std::optional<int> getCandNum(lv_obj_t* ime);
std::optional<Value> getDict(lv_obj_t* ime);
void clearData(lv_obj_t* ime);

}  // namespace kelv::ui::pinyin
