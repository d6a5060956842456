import * as std from "std";
import { countPixels, equal, lv, make, pixel, readBytes, run, scratchPath, test, ui, WHITE } from "../ui.js";

const RED = 0xff0000;
const BLUE = 0x0000ff;
const opaque = (color) => color | 0xff000000;
const pixelsOf = (canvas) => new Int32Array(canvas.lvCanvasGetImg().data);

function newCanvas(width, height) {
    const canvas = make("Canvas", [0, 0]);
    canvas.lvCanvasSetBuffer(width, height);
    return canvas;
}

function pen(kind, options) {
    const draw = ui.NativeDraw[`lvDraw${kind}DscInit`]();
    ui.NativeDraw[`lvDraw${kind}Reset`](draw, { color: RED, ...options });
    return draw;
}

function redLine(width = 1) {
    const line = make("Line", [0, 0]);
    line.lvObjSetStyleLineColor(RED, 0);
    line.lvObjSetStyleLineWidth(width, 0);
    return line;
}

test("a line keeps the points that a call of the same count leaves out", () => {
    const line = redLine();
    line.lvLineSetPoints([[0, 0], [10, 20]], 2);
    line.lvLineSetPoints([[10, 5], "none"], 2);
    for (const count of [undefined, "1", -1, 65536]) line.lvLineSetPoints([[50, 50]], count);
    std.gc();
    equal([countPixels(RED, [10, 5, 1, 15]), countPixels(WHITE, [0, 0, 60, 60])], [15, 3600 - 15]);

    line.lvLineSetPoints([[30, 10], [0, 10]], 3);
    equal([countPixels(RED, [0, 10, 30, 1]), countPixels(RED, [0, 0, 1, 10])], [30, 10]);
    line.lvLineSetYInvert(1);
    equal(line.lvLineGetYInvert(), false);
    line.lvLineSetYInvert(true);
    equal(countPixels(RED, [0, 1, 30, 1]), 30);
});

test("a line from far outside crosses the screen where it should, and fits a snapshot wider than it", () => {
    const line = redLine(5);
    line.lvObjSetSize(2000, 300);
    line.lvLineSetPoints([[-2e9, -1e9], [2e9, 1e9]], 2);
    run();
    equal([pixel(100, 50), pixel(400, 200), pixel(400, 190)], [RED, RED, WHITE]);
    line.lvLineSetPoints([[0, 0], [1990, 200]], 2);
    line.lvSnapshotTake(lv.LV_IMG_CF_TRUE_COLOR_ALPHA, scratchPath(".bmp"), 0);
});

test("a canvas starts transparent, and shows the pixels that are set", () => {
    const canvas = newCanvas(4, 2);
    canvas.lvCanvasFillBg(BLUE, 255);
    equal(countPixels(BLUE, [0, 0, 10, 10]), 8);
    canvas.lvCanvasSetBuffer(3, 2);
    canvas.lvCanvasSetPx(1, 0, 0x112233);
    canvas.lvCanvasSetPx(2, 1, RED);
    canvas.lvCanvasSetPxOpa(2, 1, 0x40);
    canvas.lvCanvasSetPalette(3, 0x01020304);
    for (const [x, y] of [[3, 0], [-1, 1], [0, 2]]) {
        canvas.lvCanvasSetPx(x, y, RED);
        canvas.lvCanvasSetPxOpa(x, y, 9);
        equal(canvas.lvCanvasGetPx(x, y), undefined);
    }
    canvas.lvCanvasSetPalette(6, RED);
    for (const size of [0, -1, 2048]) canvas.lvCanvasSetBuffer(size, 2);

    const { header, data_size } = canvas.lvCanvasGetImg();
    equal([header, data_size], [{ cf: lv.LV_IMG_CF_TRUE_COLOR_ALPHA, always_zero: 0, reserved: 0, w: 3, h: 2 }, 24]);
    equal(pixelsOf(canvas), [0, -15654349, 0, 0x01020304, 0, 0x40ff0000]);
    run();
    equal([canvas.lvCanvasGetPx(1, 0), pixel(1, 0), pixel(0, 0)], [-15654349, 0x112233, WHITE]);
});

test("a view writes to the canvas, and either outlives the other", () => {
    const canvas = newCanvas(2, 2);
    const view = pixelsOf(canvas).fill(opaque(RED));
    for (const length of [undefined, 0, 64]) canvas.lvCanvasGetImg().data.transfer(length);
    std.gc();
    equal(countPixels(RED, [0, 0, 2, 2]), 4);

    canvas.lvCanvasSetBuffer(2, 2);
    const last = pixelsOf(canvas);
    view.fill(1);
    canvas.lvObjDel();
    equal([view, last], [[1, 1, 1, 1], [0, 0, 0, 0]]);
});

test("pixels that spell a PNG file are still shown as pixels", () => {
    const path = scratchPath(".png");
    newCanvas(1, 1).lvSnapshotTake(lv.LV_IMG_CF_TRUE_COLOR_ALPHA, path, 1);
    const canvas = newCanvas(100, 100);
    canvas.lvCanvasFillBg(RED, 255);
    new Uint8Array(canvas.lvCanvasGetImg().data).set(readBytes(path));
    equal([readBytes(path)[0], countPixels(RED, [0, 50, 100, 1])], [0x89, 100]);
});

test("rectangles, arcs and lines are drawn on a canvas", () => {
    const canvas = newCanvas(100, 100);
    canvas.lvCanvasFillBg(BLUE, 255);
    canvas.lvCanvasDrawRect(0, 0, 20, 10, { radius: 4, bg_opa: 255 });
    canvas.lvCanvasDrawArc(50, 50, 30, 0, 90, pen("Arc", { width: 6 }));
    canvas.lvCanvasDrawLine(pen("Line", {}), [[0, 90], [10, 90], [10, 95]]);
    equal([countPixels(WHITE, [0, 4, 30, 1]), countPixels(RED, [0, 85, 20, 15])], [20, 15]);
    equal([pixel(0, 0), pixel(69, 69), pixel(31, 69), pixel(60, 60)], [BLUE, RED, BLUE, BLUE]);
});

test("a transform turns and moves another image, or the canvas's own", () => {
    const source = newCanvas(3, 1);
    pixelsOf(source).set([RED, BLUE, WHITE].map(opaque));
    const image = source.lvCanvasGetImg();
    const canvas = newCanvas(2, 3);
    canvas.lvCanvasTransform(image, 900, 256, 1, 0, 0, 0, 0);
    equal(pixelsOf(canvas), [0, opaque(RED), 0, opaque(BLUE), 0, opaque(WHITE)]);

    canvas.lvCanvasTransform(image, 0, 0, 0, 0, 0, 0, 0);
    canvas.lvCanvasTransform({ ...image, header: { w: 3, h: 2 } }, 0, 256, 0, 0, 0, 0, 0);
    canvas.lvCanvasTransform(canvas.lvCanvasGetImg(), 0, 256, 0, 1, 0, 0, 0);
    equal(pixelsOf(canvas), [0, opaque(RED), 0, opaque(RED), 0, opaque(BLUE)]);
});

test("a blur averages along its own direction, within its area", () => {
    const canvas = newCanvas(3, 3);
    canvas.lvCanvasFillBg(0, 255);
    canvas.lvCanvasSetPx(1, 1, 90);
    const blues = () => pixelsOf(canvas).map((color) => color & 0xff);
    canvas.lvCanvasBlurHor({ x1: -5, y1: -5, x2: 99, y2: 99 }, 3);
    equal(blues(), [0, 0, 0, 30, 30, 30, 0, 0, 0]);
    canvas.lvCanvasBlurVer({ x1: 0, y1: 0, x2: 0, y2: 2 }, 3);
    equal(blues(), [10, 0, 0, 10, 30, 30, 10, 0, 0]);
});

test("what cannot be drawn leaves a canvas as it is, with a buffer or without", () => {
    for (const canvas of [make("Canvas"), newCanvas(8, 8)]) {
        const diagonal = [[0, 0], [7, 7]];
        canvas.lvCanvasDrawLine(pen("Line", {}), []);
        canvas.lvCanvasDrawLine(pen("Arc", {}), diagonal);
        canvas.lvCanvasDrawLine(pen("Line", { width: -3 }), diagonal);
        for (const radius of [-65532, -1, 0, 30000]) canvas.lvCanvasDrawArc(4, 4, radius, 0, 360, pen("Arc", {}));
        canvas.lvCanvasDrawArc(4, 4, 3, 0, 360, pen("Arc", { width: -5 }));
        canvas.lvCanvasBlurHor({ x1: 2 ** 31 - 2, x2: 5 }, 3);
        equal(pixelsOf(canvas).some(Boolean), false);
        canvas.lvCanvasDrawRect(0, 0, 5, 5, { bg_opa: 255 });
        canvas.lvCanvasDrawLine(pen("Line", { dash_width: 2, dash_gap: -2 }), [[0, 7], [7, 7]]);
    }
});
