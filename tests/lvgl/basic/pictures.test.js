import * as os from "os";
import * as platform from "platform.so";
import { readJpeg, readPng } from "ui-probe.so";
import { assert, block, captureOutput, countPixels, equal, lv, make, matches, pixel, readBytes, run, scratchPath, test, ui, WHITE } from "../ui.js";

const { NativeArea, NativeDraw } = ui;
const [BMP, PNG, JPEG, RAW] = [0, 1, 2, 7];

// 100 x 50, orange above blue.
function snapshot(format, path = scratchPath(), colorFormat = lv.LV_IMG_CF_TRUE_COLOR_ALPHA) {
    const flag = block(0xff8000, [300, 300, 100, 50]);
    block(0x0000ff, [0, 25, 100, 25], flag);
    flag.lvSnapshotTake(colorFormat, path, format);
    return path;
}

test("a BMP snapshot is bottom-up, and a raw one top-down", () => {
    const bmp = readBytes(snapshot(BMP));
    const header = new DataView(bmp.buffer);
    equal([bmp.length, header.getUint16(0, true), header.getUint16(28, true)], [20054, 0x4d42, 32]);
    equal([2, 10, 14, 18, 22, 30, 34].map((offset) => header.getUint32(offset, true)), [20054, 54, 40, 100, 50, 0, 20000]);
    equal([bmp.subarray(54, 58), bmp.subarray(-4)], [[0xff, 0, 0, 0xff], [0, 0x80, 0xff, 0xff]]);

    const raw = readBytes(snapshot(RAW));
    equal([raw.length, raw.subarray(0, 4)], [20000, [0, 0x80, 0xff, 0xff]]);
    equal(readBytes(snapshot(PNG, undefined, lv.LV_IMG_CF_ALPHA_8BIT)).length, 5000);
});

test("PNG and JPEG snapshots are read back, and end where their picture does", () => {
    os.chdir(platform.root());
    for (const [format, read, ending, tolerance] of [[PNG, readPng, [0xae, 0x42, 0x60, 0x82], 0], [JPEG, readJpeg, [0xff, 0xd9], 3]]) {
        const path = snapshot(format, "relative-path");
        const { width, height, rgb } = read(path);
        equal([width, height, readBytes(path).subarray(-ending.length)], [100, 50, ending]);
        const acrossTheEdge = [24, 25].flatMap((row) => [...new Uint8Array(rgb, row * 300, 3)]);
        const expected = [0xff, 0x80, 0, 0, 0, 0xff];
        assert(acrossTheEdge.every((value, index) => Math.abs(value - expected[index]) <= tolerance), acrossTheEdge);
    }
});

test("a snapshot that cannot be taken writes nothing, and one that cannot be written is survived", () => {
    equal(readBytes(snapshot(BMP, undefined, lv.LV_IMG_CF_RAW)), null);
    for (const width of [0, 2048]) {
        const path = scratchPath();
        block(0, [0, 0, width, 10]).lvSnapshotTake(lv.LV_IMG_CF_TRUE_COLOR, path, RAW);
        equal(readBytes(path), null);
    }
    matches(captureOutput(() => snapshot(BMP, "/no/folder")), /save_as_bmp_file: Can't create output file \/no\/folder/);
    matches(captureOutput(() => [BMP, PNG, JPEG].forEach((format) => snapshot(format, "/dev/full"))), /Can't write date/);
});

function onDrawPart(object, code, listener) {
    object.addEventCb((event) => listener(event.lvEventGetDrawPartDsc()), code);
}

test("a draw-part listener changes what LVGL is about to draw", () => {
    const box = block(0xff0000, [10, 20, 30, 40]);
    let kept;
    onDrawPart(box, lv.LV_EVENT_DRAW_PART_BEGIN, (part) => {
        NativeDraw.lvDrawRectReset(part.rect_dsc, { bg_color: 0x336699, bg_opa: "0", border_width: 2, border_opa: 511, border_side: 32 + 4 });
        NativeDraw.lvDrawLabelReset(part.label_dsc, { color: 0 });
        NativeDraw.lvDrawRectReset(part.label_dsc, { bg_color: 0 });
        kept ??= part;
    });
    equal([countPixels(0x336699, [10, 20, 30, 40]), pixel(11, 30)], [28 * 40, 0]);

    const { class_p, type, id, draw_area: { draw_area: area, ...corners } } = kept;
    equal(Object.keys(kept), ["class_p", "type", "id", "draw_area", "dsc", "rect_dsc", "label_dsc"]);
    equal([class_p, type, id, corners], [box.ClassP, 0, 0, { x1: 10, y1: 20, x2: 39, y2: 59 }]);
    equal([area.lvAreaGetWidth(), area.lvAreaGetHeight(), NativeArea.lvAreaSet().lvAreaGetWidth()], [30, 40, 1]);

    NativeDraw.lvDrawRectReset(kept.rect_dsc, { radius: 1 });
    NativeDraw.lvDrawRect(kept.dsc, NativeDraw.lvDrawRectDscInit(), area);
});

test("a draw-part listener recolours a button matrix's text", () => {
    const matrix = make("Btnmatrix", [0, 0, 260, 130]);
    matrix.lvObjSetStyleTextFont(ui.NativeFont.lvFontInit(null, 30));
    onDrawPart(matrix, lv.LV_EVENT_DRAW_PART_BEGIN, (part) => NativeDraw.lvDrawLabelReset(part.label_dsc, { color: 0xff00ff }));
    assert(countPixels(0xff00ff, [0, 0, 130, 65]) > 50);
});

test("a draw-part listener adds rectangles and pictures of its own", () => {
    const picture = snapshot(PNG, scratchPath(".png"));
    const { header, ...info } = NativeDraw.lvImgDecoderGetInfo(picture);
    equal(info, { h: 50, w: 100, reserved: 0, always_zero: 0, cf: lv.LV_IMG_CF_TRUE_COLOR_ALPHA });
    assert(header instanceof NativeDraw);
    equal(["/no/file.png", "", "\x01"].map(NativeDraw.lvImgDecoderGetInfo), [undefined, undefined, undefined]);

    const [rectangle, image] = [NativeDraw.lvDrawRectDscInit(), NativeDraw.lvDrawImgDscInit()];
    NativeDraw.lvDrawRectReset(rectangle, { bg_color: 0x00ff00 });
    const box = block(WHITE, [0, 0, 250, 250]);
    onDrawPart(box, lv.LV_EVENT_DRAW_PART_END, ({ dsc }) => {
        NativeDraw.lvDrawRect(dsc, rectangle, NativeArea.lvAreaSet(0, 0, 9, 9));
        NativeDraw.lvDrawRect(dsc, image, NativeArea.lvAreaSet(0, 0, 99, 99));
        NativeDraw.lvDrawImg(dsc, image, NativeArea.lvAreaSet(20, 0, 249, 249), picture);
    });
    run();
    equal([0x00ff00, 0xff8000, 0x0000ff].map((color) => countPixels(color, [0, 0, 130, 60])), [100, 2500, 2500]);
});
