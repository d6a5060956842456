// Picture files for the tests of images.
import { scratchPath, writeFile } from "../ui.js";

export const RED = 0xff0000;
export const GREEN = 0x00ff00;
export const BLUE = 0x0000ff;

const bigEndian = (value) => [24, 16, 8, 0].map((shift) => (value >>> shift) & 255);
const littleEndian = (value) => bigEndian(value).reverse();
const ascii = (text) => Array.from(text, (letter) => letter.charCodeAt(0));

function chunk(name, data) {
    const body = [...ascii(name), ...data];
    let crc = -1;
    for (const byte of body) {
        crc ^= byte;
        for (let bit = 0; bit < 8; bit++) crc = (crc >>> 1) ^ (crc & 1 ? 0xedb88320 : 0);
    }
    return [...bigEndian(data.length), ...body, ...bigEndian(~crc)];
}

// One uncompressed block, so at most 64 KiB.
function deflate(data) {
    let [low, high] = [1, 0];
    for (const byte of data) high = (high + (low = (low + byte) % 65521)) % 65521;
    return [0x78, 1, 1, ...littleEndian(data.length | (~data.length << 16)), ...data, ...bigEndian((high << 16) | low)];
}

// `paint` is a colour, or gives the colour at (x, y); null is transparent.
export function pngBytes(width, height, paint) {
    const rows = [];
    for (let y = 0; y < height; y++) {
        rows.push(0);
        for (let x = 0; x < width; x++) {
            const color = typeof paint === "function" ? paint(x, y) : paint;
            rows.push(...bigEndian(color === null ? 0 : (color << 8) | 255));
        }
    }
    return Uint8Array.from([
        ...ascii("\x89PNG\r\n\x1a\n"),
        ...chunk("IHDR", [...bigEndian(width), ...bigEndian(height), 8, 6, 0, 0, 0]),
        ...chunk("IDAT", deflate(rows)),
        ...chunk("IEND", []),
    ]);
}

export const png = (...picture) => writeFile(scratchPath(".png"), pngBytes(...picture));

// LVGL's own format: a header, then `words` of 32 bits.
export function bin(format, width, height, words) {
    return writeFile(scratchPath(".bin"), Uint32Array.of(format | (width << 10) | (height << 21), ...words));
}
