import * as os from "os";
import * as std from "std";
import * as platform from "platform.so";
import { assert, block, countPixels, equal, lv, make, pixel, run, scratchPath, test, ui, WHITE, writeFile } from "../ui.js";
import { bin, BLUE, GREEN, png, pngBytes, RED } from "./pictures.js";

const [TRUE_COLOR, TRUE_COLOR_ALPHA, CHROMA_KEYED, INDEXED_1BIT, INDEXED_2BIT] = [4, 5, 6, 7, 8];
const [ALPHA_4BIT, ALPHA_8BIT, RGB565A8] = [13, 14, 20];
const OPAQUE = 0xff000000;

function image(source, place = [100, 100]) {
    const widget = make("Image", place);
    widget.lvImgSetSrc(source);
    return widget;
}

// Red on the left, blue on the right.
const flag = () => png(20, 20, (x) => (x < 10 ? RED : BLUE));
const colorsAt = (...points) => (run(), points.map(([x, y]) => pixel(x, y)));
const count = (color) => countPixels(color, [70, 70, 100, 100]);

test("an image shows a PNG file, a file in LVGL's format or a symbol", () => {
    const widget = image(png(3, 2, (x) => [RED, null, 0x123456][x]));
    const row = () => colorsAt([100, 100], [101, 100], [102, 100], [103, 100]);
    equal(row(), [RED, WHITE, 0x123456, WHITE]);
    widget.lvImgSetSrc(bin(TRUE_COLOR, 2, 2, [GREEN, BLUE, 0, 0].map((color) => color | OPAQUE)));
    widget.lvObjSetSize(2, 2);
    equal(row(), [GREEN, BLUE, WHITE, WHITE]);
    widget.lvImgSetSrc(bin(INDEXED_1BIT, 8, 4, [RED | OPAQUE, BLUE | OPAQUE, 0x40]));
    equal(row(), [RED, BLUE, WHITE, WHITE]);

    const symbol = image("\uf04d", [140, 140]);
    symbol.lvObjSetStyleTextColor(GREEN, 0);
    for (const refused of ["", "\x01", Symbol()]) symbol.lvImgSetSrc(refused);
    equal([symbol.lvImgGetSrc(), ...colorsAt([146, 147])], ["\uf04d", GREEN]);
});

test("an image is shifted, turned and zoomed", () => {
    const widget = image(flag());
    const get = (...names) => names.map((name) => widget[`lvImgGet${name}`]());
    widget.lvImgSetOffsetX(30);
    widget.lvImgSetOffsetY(-3);
    equal([get("OffsetX", "OffsetY"), colorsAt([105, 110], [115, 110])], [[10, -3], [BLUE, RED]]);
    widget.lvImgSetOffsetX(0);
    widget.lvImgSetOffsetY(0);

    widget.lvImgSetAngle(-900);
    equal([get("Angle"), colorsAt([110, 105], [110, 115])], [[2700], [BLUE, RED]]);
    widget.lvImgSetAngle(3600);
    widget.lvImgSetPivot(0, 1);
    widget.lvImgSetAntialias("");
    widget.lvImgSetZoom(65536 + 512);
    equal(get("Angle", "Pivot", "Antialias", "Zoom"), [0, { x: 0, y: 1 }, false, 512]);
    equal(count(RED), 800);
    widget.lvImgSetZoom(256);
    equal([count(RED), count(BLUE)], [200, 200], "nothing is left of the larger picture");
    widget.lvImgSetSizeMode(lv.LV_IMG_SIZE_MODE_REAL);
    equal(get("SizeMode"), [1]);
});

test("a picture that a parent's rounded corner crosses is drawn as without it, where the corner covers", () => {
    const [width, height] = [48, 32];
    const each = (value) => Array.from({ length: width * height }, (_, i) => value(i % width, Math.floor(i / width)));
    // Rows of `bits`-bit values, each row in whole bytes
    const packed = (bits, value) => {
        const bytes = [];
        for (let y = 0; y < height; y++) {
            for (let x = 0; x < width; x += 8 / bits) {
                let byte = 0;
                for (let next = x; next < x + 8 / bits; next++) byte = (byte << bits) | value(next, y);
                bytes.push(byte);
            }
        }
        return [...new Uint32Array(Uint8Array.from(bytes).buffer)];
    };
    const level = (x, y) => (x * 5 + y * 7) & 255;
    for (const [format, words] of [
        [TRUE_COLOR, each((x, y) => OPAQUE | (level(x, y) * 0x10101))],
        [TRUE_COLOR_ALPHA, each((x, y) => ((level(x, y) << 24) | 0x3399ff) >>> 0)],
        [CHROMA_KEYED, each((x, y) => OPAQUE | ((x + y) % 3 ? 0xff8000 : GREEN))],
        [INDEXED_2BIT, [OPAQUE | RED, 0x80000000 | BLUE, 0, OPAQUE, ...packed(2, (x, y) => (x + y) % 4)]],
        [ALPHA_4BIT, packed(4, (x, y) => level(x, y) >> 4)],
        [ALPHA_8BIT, packed(8, level)],
    ]) {
        const path = bin(format, width, height, words);
        const shown = (clip, picture = true) => {
            const parent = block(0x3366cc, [100, 100, 100, 80]);
            parent.lvObjSetStyleRadius(30, 0);
            parent.lvObjSetStyleClipCorner(clip, 0);
            if (picture) make("Image", [0, 0], parent).lvImgSetSrc(path);
            run();
            const pixels = each((x, y) => pixel(100 + x, 100 + y));
            parent.lvObjDel();
            return pixels;
        };
        const [under, plain, clipped] = [shown(true, false), shown(false), shown(true)];
        // Under the corner, each channel lies between what is under the picture and the whole picture.
        const channel = (color, shift) => (color >> shift) & 255;
        const between = (i) =>
            [0, 8, 16].every((shift) => {
                const [low, high] = [under[i], plain[i]].map((color) => channel(color, shift)).sort((a, b) => a - b);
                return low <= channel(clipped[i], shift) && channel(clipped[i], shift) <= high;
            });
        const right = (x, y, i) => (x >= 30 || y >= 30 ? clipped[i] === plain[i] : between(i));
        const wrong = each((x, y) => [x, y]).filter(([x, y], i) => !right(x, y, i));
        equal([wrong.length, wrong.slice(0, 3)], [0, []], `format ${format}`);
        assert(plain.some((color, index) => color !== under[index]), `format ${format}`);
    }
});

test("a file that cannot be shown has no size, and takes no offset", () => {
    const good = pngBytes(20, 20, RED);
    const folder = scratchPath(".png");
    os.mkdir(folder);
    equal(make("Image").lvImgGetSrc(), undefined);
    for (const path of [
        "missing.png",
        folder,
        png(2100, 1, RED),
        png(0, 1, RED),
        writeFile(scratchPath(".png"), good.subarray(0, 20)),
        writeFile(scratchPath(".png"), "not a picture, but long enough"),
        writeFile(scratchPath(".jpg"), good),
        bin(TRUE_COLOR, 2, 2, [RED, RED, RED]),
        bin(INDEXED_1BIT, 8, 8, [RED, RED, 0]),
        bin(RGB565A8, 1, 1, [RED, RED]),
    ]) {
        const widget = image(path);
        widget.lvImgSetOffsetX(5);
        widget.lvImgSetOffsetY(5);
        equal([ui.NativeDraw.lvImgDecoderGetInfo(path), widget.lvImgGetOffsetX(), widget.lvImgGetSrc()], [undefined, 0, path]);
    }
    equal(count(WHITE), 10000);
});

test("a file that changes under an image is drawn as it is now, within the old size", () => {
    const path = png(40, 40, RED);
    const widget = image(path);
    equal(count(RED), 1600);
    const damaged = pngBytes(40, 40, GREEN).fill(7, 100, 200);
    for (const [bytes, green] of [[pngBytes(5, 4, GREEN), 20], [pngBytes(60, 60, GREEN), 1600], [damaged, 0]]) {
        writeFile(path, bytes);
        widget.invalidate();
        equal([count(GREEN), count(RED)], [green, 0]);
    }
    assert(count(WHITE) < 10000, "LVGL's placeholder");
});

test("the icons of lists, windows and drop-downs are as safe from a changed file", () => {
    for (const [kind, show] of [
        ["List", (list, path) => list.lvListAddBtn(path, "text")],
        ["Win", (win, path) => win.lvWinAddBtn(path, 40)],
        ["Dropdown", (dropdown, path) => dropdown.setSymbol(path)],
    ]) {
        const path = png(16, 16, RED);
        const widget = make(kind, [70, 70, 100, 100]);
        show(widget, path);
        equal(count(RED), 256, kind);
        writeFile(path, pngBytes(3, 3, RED));
        widget.invalidate();
        equal(count(RED), 9, kind);
        widget.lvObjDel();
    }
});

test("a picture is repeated over its image, unless that would never end", () => {
    const widget = image(png(4, 4, RED), [0, 0, 1280, 800]);
    equal(colorsAt([0, 0], [1279, 799]), [RED, RED]);
    widget.lvObjSetSize(2 ** 28, 2 ** 28);
    equal(colorsAt([0, 0]), [WHITE]);
});

// Its right edge wraps round to 2^31 - 1, and LVGL went through the 2^32 pixels between tile by tile.
test("an image whose edges lie further apart than a width can say draws the tiles in view", () => {
    image(png(20, 20, (x) => (x < 10 ? RED : BLUE)), [-(2 ** 31), 0, 0, 20]);
    equal(colorsAt([5, 10], [15, 10]), [BLUE, RED]);
});

test("an image wider than the display is drawn inside a turned object", () => {
    const arc = make("Arc", [600, 360, 80, 80]);
    arc.lvArcSetEndAngle(300);
    const widget = image(png(2000, 6, RED));
    arc.lvArcRotateObjToAngle(widget, -34);
    equal(colorsAt([640, 400], [120, 100], [1160, 700]), [RED, RED, RED]);
});

test("a draw listener's picture keeps its own size, and a symbol is no picture", () => {
    const { NativeArea, NativeDraw } = ui;
    const path = png(10, 10, RED);
    const background = block(BLUE, [100, 100, 50, 50]);
    background.addEventCb((event) => {
        const { dsc, draw_area } = event.lvEventGetDrawPartDsc();
        for (const source of [path, "\uf00c"]) NativeDraw.lvDrawImg(dsc, NativeDraw.lvDrawImgDscInit(), draw_area.draw_area, source);
    }, lv.LV_EVENT_DRAW_PART_END);
    equal([count(RED), count(BLUE)], [100, 2400]);
});

test("an image button draws the three pictures of its state, long after the script dropped their paths", () => {
    const button = make("Imgbtn", [100, 100, 50, 10]);
    const row = () => colorsAt([101, 105], [125, 105], [148, 105]);
    const [red, green, blue] = [RED, GREEN, BLUE].map((color) => png(4, 10, color));
    const copy = (text) => [...text].join("");
    button.lvImgbtnSetSrc(lv.LV_IMGBTN_STATE_RELEASED, blue, blue, blue);
    button.lvImgbtnSetSrc(lv.LV_IMGBTN_STATE_RELEASED, copy(red), copy(green), copy(blue));
    button.lvImgbtnSetSrc(lv.LV_IMGBTN_STATE_PRESSED, "", copy(red), "\uf00c");
    button.lvImgbtnSetSrc(lv.LV_IMGBTN_STATE_DISABLED, undefined, copy(blue));
    std.gc();
    equal(row(), [RED, GREEN, BLUE]);
    const sources = (state) => ["Left", "Middle", "Right"].map((side) => button[`lvImgbtnGetSrc${side}`](state));
    equal([sources(0), sources(1)], [[red, green, blue], [undefined, red, undefined]]);

    platform.touch(125, 105, true);
    run();
    equal(row(), [RED, RED, RED]);
    platform.touch(125, 105, false);
    run();
    button.lvImgbtnSetState(lv.LV_IMGBTN_STATE_DISABLED);
    equal(row(), [BLUE, BLUE, BLUE]);

    for (const state of [6, -1]) {
        button.lvImgbtnSetSrc(state, red, red, red);
        equal(sources(state), [undefined, undefined, undefined]);
    }
});

test("an image button outlives its middle picture", () => {
    const button = make("Imgbtn", [100, 100, 50, 10]);
    const middle = png(4, 10, GREEN);
    button.lvImgbtnSetSrc(lv.LV_IMGBTN_STATE_RELEASED, png(4, 10, RED), middle);
    equal([count(RED), count(GREEN)], [40, 460]);
    os.remove(middle);
    button.invalidate();
    equal([count(RED), count(GREEN)], [40, 0]);
});
