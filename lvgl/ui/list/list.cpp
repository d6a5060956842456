#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/shared/container.h"

namespace kelv::ui {
namespace {

using List = Widget<NativeListClassId>;

lv_obj_t* addButton(lv_obj_t* list, OptionalText icon, const char* text) {
    return lv_list_add_btn(list, icon.text ? iconOrNone(icon.text) : nullptr, text);
}

constexpr Method kMethods[] = {
    List::method<lv_list_add_text, kCreates>("lvListAddText", 1),
    List::method<addButton, kCreates>("lvListAddBtn", 2),
    List::method<lv_list_get_btn_text>("lvListGetBtnText", 1),
};

}  // namespace

constinit const Class NativeList = widget(16, lv_list_create, kMethods);

}  // namespace kelv::ui
