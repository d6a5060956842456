#pragma once

#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

// An LVGL style that releases its properties. Objects get copies, so it may change and go at any time.
class Style final : public Record {
public:
    static constexpr JSClassID& kClassId = NativeStyleClassId;

    // Methods refuse it until its first renew().
    Style() { setCurrent(false); }
    ~Style() override;

    // Empties it and makes it a stranger to the copies that it has given.
    void renew();

    lv_style_t style{};
    uint64_t identity = 0;  // unlike an address, never used twice

private:
    void releaseProperties();
};

void addStyle(lv_obj_t* object, const Style& style, lv_style_selector_t selector);
void removeStyle(lv_obj_t* object, const Style& style, lv_style_selector_t selector);
void removeAllStyles(lv_obj_t* object);

// The linear path for an unknown name.
lv_anim_path_cb_t pathNamed(std::string_view name);

}  // namespace kelv::ui
