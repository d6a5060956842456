#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/textarea/insertion.h"

extern "C" void lv_textarea_stop_label_anims(lv_obj_t* area);  // from our patch

namespace kelv::ui {
namespace {

// On the label. Nothing starts the animations again once it is freed: the text area refuses its own methods
// from then on, and its handler hears nothing.
struct AreaOfLabel final : Attachment {
    ~AreaOfLabel() override {
        if (area->remains()) lv_textarea_stop_label_anims(area->remains());
    }

    Node::Ref area;
};

using Textarea = Widget<NativeTextareaClassId>;

struct AcceptedChars : Attachment {
    Held<std::string> list;
};

// A negative position counts from the end, and LVGL lets it run past the start.
void setCursorPos(lv_obj_t* area, int32_t position) {
    const int32_t length = _lv_txt_get_encoded_length(lv_textarea_get_text(area));
    lv_textarea_set_cursor_pos(area, position < -length ? 0 : position);
}

// LVGL counts the password's letters by its bullets: two would double at every key, none would reverse it.
void setPasswordBullet(lv_obj_t* area, const char* bullet) {
    if (_lv_txt_get_encoded_length(bullet) == 1) lv_textarea_set_password_bullet(area, bullet);
}

void setAcceptedChars(lv_obj_t* area, const char* list) {
    lv_textarea_set_accepted_chars(area, attachmentOf<AcceptedChars>(area).list.replace(list).c_str());
}

constexpr Method kMethods[] = {
    Textarea::method<addChar>("lvTextareaAddChar", 1),
    Textarea::method<addText>("lvTextareaAddText", 1),
    Textarea::method<lv_textarea_del_char>("lvTextareaDelChar", 0),
    Textarea::method<lv_textarea_del_char_forward>("lvTextareaDelCharForward", 0),
    Textarea::method<setText>("lvTextareaSetText", 1),
    Textarea::method<lv_textarea_set_placeholder_text>("lvTextareaSetPlaceholderText", 1),
    Textarea::method<setCursorPos>("lvTextareaSetCursorPos", 1),
    Textarea::method<lv_textarea_set_cursor_click_pos>("lvTextareaSetCursorClickPos", 1),
    Textarea::method<lv_textarea_set_password_mode>("lvTextareaSetPasswordMode", 1),
    Textarea::method<setPasswordBullet>("lvTextareaSetPasswordBullet", 1),
    Textarea::method<lv_textarea_set_one_line>("lvTextareaSetOneLine", 1),
    Textarea::method<setAcceptedChars>("lvTextareaSetAcceptedChars", 1),
    Textarea::method<lv_textarea_set_max_length>("lvTextareaSetMaxLength", 1),
    Textarea::method<setInsertReplace, kAtOnce>("lvTextareaSetInsertReplace", 1),
    Textarea::method<lv_textarea_set_text_selection>("lvTextareaSetTextSelection", 1),
    Textarea::method<lv_textarea_set_password_show_time>("lvTextareaSetPasswordShowTime", 1),
    Textarea::method<lv_textarea_set_align>("lvTextareaSetAlign", 1),
    Textarea::method<lv_textarea_get_text>("lvTextareaGetText", 0),
    Textarea::method<lv_textarea_get_placeholder_text>("lvTextareaGetPlaceholderText", 0),
    Textarea::method<lv_textarea_get_label>("lvTextareaGetLabel", 0),
    Textarea::method<lv_textarea_get_cursor_pos>("lvTextareaGetCursorPos", 0),
    Textarea::method<lv_textarea_get_cursor_click_pos>("lvTextareaGetCursorClickPos", 0),
    Textarea::method<lv_textarea_get_password_mode, kZeroOrOne>("lvTextareaGetPasswordMode", 0),
    Textarea::method<lv_textarea_get_password_bullet>("lvTextareaGetPasswordBullet", 0),
    Textarea::method<lv_textarea_get_one_line, kZeroOrOne>("lvTextareaGetOneLine", 0),
    Textarea::method<lv_textarea_get_accepted_chars>("lvTextareaGetAcceptedChars", 0),
    Textarea::method<lv_textarea_get_max_length>("lvTextareaGetMaxLength", 0),
    Textarea::method<lv_textarea_text_is_selected, kZeroOrOne>("lvTextareaTextIsSelected", 0),
    Textarea::method<lv_textarea_get_text_selection, kZeroOrOne>("lvTextareaGetTextSelection", 0),
    Textarea::method<lv_textarea_get_password_show_time>("lvTextareaGetPasswordShowTime", 0),
    Textarea::method<lv_textarea_clear_selection>("lvTextareaClearSelection", 0),
    Textarea::method<lv_textarea_cursor_right>("lvTextareaCursorRight", 0),
    Textarea::method<lv_textarea_cursor_left>("lvTextareaCursorLeft", 0),
    Textarea::method<lv_textarea_cursor_down>("lvTextareaCursorDown", 0),
    Textarea::method<lv_textarea_cursor_up>("lvTextareaCursorUp", 0),
};

// LVGL's animations of the cursor and of a password's letters read the label, which it frees before the text
// area: they end with the label.
lv_obj_t* create(lv_obj_t* parent) {
    lv_obj_t* area = lv_textarea_create(parent);
    attachmentOf<AreaOfLabel>(lv_textarea_get_label(area)).area = Node::of(area);
    return area;
}

}  // namespace

constinit const Class NativeTextarea = widget(30, create, kMethods);

}  // namespace kelv::ui
