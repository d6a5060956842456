#include <cstring>

#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {
namespace {

using Label = Widget<NativeLabelClassId>;

struct StaticText : Attachment {
    Held<std::string> text;
};

// LVGL writes its dots into the text, and an edit made while they are there loses all that follows them.
template <class Edit>
void onWholeText(lv_obj_t* label, Edit edit) {
    const bool dotted = lv_label_get_long_mode(label) == LV_LABEL_LONG_DOT;
    if (dotted) lv_label_set_long_mode(label, LV_LABEL_LONG_WRAP);
    edit();
    if (dotted) lv_label_set_long_mode(label, LV_LABEL_LONG_DOT);
}

void setTextStatic(lv_obj_t* label, const char* text) {
    lv_label_set_text_static(label, attachmentOf<StaticText>(label).text.replace(text).data());
}

void setRecolor(lv_obj_t* label, bool enable) {
    onWholeText(label, [&] { lv_label_set_recolor(label, enable); });
}

lv_point_t getLetterPos(lv_obj_t* label, uint32_t index) {
    lv_point_t position{};
    lv_label_get_letter_pos(label, index, &position);
    return position;
}

template <auto query>
auto atPoint(lv_obj_t* label, lv_coord_t x, lv_coord_t y) {
    lv_point_t point{x, y};
    return query(label, &point);
}

// Without a position, the text's own value as a number is the position.
void insText(lv_obj_t* label, const char* text, const Args& args) {
    const uint32_t position = args.int32(args[1].isUndefined() ? 0 : 1);
    onWholeText(label, [&] {
        if (std::strlen(lv_label_get_text(label)) + std::strlen(text) > kMaxTextSize) return;
        lv_label_ins_text(label, position, text);
    });
}

void cutText(lv_obj_t* label, uint32_t position, uint32_t count) {
    onWholeText(label, [&] { lv_label_cut_text(label, position, count); });
}

constexpr Method kMethods[] = {
    Label::method<lv_label_set_text>("lvLabelSetText", 1),
    noAction("lvLabelSetTextFmt", 0),
    Label::method<setTextStatic>("lvLabelSetTextStatic", 1),
    Label::method<lv_label_set_long_mode>("lvLabelSetLongMode", 1),
    Label::method<setRecolor, kTruthy>("lvLabelSetRecolor", 1),
    Label::method<lv_label_set_text_sel_start>("lvLabelSetTextSelStart", 1),
    Label::method<lv_label_set_text_sel_end>("lvLabelSetTextSelEnd", 1),
    Label::method<lv_label_get_text>("lvLabelGetText", 0),
    Label::method<lv_label_get_long_mode>("lvLabelGetLongMode", 0),
    Label::method<lv_label_get_recolor>("lvLabelGetRecolor", 0),
    Label::method<getLetterPos>("lvLabelGetLetterPos", 1),
    Label::method<atPoint<lv_label_get_letter_on>>("lvLabelGetLetterOn", 2),
    Label::method<atPoint<lv_label_is_char_under_pos>>("lvLabelIsCharUnderPos", 2),
    Label::method<lv_label_get_text_selection_start>("lvLabelGetTextSelectionStart", 0),
    Label::method<lv_label_get_text_selection_end>("lvLabelGetTextSelectionEnd", 0),
    Label::method<insText>("lvLabelInsText", 1),
    Label::method<cutText>("lvLabelCutText", 2),
};

}  // namespace

constinit const Class NativeLabel = widget(17, lv_label_create, kMethods);

}  // namespace kelv::ui
