import * as std from "std";
import { assert, countPixels, equal, lv, make, tap, test, WHITE } from "../ui.js";

// Seven rows of seven cells of 50 pixels. March 2024 starts on a Friday.
function march() {
    const calendar = make("Calendar", [0, 0, 350, 350]);
    calendar.lvCalendarSetShowedDate(2024, 3);
    return calendar;
}

const inkIn = (row, column) => 900 - countPixels(WHITE, [column * 50 + 10, row * 50 + 10, 30, 30]);

test("a calendar marks the highlighted dates of the month that it shows", () => {
    const calendar = march();
    const highlighted = () => [calendar.lvCalendarGetHighlightedDates(), calendar.lvCalendarGetHighlightedDatesNum()];
    equal(highlighted(), [undefined, 0]);
    calendar.lvCalendarSetHighlightedDates([{ year: 2024, month: 4, day: 256 + 3 }, { year: 2024, month: 3, day: 13 }]);
    std.gc();
    equal([inkIn(3, 3) === 900, inkIn(1, 3) === 900], [true, false]);
    calendar.lvCalendarSetShowedDate(2024, 4);
    equal([inkIn(3, 3) === 900, inkIn(1, 3) === 900], [false, true]);
    equal(highlighted(), [{ year: 2024, month: 4, day: 3 }, 2]);

    calendar.lvCalendarSetHighlightedDates([]);
    equal([highlighted(), inkIn(1, 3) === 900], [[undefined, 0], false]);
    calendar.lvCalendarSetTodayDate(2025, 12, 31);
    equal(calendar.lvCalendarGetTodayDate(), { year: 2025, month: 12, day: 31 });
    equal(calendar.lvCalendarDateT(), { year: 2024, month: 4, day: 1 });
});

test("day names need seven texts, and empty ones do not cut the month short", () => {
    const calendar = march();
    calendar.lvCalendarSetDayNames(["", "\n", "WW", "", "", "", ""]);
    calendar.lvCalendarSetDayNames(["too", "few"]);
    calendar.lvObjSetWidth(351);
    equal([0, 1, 2].map((column) => inkIn(0, column) > 0), [false, false, true]);
    assert(inkIn(3, 3) > 0);
});

test("a tap on a day is reported, by a matrix that scripts cannot delete", () => {
    const calendar = march();
    const results = [calendar.lvCalendarGetPressedDate({})];
    calendar.addEventCb(() => results.push(calendar.lvCalendarGetPressedDate({})), lv.LV_EVENT_VALUE_CHANGED, null);
    calendar.lvCalendarGetBtnmatrix().lvObjDel();
    tap(175, 175);
    equal(results, [lv.LV_RES_INV, lv.LV_RES_OK]);
});
