// Starts the UI, and gives the screens their colours and building blocks.
import { uiClass } from "ui.so";

new uiClass().init();

export const ui = NativeObject.APP.NativeComponents;
export const lv = ui.NativeEnum;

export const COLORS = {
    background: 0x0f1623,
    card: 0x1a2436,
    key: 0x26334b,
    text: 0xeef2f8,
    dim: 0x8b9ab3,
    accent: 0x3d7bf5,
    open: 0x1f9d62,
    refused: 0xd8484f,
};

export function fill(object, color, radius, selector = 0) {
    object.lvObjSetStyleBgColor(color, selector);
    object.lvObjSetStyleBgOpa(lv.LV_OPA_COVER, selector);
    object.lvObjSetStyleRadius(radius, selector);
}

// A widget without the theme's look.
export function bare(Widget, parent, [x, y, width, height]) {
    const widget = new Widget({}, parent);
    widget.removeStyleAll();
    widget.lvObjClearFlag(lv.LV_OBJ_FLAG_SCROLLABLE);
    widget.lvObjSetPos(x, y);
    widget.lvObjSetSize(width, height);
    return widget;
}

export function box(parent, place, color, radius = 20) {
    const object = bare(ui.NativeBasicComponent, parent, place);
    fill(object, color, radius);
    return object;
}

export function setFont(object, size, color, selector = 0) {
    object.lvObjSetStyleTextFont(ui.NativeFont.lvFontInit(null, size), selector);
    object.lvObjSetStyleTextColor(color, selector);
}

export function label(parent, text, size, [align, x = 0, y = 0], color = COLORS.text) {
    const object = new ui.NativeLabel({}, parent);
    object.lvLabelSetText(text);
    object.lvObjAlign(lv[`LV_ALIGN_${align}`], x, y);
    setFont(object, size, color);
    return object;
}
