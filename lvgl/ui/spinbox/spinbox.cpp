#include <algorithm>

#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/basic/tree.h"

namespace kelv::ui {
namespace {

using Spinbox = Widget<NativeSpinboxClassId>;

const lv_spinbox_t& stateOf(const lv_obj_t* spinbox) {
    return *reinterpret_cast<const lv_spinbox_t*>(spinbox);
}

// The step of the first digit. LVGL puts the cursor past the last digit for a larger one, and a release there
// counts the step up for ever where a listener of the layout that it makes sets such a step again.
int64_t firstDigitStep(const lv_spinbox_t& state) { return lv_pow(10, int8_t(state.digit_count - 1)); }

// A tap on a number without digits would count them for ever.
void setDigitFormat(lv_obj_t* spinbox, uint8_t digits, uint8_t separatorPosition) {
    if (!digits) return;
    lv_spinbox_set_digit_format(spinbox, digits, separatorPosition);
    const int64_t largest = firstDigitStep(stateOf(spinbox));
    if (stateOf(spinbox).step > largest) lv_spinbox_set_step(spinbox, largest);
}

// Keeps the old step if the spinbox or its range has no such digit.
void moveCursorToStep(lv_obj_t* spinbox, int64_t step) {
    const lv_spinbox_t& state = stateOf(spinbox);
    const int64_t limit = std::max<int64_t>({1, state.range_max, std::abs(int64_t(state.range_min))});
    lv_spinbox_set_step(spinbox, step <= std::min(limit, firstDigitStep(state)) ? step : state.step);
}

void setStep(lv_obj_t* spinbox, uint32_t step) { moveCursorToStep(spinbox, step); }

// LVGL's own setter counts from the cursor instead of from the last digit.
void setCursorPos(lv_obj_t* spinbox, uint8_t position) {
    moveCursorToStep(spinbox, lv_pow(10, std::min<int>(position, LV_SPINBOX_MAX_DIGIT_COUNT)));
}

// LVGL's own overflows past the tenth digit.
void stepPrev(lv_obj_t* spinbox) { moveCursorToStep(spinbox, int64_t(stateOf(spinbox).step) * 10); }

// The buttons of the demonstration are not the spinbox's children, and can outlive it.
struct StepButton : Attachment {
    Node::Ref spinbox;
};

template <void (*step)(lv_obj_t*)>
void onStepButtonEvent(lv_event_t* event) {
    if (event->code != LV_EVENT_SHORT_CLICKED && event->code != LV_EVENT_LONG_PRESSED_REPEAT) return;
    // The spinbox writes its value into its label, which goes first as LVGL frees it.
    lv_obj_t* spinbox = objectOf(static_cast<StepButton*>(event->user_data)->spinbox);
    if (spinbox && !isPartlyFreed(spinbox)) step(spinbox);
}

void addStepButton(lv_obj_t* spinbox, lv_align_t side, lv_coord_t gap, const char* symbol,
                   lv_event_cb_t onEvent) {
    const lv_coord_t size = lv_obj_get_height(spinbox);
    lv_obj_t* button = withRole(Role::kFree, lv_btn_create(lv_scr_act()));
    lv_obj_set_size(button, size, size);
    lv_obj_align_to(button, spinbox, side, gap, 0);
    lv_obj_set_style_bg_img_src(button, symbol, 0);

    auto& link = attachmentOf<StepButton>(button);
    link.spinbox = Node::of(spinbox);
    lv_obj_add_event_cb(button, onEvent, LV_EVENT_ALL, &link);
}

void demonstrate(lv_obj_t* spinbox) {
    lv_spinbox_set_range(spinbox, -1000, 25000);
    setDigitFormat(spinbox, 5, 2);
    stepPrev(spinbox);
    lv_obj_set_width(spinbox, 100);
    lv_obj_center(spinbox);
    addStepButton(spinbox, LV_ALIGN_OUT_RIGHT_MID, 5, LV_SYMBOL_PLUS,
                  onStepButtonEvent<lv_spinbox_increment>);
    addStepButton(spinbox, LV_ALIGN_OUT_LEFT_MID, -5, LV_SYMBOL_MINUS,
                  onStepButtonEvent<lv_spinbox_decrement>);
}

constexpr Method kMethods[] = {
    Spinbox::method<demonstrate>("lvSpinboxTest", 1),
    Spinbox::method<lv_spinbox_set_value>("lvSpinboxSetValue", 1),
    Spinbox::method<lv_spinbox_set_rollover, kTruthy>("lvSpinboxSetRollover", 1),
    Spinbox::method<setDigitFormat>("lvSpinboxSetDigitFormat", 2),
    Spinbox::method<setStep>("lvSpinboxSetStep", 1),
    Spinbox::method<lv_spinbox_set_range>("lvSpinboxSetRange", 2),
    Spinbox::method<setCursorPos>("lvSpinboxSetCursorPos", 1),
    Spinbox::method<lv_spinbox_set_digit_step_direction>("lvSpinboxSetDigitStepDirection", 1),
    Spinbox::method<lv_spinbox_get_rollover>("lvSpinboxGetRollover", 0),
    Spinbox::method<lv_spinbox_get_value>("lvSpinboxGetValue", 0),
    Spinbox::method<lv_spinbox_get_step>("lvSpinboxGetStep", 0),
    Spinbox::method<lv_spinbox_step_next>("lvSpinboxStepNext", 0),
    Spinbox::method<stepPrev>("lvSpinboxStepPrev", 0),
    Spinbox::method<lv_spinbox_increment>("lvSpinboxIncrement", 0),
    Spinbox::method<lv_spinbox_decrement>("lvSpinboxDecrement", 0),
};

}  // namespace

constinit const Class NativeSpinbox = widget(27, lv_spinbox_create, kMethods);

}  // namespace kelv::ui
