import * as std from "std";
import { assert, block, captureOutput, countPixels, equal, lv, make, pixel, run, screen, test, ui, WHITE } from "../ui.js";
import { png } from "../widgets/pictures.js";

const { NativeColor, NativeFont } = ui;
const TRUETYPE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

function newStyle(properties = {}) {
    const style = new ui.NativeStyle();
    style.lvStyleInit();
    for (const [name, value] of Object.entries(properties)) style[`lvStyleSet${name}`](value);
    return style;
}

const colorAt = (x, y) => (run(), pixel(x, y));

test("colours are numbers or NativeColor objects", () => {
    for (const [color, expected] of [
        [0x80123456, 0x123456],
        [NativeColor.colorHex(0x80123456), 0x123456],
        [NativeColor.colorMake(300, -1, 2), 0x2cff02],
        [NativeColor.main(lv.LV_PALETTE_RED), 0xf44336],
        [NativeColor.lighten(lv.LV_PALETTE_RED, 257), 0xef5350],
        [NativeColor.darken(lv.LV_PALETTE_RED, 1), 0xe53935],
        [NativeColor.black(), 0],
        [NativeColor.white(), WHITE],
        ...["255", {}, new NativeColor(), NativeColor.main("0")].map((wrong) => [wrong, 0x777777]),
    ]) {
        screen.lvObjSetStyleBgColor(0x777777, 0);
        screen.lvObjSetStyleBgColor(color, 0);
        equal(colorAt(0, 0), expected);
    }
});

test("local styles: some setters insist on a selector, the others default to 0", () => {
    const box = block(0xff0000, [20, 20, 40, 40]);
    box.setStylePadTop(8);
    box.setStylePadLeft(8);
    box.setStylePadHor(5, lv.LV_PART_SCROLLBAR);
    box.setStyleSize(50, 0);
    box.lvObjSetStyleBorderWidth(3, 0);
    box.setStyleBorderColor(0x00ff00, 0);
    box.setStyleOutlineWidth(2, 0);
    box.setStyleOutlineColor(0x0000ff, 0);
    equal([box.getStylePadTop(0), box.getStylePadLeft(0), box.getStylePadRight(lv.LV_PART_SCROLLBAR)], [8, 0, 5]);
    equal([box.getStylePadTop(), box.lvObjGetStyleBorderWidth(0)], [undefined, 3]);
    equal([18, 19, 21, 23].map((x) => colorAt(x, 40)), [WHITE, 0x0000ff, 0x00ff00, 0xff0000]);

    box.setStyleSize(50, 0, undefined);
    box.lvObjSetStyleRadius(20, 0);
    box.lvObjSetStyleClipCorner("false");
    block(0, [-20, -20, 90, 90], box);
    equal([colorAt(21, 21), colorAt(45, 45), box.getWidth()], [WHITE, 0, 50]);
});

test("an object wears a copy of a style, until it is removed under the same selector", () => {
    const style = newStyle({ BgColor: 0x00ff00, BgOpa: 511, BorderWidth: "5" });
    const button = make("Button", [0, 0, 40, 40]);
    const original = colorAt(20, 20);
    button.lvObjAddStyle(style, 0);
    button.lvObjAddStyle(style, 0);
    style.lvStyleSetBgColor(0x0000ff);
    button.removeStyle(style, lv.LV_STATE_PRESSED);
    button.removeStyle(newStyle(), 0);
    equal([colorAt(20, 20), button.lvObjGetStyleBorderWidth(0)], [0x00ff00, 0]);
    button.removeStyle(style, 0);
    equal(colorAt(20, 20), original);

    button.lvObjAddStyle(style, 0);
    style.lvStyleInit();
    button.removeStyle(style, 0);
    equal(colorAt(20, 20), 0x0000ff, "a renewed style is another style");
    button.removeStyleAll();
    equal(colorAt(5, 5), WHITE);
});

test("a new style is never taken for a collected one", () => {
    const button = make("Button", [0, 0, 40, 40]);
    button.lvObjAddStyle(newStyle({ BgColor: 0x00ff00 }), 0);
    std.gc();
    for (let round = 0; round < 20; round++) button.removeStyle(newStyle(), 0);
    equal(colorAt(20, 20), 0x00ff00);
});

test("an object survives more styles, selectors and transitions than LVGL can count", () => {
    const style = newStyle({ BgColor: 0x00ff00, BgOpa: 255 });
    style.lvStyleSetTransition([lv.LV_STYLE_BG_COLOR], "linear", 100);
    const box = block(0xff0000, [0, 0, 10, 10]);
    for (let part = 1; part < 100; part++) {
        box.lvObjAddStyle(style, (part << 16) | lv.LV_STATE_CHECKED);
        box.setStylePadTop(1, part << 16);
    }
    box.addState(lv.LV_STATE_CHECKED);
    box.lvObjSetStyleBgColor(0x0000ff, 0);
    equal(colorAt(5, 5), 0x0000ff);
});

test("all styles share the latest transition, which switches a font at its end", () => {
    const checked = newStyle({ BgColor: 0xc8c8c8, TextFont: NativeFont.lvFontInit(null, 40) });
    checked.lvStyleSetTransition([lv.LV_STYLE_RADIUS], "bounce", 5000, 0);
    const pointers = [lv.LV_STYLE_TEXT_FONT, lv.LV_STYLE_BG_IMG_SRC, lv.LV_STYLE_BG_GRAD];
    newStyle().lvStyleSetTransition([...pointers, ...Array(70).fill(lv.LV_STYLE_BG_COLOR)], "Step", 300);
    const box = block(0, [0, 0, 100, 100]);
    const label = make("Label", [], box);
    box.lvObjAddStyle(checked, lv.LV_STATE_CHECKED);
    run();
    const heights = [label.getHeight()];
    box.addState(lv.LV_STATE_CHECKED);
    run(150);
    const halfway = pixel(90, 90) & 0xff;
    assert(halfway > 70 && halfway < 130, `halfway is ${halfway}`);
    heights.push(label.getHeight());
    run(240);
    equal(pixel(90, 90), 0xc8c8c8);
    heights.push(label.getHeight());
    equal(heights, [heights[0], heights[0], 44]);
});

test("radii and shadows beyond LVGL's reach are drawn as large as it can", () => {
    const box = block(0, [-1000, -1000, 3000, 3000]);
    box.lvObjSetStyleRadius(1400, 0);
    box.lvObjSetStyleClipCorner(true);
    for (const width of [-5, 2 ** 20]) {
        box.lvObjSetStyleShadowWidth(width);
        equal(colorAt(500, 400), 0);
    }
});

test("a spread that empties a shadow's core casts no shadow", () => {
    // Drawn first, a drop-down's picture leaves LVGL a spare buffer smaller than the corners of a core turned inside
    // out, and LVGL would take it for a row of the shadow.
    make("Dropdown", [0, 0]).setSymbol(png(6, 4, 0xff0000));
    const bar = block(0, [100, 100, 11, 100]);
    bar.lvObjSetStyleBgOpa(0, 0);
    bar.lvObjSetStyleShadowWidth(60, 0);
    const whiteBeside = (spread) => {
        bar.lvObjSetStyleShadowSpread(spread, 0);
        return countPixels(WHITE, [60, 60, 40, 180]);
    };
    equal([-25, -6].map(whiteBeside), [7200, 7200]);
    assert(whiteBeside(-5) < 7200, "a core one pixel wide");
});

test("a square border is drawn inside a parent that clips its corners", () => {
    const parent = block(WHITE, [0, 0, 60, 60]);
    parent.lvObjSetStyleRadius(20, 0);
    parent.lvObjSetStyleClipCorner(true);
    block(WHITE, [0, 0, 60, 60], parent).lvObjSetStyleBorderWidth(3, 0);
    equal([colorAt(1, 1), colorAt(30, 1)], [WHITE, 0]);
});

test("a translucent child under its parent's clipped corner shows nothing of an earlier layer", () => {
    screen.lvObjSetStyleBgColor(0, 0);
    const translucent = newStyle({ Opa: 254 }); // drawn through a layer
    // The earlier object's layer leaves its colour in the memory that the child's layer gets next.
    const cornerAfter = (earlier, child = true) => {
        block(earlier, [500, 300, 400, 300]).lvObjAddStyle(translucent, 0);
        run();
        screen.clean();
        const parent = block(0x0000ff, [20, 20, 100, 60]);
        parent.lvObjSetStyleRadius(10, 0);
        parent.lvObjSetStyleClipCorner(true);
        if (child) block(0xff0000, [0, 0, 100, 60], parent).lvObjAddStyle(translucent, 0);
        run();
        const pixels = Array.from({ length: 144 }, (_, i) => pixel(20 + (i % 12), 20 + Math.floor(i / 12)));
        screen.clean();
        run();
        return pixels;
    };
    const corner = cornerAfter(0xff00ff);
    equal(cornerAfter(0x00ff00), corner);
    // Each channel lies between what is under the child and the child's red.
    const under = cornerAfter(0xff00ff, false);
    const between = (color, i) =>
        [0, 8, 16].every((shift) => {
            const [value, low, high] = [color, under[i], 0xff0000].map((channels) => (channels >> shift) & 255);
            return Math.min(low, high) <= value && value <= Math.max(low, high);
        });
    equal(corner.filter((color, i) => !between(color, i)), []);
    assert(corner.some((color) => color !== 0xff0000 && color !== 0), "the corner's edge is mixed");
});

test("a bare size names a built-in font, if there is one", () => {
    const label = make("Label");
    const heightWith = (size) => {
        label.lvObjSetStyleTextFont(NativeFont.lvFontInit(TRUETYPE, size));
        label.lvObjUpdateLayout();
        return label.getHeight();
    };
    equal([48, 15, 50, 16].map(heightWith), [52, 52, 52, 18]);
    equal([16, 15].map((size) => NativeFont.lvFontInit(null, size).lvFontGetLineHeight()), [18, undefined]);
    equal(NativeFont.lvFontInit(TRUETYPE), undefined);
});

test("a TrueType font is measured and drawn, also after its object has gone", () => {
    let font = NativeFont.lvFontInit(TRUETYPE, 100, lv.FT_FONT_STYLE_NORMAL);
    const T = "T".codePointAt(0);
    const glyph = font.lvFontGetGlyphDsc(T, 0);
    equal(Object.keys(glyph), ["adv_w", "box_w", "box_h", "ofs_x", "ofs_y"]);
    equal([glyph.adv_w, glyph.box_h, font.lvFontGetGlyphWidth(T, 0), font.lvFontGetLineHeight()], [61, 73, 61, 116]);

    make("Label").lvObjAddStyle(newStyle({ TextFont: font, TextColor: 0xff0000 }), 0); // it reads "Text"
    font = null;
    std.gc();
    equal([countPixels(0xff0000, [2, 22, 56, 4]), countPixels(0xff0000, [2, 32, 20, 10])], [224, 0], "the bar of the T");
    for (const [path, size] of [["/no/font.ttf", 20], [TRUETYPE, 513]]) {
        equal(captureOutput(() => equal(NativeFont.lvFontInit(path, size, 0), undefined)), "freetype init failed\n");
    }
});
