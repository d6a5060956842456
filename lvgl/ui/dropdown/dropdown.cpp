/*
 * Offers LVGL's drop-down list to scripts. Changes of the options let LVGL store the text and then
 * pass through optionsChanged(), which brings the option count and the list's label back in line
 * with it. The button's text and symbol are kept in an attachment, because LVGL holds just a
 * pointer to them. Selection, direction and opening are bound to LVGL directly.
 */
#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/shared/options.h"

namespace kelv::ui {
namespace {

using Dropdown = Widget<NativeDropdownClassId>;

// Owns the strings behind lv_dropdown_set_text() and lv_dropdown_set_symbol(), neither of which
// makes a copy. They have to last as long as the drop-down may show them.
struct DropdownTexts final : Attachment {
    Held<std::string> text;
    Held<std::string> symbol;
};

lv_obj_t* labelOf(const lv_obj_t* list) { return lv_obj_get_child(list, 0); }

bool listCanHandle(lv_event_t* event) {
    const bool isTouch = event->code == LV_EVENT_PRESSED || event->code == LV_EVENT_RELEASED;
    // LVGL finds the touched option by dividing by the height of one, so a press or release is
    // refused while that height is 0. Other events pass.
    return !isTouch || optionHeight(labelOf(event->target)) > 0;
}

lv_obj_t* create(lv_obj_t* parent) {
    lv_obj_t* dropdown = lv_dropdown_create(parent);
    // Listeners of its creation may have freed the list already, which LVGL allows: then the drop-down goes
    // on without it, and refuses its own methods.
    if (lv_obj_t* list = lv_dropdown_get_list(dropdown)) Node::of(list)->canHandle = listCanHandle;
    return dropdown;
}

// LVGL leaves the list's label on the text that it has just freed, and counts an added text as one option
// whatever its lines.
void optionsChanged(lv_obj_t* dropdown) {
    auto& state = *reinterpret_cast<lv_dropdown_t*>(dropdown);
    // Counts the whole text anew: "a" with "b\nc" added makes 3 options, where LVGL would say 2.
    // Cleared options are a null pointer and count as 0.
    state.option_cnt = state.options ? countOptions(state.options) : 0;
    // A closed list gets its text when it opens.
    const char* shown = lv_dropdown_is_open(dropdown) ? lv_dropdown_get_options(dropdown) : "";
    // The label keeps this pointer without copying the text, so it has to be set again after each
    // change of the options.
    lv_label_set_text_static(labelOf(state.list), shown);
}

void setOptions(lv_obj_t* dropdown, const char* options) {
    // Too many options leave the present ones in place.
    if (countOptions(options) > kMaxArrayLength) return;
    lv_dropdown_set_options(dropdown, options);
    optionsChanged(dropdown);
}

void addOption(lv_obj_t* dropdown, const char* option, uint32_t position) {
    // The added text may hold several lines, and each counts as an option.
    if (lv_dropdown_get_option_cnt(dropdown) + countOptions(option) > kMaxArrayLength) return;
    // Refusing a sum that equals the limit leaves a byte for the line break that LVGL puts between
    // the old options and the new one.
    if (std::strlen(lv_dropdown_get_options(dropdown)) + std::strlen(option) >= kMaxTextSize) return;
    lv_dropdown_add_option(dropdown, option, position);
    optionsChanged(dropdown);
}

void clearOptions(lv_obj_t* dropdown) {
    lv_dropdown_clear_options(dropdown);
    optionsChanged(dropdown);
}

void setText(lv_obj_t* dropdown, const char* text) {
    // LVGL gets the pointer of the stored string, not that of the argument, which belongs to the
    // caller.
    lv_dropdown_set_text(dropdown, attachmentOf<DropdownTexts>(dropdown).text.replace(text).c_str());
}

void setSymbol(lv_obj_t* dropdown, const char* symbol) {
    if (!isImageSource(symbol)) return;
    lv_dropdown_set_symbol(dropdown, attachmentOf<DropdownTexts>(dropdown).symbol.replace(symbol).c_str());
}

// LVGL's own search takes a prefix for a match, and reads past the last option.
int getOptionIndex(const lv_obj_t* dropdown, const char* wanted) {
    std::string_view rest = lv_dropdown_get_options(dropdown);
    for (int index = 0; index < lv_dropdown_get_option_cnt(dropdown); ++index) {
        // For "a\nbc" and a wanted "bc", the first round sees "a" and drops two characters; the
        // second finds no line break, takes all of "bc" and returns 1.
        const std::string_view option = rest.substr(0, rest.find('\n'));
        if (option == wanted) return index;
        // The last option has no line break after it, so size + 1 would be more than what is left.
        rest.remove_prefix(std::min(option.size() + 1, rest.size()));
    }
    return -1;
}

// Both setOptions and setOptionsStatic lead to the copying setOptions(), so LVGL does not depend
// on the script's text after the call.
constexpr Method kMethods[] = {
    Dropdown::method<setText, kChecked>("setText", 1),
    Dropdown::method<setOptions>("setOptions", 2),
    Dropdown::method<setOptions>("setOptionsStatic", 1),
    Dropdown::method<addOption, kChecked>("addOption", 2),
    Dropdown::method<clearOptions>("clearOptions", 0),
    Dropdown::method<lv_dropdown_set_selected, kChecked>("setSelected", 1),
    Dropdown::method<lv_dropdown_set_dir, kChecked>("setDir", 1),
    Dropdown::method<setSymbol, kChecked>("setSymbol", 1),
    Dropdown::method<lv_dropdown_set_selected_highlight, kChecked>("setSelectedHighlight", 1),
    Dropdown::method<lv_dropdown_get_list>("getList", 0),
    Dropdown::method<lv_dropdown_get_text>("getText", 0),
    Dropdown::method<lv_dropdown_get_options>("getOptions", 0),
    Dropdown::method<lv_dropdown_get_selected>("getSelected", 0),
    Dropdown::method<lv_dropdown_get_option_cnt>("getOptionCnt", 0),
    Dropdown::method<selectedOption<lv_dropdown_get_options, lv_dropdown_get_selected_str>, kChecked>(
        "getSelectedStr", 1),
    Dropdown::method<getOptionIndex, kChecked>("getOptionIndex", 1),
    Dropdown::method<lv_dropdown_get_symbol>("getSymbol", 0),
    Dropdown::method<lv_dropdown_get_selected_highlight>("getSelectedHighlight", 0),
    Dropdown::method<lv_dropdown_get_dir>("getDir", 0),
    Dropdown::method<lv_dropdown_open>("open", 0),
    Dropdown::method<lv_dropdown_close>("close", 0),
    Dropdown::method<lv_dropdown_is_open>("isOpen", 0),
};

}  // namespace

constinit const Class NativeDropdown = widget(9, create, kMethods);

}  // namespace kelv::ui
