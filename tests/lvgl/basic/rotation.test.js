import * as platform from "platform.so";
import { block, equal, readBytes, run, test } from "../ui.js";

const [WIDTH, HEIGHT] = [1280, 800];
const [COLUMN, ROW] = [37, 23]; // neither divides the strips in which the screen is rotated

const colorOf = (column, row) => (column * 0x0a1b2c + row * 0x3d2e1f + 0x102030) & 0xffffff;

// The first screen point whose frame-buffer pixel differs from what `expected(x, y)` gives, or null.
function firstDifference(expected) {
    const frame = new Uint32Array(readBytes(`${platform.root()}/dev/fb0`).buffer);
    for (let y = 0; y < HEIGHT; y++) {
        for (let x = 0; x < WIDTH; x++) {
            const shown = frame[(WIDTH - 1 - x) * HEIGHT + y];
            if (shown !== (0xff000000 | expected(x, y)) >>> 0) return [x, y, shown.toString(16)];
        }
    }
    return null;
}

test("every pixel of the screen reaches the frame buffer rotated, after full and partial redraws", () => {
    for (let row = 0; row * ROW < HEIGHT; row++) {
        for (let column = 0; column * COLUMN < WIDTH; column++) {
            block(colorOf(column, row), [column * COLUMN, row * ROW, COLUMN, ROW]);
        }
    }
    run();
    const grid = (x, y) => colorOf(Math.floor(x / COLUMN), Math.floor(y / ROW));
    equal(firstDifference(grid), null);

    // A small area, a tall one (rotated as a square first) and a wide one.
    const patches = [
        [0x123456, [41, 17, 37, 23]],
        [0xabcdef, [600, 3, 11, 301]],
        [0x0f0f0f, [5, 700, 1203, 9]],
    ];
    for (const [color, place] of patches) block(color, place);
    run();
    const patched = (x, y) => {
        const hit = patches.findLast(([, [left, top, width, height]]) =>
            x >= left && x < left + width && y >= top && y < top + height);
        return hit ? hit[0] : grid(x, y);
    };
    equal(firstDifference(patched), null);
});
