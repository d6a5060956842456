#include "lvgl/ui/textarea/insertion.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "lvgl/ui/basic/intercept.h"
#include "lvgl/ui/basic/limits.h"
#include "lvgl/ui/basic/tree.h"

KELV_INTERCEPTS(lv_event_send);
KELV_INTERCEPTS(lv_textarea_add_text);
KELV_INTERCEPTS(lv_label_set_text);

namespace kelv::ui {
namespace {

// Into a filtered text area LVGL inserts letter by letter, and lays the whole text out for each. This many
// bytes are as much as it may go through in one call.
constexpr uint64_t kMaxLetterByLetterWork = 1 << 16;

constexpr char kDeletion[] = {LV_KEY_DEL, '\0'};

struct Filter {
    const char* accepted;
    uint32_t maxLength;
};

// Set aside from the start of an insertion until its INSERT event, so that listeners never miss it.
std::optional<Filter> liftedFilter;

std::optional<std::string>* wantedReplacement = nullptr;
const lv_obj_t* beingReplacedIn = nullptr;

lv_textarea_t& fieldsOf(lv_obj_t* area) { return *reinterpret_cast<lv_textarea_t*>(area); }

Filter exchangeFilter(lv_obj_t* area, Filter filter) {
    return {std::exchange(fieldsOf(area).accepted_chars, filter.accepted),
            std::exchange(fieldsOf(area).max_length, filter.maxLength)};
}

bool isFiltered(lv_obj_t* area) { return fieldsOf(area).accepted_chars || fieldsOf(area).max_length; }

bool isSlowToFilter(lv_obj_t* area, const char* present, const char* added) {
    const char* accepted = lv_textarea_get_accepted_chars(area);
    const uint64_t size = std::strlen(added);
    return isFiltered(area) && size * (size + std::strlen(present) + (accepted ? std::strlen(accepted) : 0)) >
                                   kMaxLetterByLetterWork;
}

// What LVGL would take of `text` letter by letter.
std::string filtered(lv_obj_t* area, const char* text) {
    const lv_textarea_t& fields = fieldsOf(area);
    std::unordered_set<uint32_t> accepted;
    for (uint32_t at = 0; fields.accepted_chars && fields.accepted_chars[at];) {
        accepted.insert(_lv_txt_encoded_next(fields.accepted_chars, &at));
    }
    std::string taken;
    uint32_t length = _lv_txt_get_encoded_length(lv_textarea_get_text(area));
    for (uint32_t end = 0; text[end] && (!fields.max_length || length < fields.max_length);) {
        const uint32_t start = end;
        const uint32_t letter = _lv_txt_encoded_next(text, &end);
        if (fields.one_line && (letter == '\n' || letter == '\r')) continue;
        if (!accepted.empty() && !accepted.contains(letter)) continue;
        taken.append(text + start, end - start);
        ++length;
    }
    return taken;
}

// As lv_textarea_set_text does before it filters: listeners never hear of the empty text.
void clearQuietly(lv_obj_t* area) {
    lv_textarea_clear_selection(area);
    lv_label_set_text(lv_textarea_get_label(area), "");
    if (char* password = fieldsOf(area).pwd_tmp) *password = '\0';
    lv_textarea_set_cursor_pos(area, 0);
    lv_obj_invalidate(area);
}

bool hasRoom(lv_obj_t* area, std::string_view text) {
    return text == kDeletion || std::strlen(lv_textarea_get_text(area)) + text.size() <= kMaxTextSize;
}

// Asks the listeners, and makes the replacement that they want. LVGL would offer that to them for replacement
// in turn, for ever. True if `text` is still to be inserted; none if a listener freed the text area.
std::optional<bool> announceInsertion(lv_obj_t* area, char* text) {
    if (liftedFilter) exchangeFilter(area, *std::exchange(liftedFilter, std::nullopt));

    std::optional<std::string> replacement;
    auto* const outer = std::exchange(wantedReplacement, &replacement);
    const lv_res_t heard = __real_lv_event_send(area, LV_EVENT_INSERT, text);
    wantedReplacement = outer;

    if (heard != LV_RES_OK) return std::nullopt;
    if (replacement == "") return false;
    if (!replacement || replacement == text || beingReplacedIn == area) return hasRoom(area, text);
    const lv_obj_t* const outerArea = std::exchange(beingReplacedIn, area);
    addText(area, replacement->c_str());
    beingReplacedIn = outerArea;
    return false;
}

// Without a filter LVGL adds the text at once and ends with its VALUE_CHANGED; with one, it adds it letter by
// letter, each with its own. A replacement goes in for the insertion that asked for it, whose caller goes on.
void addUnfiltered(lv_obj_t* area, const char* text) {
    if (beingReplacedIn == area) return __real_lv_textarea_add_text(area, text);
    const EndingWithEvents ending(LV_EVENT_VALUE_CHANGED);
    __real_lv_textarea_add_text(area, text);
}

}  // namespace

void addChar(lv_obj_t* area, uint32_t bytes) {
    char letter[sizeof bytes + 1] = {};
    std::memcpy(letter, &bytes, sizeof bytes);
    if (_lv_txt_unicode_to_encoded(_lv_txt_encoded_next(letter, nullptr)) == bytes)
        lv_textarea_add_char(area, bytes);
}

void addText(lv_obj_t* area, const char* text) {
    if (!isFiltered(area)) return addUnfiltered(area, text);
    if (!isSlowToFilter(area, lv_textarea_get_text(area), text))
        return __real_lv_textarea_add_text(area, text);
    const std::string taken = filtered(area, text);
    if (taken.empty()) return;
    liftedFilter = exchangeFilter(area, {});
    addUnfiltered(area, taken.c_str());
}

void setText(lv_obj_t* area, const char* text) {
    // LVGL would find the cursor already at this number, and leave it beyond the new text.
    if (fieldsOf(area).cursor.pos == LV_TEXTAREA_CURSOR_LAST) lv_textarea_cursor_left(area);

    // LVGL filters what it shows of a password, but not the password.
    if (isSlowToFilter(area, "", text) || (isFiltered(area) && lv_textarea_get_password_mode(area))) {
        clearQuietly(area);
        addText(area, text);
        lv_event_send(area, LV_EVENT_VALUE_CHANGED, nullptr);
    } else {
        lv_textarea_set_text(area, text);
    }
}

void setInsertReplace(lv_obj_t*, const char* text) {
    if (wantedReplacement) *wantedReplacement = text;
}

}  // namespace kelv::ui

lv_res_t __wrap_lv_event_send(lv_obj_t* object, lv_event_code_t code, void* parameter) {
    // The one place where each object in a deletion is reached, and where a layout tells of its changes.
    const kelv::ui::Sending sending(object, code);
    // Only a text area sends this event with a parameter.
    if (code != LV_EVENT_INSERT || !parameter) return __real_lv_event_send(object, code, parameter);
    const std::optional<bool> goesAhead = kelv::ui::announceInsertion(object, static_cast<char*>(parameter));
    if (!goesAhead) return LV_RES_INV;
    lv_textarea_set_insert_replace(object, *goesAhead ? nullptr : "");
    return LV_RES_OK;
}

void __wrap_lv_textarea_add_text(lv_obj_t* area, const char* text) { kelv::ui::addText(area, text); }

// LVGL finds the letter at a text area's cursor in its new text only once it has scrolled to the cursor: a
// drawing in a listener of that scroll would read the old letter's place in the new text. The end of the text
// is a place that any text has.
void __wrap_lv_label_set_text(lv_obj_t* label, const char* text) {
    __real_lv_label_set_text(label, text);
    lv_obj_t* area = label->parent;
    if (!area || !lv_obj_has_class(area, &lv_textarea_class) || lv_textarea_get_label(area) != label) return;
    uint32_t& letter = kelv::ui::fieldsOf(area).cursor.txt_byte_pos;
    letter = std::min<uint32_t>(letter, std::strlen(lv_label_get_text(label)));
}
