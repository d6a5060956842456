/*
 * Shows a month and lets scripts set today's date, the month in view, marked days and the names of
 * the weekdays. Dates cross over as objects with year, month and day. LVGL keeps pointers to the
 * marked dates and to the characters of the names, so both are stored with the calendar before
 * LVGL hears of them.
 */
#include <algorithm>
#include <array>

#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {
namespace {

using Calendar = Widget<NativeCalendarClassId>;

constexpr size_t kDaysInWeek = 7;

struct CalendarData final : Attachment {
    Held<std::vector<std::string>> names;
    Held<std::vector<lv_calendar_date_t>> highlighted;
};

lv_calendar_date_t dateOf(View date) {
    return {uint16_t(date["year"].int32()), int8_t(date["month"].int32()), int8_t(date["day"].int32())};
}

// Works for any getter that returns a pointer to a date, which must not be null. The fields are
// copied, so the object does not follow later changes of the calendar.
template <auto getDate>
Value dateFrom(const lv_obj_t* calendar) {
    const lv_calendar_date_t& date = *getDate(calendar);
    return newFields({{"year", date.year}, {"month", date.month}, {"day", date.day}});
}

void setHighlightedDates(lv_obj_t* calendar, Array array) {
    // An array that cannot be read leaves the marked days as they were.
    auto dates = readArray(array, dateOf);
    if (!dates) return;
    // An empty vector may have a null data(); after this it has room, which moves along with it,
    // while its size stays 0.
    dates->reserve(1);  // LVGL wants an array even for no dates
    auto& held = attachmentOf<CalendarData>(calendar).highlighted.replace(std::move(*dates));
    lv_calendar_set_highlighted_dates(calendar, held.data(), held.size());
}

std::optional<Value> getFirstHighlightedDate(const lv_obj_t* calendar) {
    // Without this check an empty list would be read at its first element.
    if (!lv_calendar_get_highlighted_dates_num(calendar)) return std::nullopt;
    return dateFrom<lv_calendar_get_highlighted_dates>(calendar);
}

void setDayNames(lv_obj_t* calendar, Array array) {
    auto names = readTexts(array);
    // Fewer than seven names change nothing; of nine, the first seven are used.
    if (!names || names->size() < kDaysInWeek) return;
    names->resize(kDaysInWeek);
    std::array<const char*, kDaysInWeek> texts;
    // The pointers are taken from the stored strings, not from `names`: a short string keeps its
    // characters inside itself, so they move with it. The array of pointers can be local, as LVGL
    // copies it.
    std::ranges::transform(attachmentOf<CalendarData>(calendar).names.replace(std::move(*names)),
                           texts.begin(), [](const std::string& name) {
                               // They go into a button map, where these two end the map and the row.
                               return name.empty() || name == "\n" ? " " : name.c_str();
                           });
    lv_calendar_set_day_names(calendar, texts.data());
}

// Scripts get only whether a day was pressed; the date that LVGL writes stays here.
lv_res_t getPressedDate(const lv_obj_t* calendar) {
    lv_calendar_date_t date;
    return lv_calendar_get_pressed_date(calendar, &date);
}

// lvCalendarDateT returns the date in view, and lvCalendarGetHighlightedDates only the first of
// the marked ones.
constexpr Method kMethods[] = {
    Calendar::method<lv_calendar_set_today_date>("lvCalendarSetTodayDate", 3),
    Calendar::method<lv_calendar_set_showed_date>("lvCalendarSetShowedDate", 2),
    Calendar::method<setHighlightedDates>("lvCalendarSetHighlightedDates", 1),
    Calendar::method<setDayNames>("lvCalendarSetDayNames", 1),
    Calendar::method<lv_calendar_get_btnmatrix>("lvCalendarGetBtnmatrix", 0),
    Calendar::method<dateFrom<lv_calendar_get_today_date>>("lvCalendarGetTodayDate", 0),
    Calendar::method<dateFrom<lv_calendar_get_showed_date>>("lvCalendarDateT", 0),
    Calendar::method<getFirstHighlightedDate>("lvCalendarGetHighlightedDates", 0),
    Calendar::method<lv_calendar_get_highlighted_dates_num>("lvCalendarGetHighlightedDatesNum", 0),
    Calendar::method<getPressedDate>("lvCalendarGetPressedDate", 1),
};

}  // namespace

constinit const Class NativeCalendar = widget(4, lv_calendar_create, kMethods);

}  // namespace kelv::ui
