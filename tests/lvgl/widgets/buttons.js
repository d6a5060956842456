// Finding and tapping the buttons of a matrix, a keyboard or a candidate panel by where they are drawn.
import { lv, run, tap } from "../ui.js";

// Each button's {x1, y1, x2, y2}, by its id.
export function buttonAreas(matrix) {
    const areas = [];
    const note = (event) => {
        const { type, id, draw_area } = event.lvEventGetDrawPartDsc();
        if (type === 0) areas[id] = draw_area; // not the border, which is drawn last
    };
    matrix.addEventCb(note, lv.LV_EVENT_DRAW_PART_BEGIN);
    matrix.invalidate();
    run();
    matrix.removeEventCb(note);
    return areas;
}

export function tapButton(matrix, id) {
    const { x1, y1, x2, y2 } = buttonAreas(matrix)[id];
    tap((x1 + x2) >> 1, (y1 + y2) >> 1);
}

export const KEY = { backspace: "\uf55a", enter: "\uf8a2", keyboard: "\uf11c", left: "\uf053", right: "\uf054", ok: "\uf00c" };

export function keysOf(keyboard) {
    const texts = [];
    for (let text; (text = keyboard.lvKeyboardGetBtnText(texts.length)) !== undefined; ) texts.push(text);
    return texts;
}

// `keys` are the keys' texts; a string stands for its letters.
export function type(keyboard, keys) {
    for (const key of keys) tapButton(keyboard, keysOf(keyboard).indexOf(key));
}
