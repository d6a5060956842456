#include <kelv/owners.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "lvgl/ui/basic/event.h"
#include "lvgl/ui/basic/intercept.h"
#include "lvgl/ui/keyboard/pinyin.h"
#include "lvgl/ui/shared/button_map.h"
#include "lvgl/ui/shared/lifetime.h"

KELV_INTERCEPTS(lv_keyboard_get_textarea);
KELV_INTERCEPTS(lv_keyboard_set_map);
KELV_INTERCEPTS(lv_textarea_add_char);
KELV_INTERCEPTS(lv_textarea_del_char);
KELV_INTERCEPTS(lv_textarea_set_cursor_pos);
KELV_INTERCEPTS(lv_textarea_get_one_line);

namespace kelv::ui {
namespace {

using Keyboard = Widget<NativeKeyboardClassId>;

constexpr size_t kModeCount = LV_KEYBOARD_MODE_USER_4 + 1;

struct KeyMap {
    ButtonMap keys;
    ButtonControls controls;
};

// LVGL has one map for each mode, which all keyboards share.
Immortal<std::array<Held<KeyMap>, kModeCount>> keyMaps;
Immortal<std::vector<lv_obj_t*>> keyboards;

// The texts that LVGL was last given for each mode, with their controls.
struct LvglMap {
    const char** texts = nullptr;
    const lv_btnmatrix_ctrl_t* controls = nullptr;
};
Immortal<std::array<LvglMap, kModeCount>> lvglMaps;

struct KeyboardState : Attachment {
    ~KeyboardState() override { std::erase(*keyboards, address); }

    lv_obj_t* address = nullptr;
    size_t mapLength = 0;
};

// The keys after which LVGL's own listener reads nothing of the text area, and at most tells it of the key.
bool leavesText(const char* key) {
    constexpr const char* kKeys[] = {"abc", "ABC", "1#", LV_SYMBOL_CLOSE, LV_SYMBOL_KEYBOARD, LV_SYMBOL_OK};
    return std::ranges::any_of(kKeys, [key](const char* other) { return !std::strcmp(key, other); });
}

// LVGL's listener types a key into the text area, which a listener can make it hear of as LVGL frees the
// text area's label: there, a key that would change the text does nothing.
void typeKey(lv_event_t* event) {
    lv_obj_t* keyboard = event->current_target;
    const lv_obj_t* area = reinterpret_cast<const lv_keyboard_t*>(keyboard)->ta;
    const char* key = lv_btnmatrix_get_btn_text(keyboard, lv_btnmatrix_get_selected_btn(keyboard));
    if (area && isPartlyFreed(area) && key && !leavesText(key)) return;
    lv_keyboard_def_event_cb(event);
}

lv_obj_t* create(lv_obj_t* parent) {
    lv_obj_t* keyboard = keyboards->emplace_back(lv_keyboard_create(parent));
    if (lv_event_cb_t& own = firstEventCallback(keyboard); own == lv_keyboard_def_event_cb) own = typeKey;
    // A listener may have given its mode new texts while LVGL built it, before it was among the keyboards.
    const lv_keyboard_mode_t mode = lv_keyboard_get_mode(keyboard);
    if (const LvglMap& map = (*lvglMaps)[mode]; map.texts && lv_btnmatrix_get_map(keyboard) != map.texts) {
        __real_lv_keyboard_set_map(keyboard, mode, map.texts, map.controls);
    }
    return attachmentOf<KeyboardState>(keyboard).address = keyboard;
}

void setTextarea(lv_obj_t* keyboard, lv_obj_t* area) {
    if (!lv_obj_check_type(area, &lv_textarea_class)) return;
    clearOnDeletion(area, keyboard, reinterpret_cast<lv_keyboard_t*>(keyboard)->ta);
    lv_keyboard_set_textarea(keyboard, area);
}

lv_obj_t* getTextarea(lv_obj_t* keyboard) {
    lv_obj_t* area = __real_lv_keyboard_get_textarea(keyboard);
    return area && Node::isLive(area) ? area : nullptr;
}

void setMode(lv_obj_t* keyboard, lv_keyboard_mode_t mode) {
    if (mode < kModeCount) lv_keyboard_set_mode(keyboard, mode);
}

void setMap(lv_obj_t* keyboard, lv_keyboard_mode_t mode, Array texts, Array words) {
    auto keys = ButtonMap::read(texts);
    auto controls = readControls(words);
    if (mode >= kModeCount || !keys || !controls) return;
    KeyMap& map = (*keyMaps)[mode].replace({std::move(*keys), std::move(*controls)});
    attachmentOf<KeyboardState>(keyboard).mapLength = map.keys.texts().size();
    lv_keyboard_set_map(keyboard, mode, map.keys.forLvgl(), map.controls.data());
}

// As many texts of the map on show as this keyboard was last given, but none past its end.
Value getMapArray(lv_obj_t* keyboard) {
    const char** map = lv_btnmatrix_get_map(keyboard);
    const size_t wanted = attachmentOf<KeyboardState>(keyboard).mapLength;
    size_t length = 0;
    for (bool ended = false; length < wanted && !ended; ++length) ended = !*map[length];
    return newArray(std::span(map, length));
}

constexpr Method kMethods[] = {
    Keyboard::method<setTextarea>("lvKeyboardSetTextarea", 1),
    Keyboard::method<setMode>("lvKeyboardSetMode", 1),
    Keyboard::method<lv_keyboard_set_popovers>("lvKeyboardSetPopovers", 1),
    Keyboard::method<setMap>("lvKeyboardSetMap", 3),
    Keyboard::method<getTextarea>("lvKeyboardGetTextarea", 0),
    Keyboard::method<lv_keyboard_get_mode>("lvKeyboardGetMode", 0),
    Keyboard::method<lv_btnmatrix_get_popovers, kZeroOrOne>("lvBtnmatrixGetPopovers", 0),
    Keyboard::method<getMapArray>("lvKeyboardGetMapArray", 0),
    Keyboard::method<lv_btnmatrix_get_selected_btn>("lvKeyboardGetSelectedBtn", 0),
    Keyboard::method<lv_btnmatrix_get_btn_text>("lvKeyboardGetBtnText", 1),
    noAction("lvKeyboardDefEventCb", 1),
    Keyboard::method<pinyin::create, kCreates>("lvImePinyinCreate", 0),
    Keyboard::method<pinyin::setKeyboard>("lvImePinyinSetKeyboard", 1),
    Keyboard::method<pinyin::setDict>("lvImePinyinSetDict", 2),
    function<pinyin::setMode, kChanges>("lvImePinyinSetMode", 2),
    function<pinyin::getCandPanel>("lvImePinyinGetCandPanel", 1),
    function<pinyin::getCandNum>("lvImePinyinGetCandNum", 1),
    function<pinyin::getDict>("lvImePinyinGetDict", 1),
    function<pinyin::clearData, kChanges>("lvImePinyinClearData", 1),
};

}  // namespace

constinit const Class NativeKeyboard = widget(13, create, kMethods);

}  // namespace kelv::ui

// The input method reads and edits the keyboard's text area, which has no text once LVGL frees its label.
lv_obj_t* __wrap_lv_keyboard_get_textarea(const lv_obj_t* keyboard) {
    lv_obj_t* area = __real_lv_keyboard_get_textarea(keyboard);
    return area && !kelv::ui::isPartlyFreed(area) ? area : nullptr;
}

// LVGL would leave the other keyboards of that mode with the old texts and the new controls.
void __wrap_lv_keyboard_set_map(lv_obj_t* keyboard, lv_keyboard_mode_t mode, const char* map[],
                                const lv_btnmatrix_ctrl_t controls[]) {
    (*kelv::ui::lvglMaps)[mode] = {map, controls};
    __real_lv_keyboard_set_map(keyboard, mode, map, controls);
    for (lv_obj_t* other : std::vector(*kelv::ui::keyboards)) {  // listeners may create more
        if (other != keyboard && lv_keyboard_get_mode(other) == mode) {
            __real_lv_keyboard_set_map(other, mode, map, controls);
        }
    }
}

// LVGL's keyboard reads its text area afresh after each call whose listeners may have deleted it, which
// clears the keyboard's pointer: with no text area left, these do nothing.
void __wrap_lv_textarea_add_char(lv_obj_t* area, uint32_t letter) {
    if (area) __real_lv_textarea_add_char(area, letter);
}

void __wrap_lv_textarea_del_char(lv_obj_t* area) {
    if (area) __real_lv_textarea_del_char(area);
}

void __wrap_lv_textarea_set_cursor_pos(lv_obj_t* area, int32_t position) {
    if (area) __real_lv_textarea_set_cursor_pos(area, position);
}

bool __wrap_lv_textarea_get_one_line(const lv_obj_t* area) {
    return area && __real_lv_textarea_get_one_line(area);
}
