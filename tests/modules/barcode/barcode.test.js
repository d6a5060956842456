import * as std from "std";
import * as platform from "platform.so";
import { barcodeClass } from "barcode.so";
import {
    assert, captureOutput, equal, matches, methodsOf, scratchPath, startScript, test, throws, until, writeFile,
} from "../../harness.js";

const scanner = new barcodeClass();
const textOf = (buffer) => decodeURIComponent(escape(String.fromCharCode(...new Uint8Array(buffer))));

// A case with the scanner on, whose callback collects the symbols' texts.
function testScanning(name, body) {
    test(name, async () => {
        const texts = [];
        captureOutput(() => scanner.init());
        scanner.setCallback((data) => texts.push(textOf(data)));
        try {
            await body(texts);
        } finally {
            platform.showPicture("barcode", null);
            captureOutput(() => scanner.deinit());
        }
    });
}

const report = (...texts) => texts.map((text) => platform.reportSymbol(text));

function qrCode(text) {
    const path = scratchPath(".jpg");
    assert(platform.writeQrCode(path, text));
    return path;
}

function ean13(number) {
    const rightHand = [0x72, 0x66, 0x6c, 0x42, 0x5c, 0x4e, 0x50, 0x44, 0x48, 0x74];
    const parities = [0x00, 0x0b, 0x0d, 0x0e, 0x13, 0x19, 0x1c, 0x15, 0x16, 0x1a];
    const bars = (pattern) => pattern.toString(2).padStart(7, "0");
    const [first, ...digits] = [...number].map(Number);
    const left = digits.slice(0, 6).map((digit, index) =>
        parities[first] & (32 >> index) ? [...bars(rightHand[digit])].reverse().join("") : bars(rightHand[digit] ^ 0x7f));
    const right = digits.slice(6).map((digit) => bars(rightHand[digit]));
    const modules = ["0".repeat(12), "101", ...left, "01010", ...right, "101", "0".repeat(13)].join("");

    const row = [...modules].flatMap((module) => Array(4).fill(module === "1" ? 0xff000000 : 0xffffffff));
    const height = 100, pixels = new Uint32Array(row.length * height), path = scratchPath(".jpg");
    for (let y = 0; y < height; y++) pixels.set(row, y * row.length);
    assert(platform.writePicture(path, { width: row.length, height, rgba: pixels.buffer }));
    return path;
}

test("the class, and a scanner that starts and stops once", () => {
    equal([barcodeClass.length, methodsOf(scanner)], [0, "init/0 deinit/0 setCallback/1 loop/0"]);
    const results = [];
    const output = captureOutput(() => {
        for (const method of ["deinit", "init", "init", "loop", "deinit", "deinit"]) results.push(scanner[method]());
    });
    equal(results, Array(6).fill(undefined));
    equal(output, "[DEBUG] Barcode scanner initialized successfully\n[DEBUG] Barcode scanner deinitialized successfully\n");
});

testScanning("QR codes and an EAN-13 before the camera are scanned, once for each showing", async () => {
    const symbols = [];
    scanner.setCallback((data, type) => symbols.push([textOf(data), type]));
    const QR = 8192, EAN13 = 512, door = qrCode("door:7 门"), long = "0123456789abcdef".repeat(40);
    for (const path of [door, ean13("4006381333931"), qrCode(long), door, door]) {
        const before = symbols.length;
        assert(platform.showPicture("barcode", path));
        await until(() => (scanner.loop(), symbols.length > before));
    }
    const scans = platform.callCount("kelv_m_decoder_scan_image");
    await until(() => platform.callCount("kelv_m_decoder_scan_image") > scans + 2);
    scanner.loop();
    equal(symbols, [["door:7 门", QR], ["4006381333931", EAN13], [long, QR], ["door:7 门", QR], ["door:7 门", QR]]);
    equal(platform.showPicture("barcode", writeFile(scratchPath(), "no picture")), false);
});

testScanning("a frame that gives no decoder image is skipped", async (texts) => {
    platform.failCall("kelv_decoder_image_create", 3);
    platform.showPicture("barcode", qrCode("late"));
    await until(() => (scanner.loop(), texts.length));
    equal(texts, ["late"]);
});

testScanning("the callback gets the bytes, type, quality and timestamp, and only from loop()", () => {
    const calls = [];
    scanner.setCallback(function (...args) { calls.push([this, ...args]); });
    equal([platform.reportSymbol("ABC", 1, -2, 2 ** 31 - 1), ...report("", null)], [0, 0, -1]);
    for (const args of [[], [5], [{}]]) throws(() => scanner.setCallback(...args), /^TypeError: Expected a function$/);
    equal(calls, []);
    scanner.loop();
    equal(calls, [[undefined, Uint8Array.of(65, 66, 67).buffer, 1, -2, 2 ** 31 - 1], [undefined, new ArrayBuffer(0), 0, 0, 0]]);
});

testScanning("31 symbols wait, and the newest beyond them is dropped", (texts) => {
    const names = Array.from({ length: 32 }, (_, index) => `code ${index}`);
    for (let lap = 0; lap < 2; lap++) {
        equal(captureOutput(() => equal(report(...names), [...Array(31).fill(0), -1])), "[DEBUG] barcode event queue full\n");
        scanner.loop();
        equal(texts.splice(0), names.slice(0, 31));
    }
});

testScanning("a callback that throws ends that loop(), and the rest comes with the next", (texts) => {
    scanner.setCallback((data) => {
        if (texts.push(textOf(data)) === 2) throw new RangeError("second");
    });
    report("a", "b", "c");
    throws(() => scanner.loop(), /^RangeError: second$/);
    equal(texts, ["a", "b"]);
    scanner.loop();
    equal(texts, ["a", "b", "c"]);
});

testScanning("the callback may replace itself, or stop the scanner, which forgets it and the ring", (texts) => {
    scanner.setCallback((first) => {
        scanner.setCallback((second) => {
            captureOutput(() => scanner.deinit());
            std.gc();
            texts.push(`second ${textOf(second)}`);
        });
        std.gc();
        texts.push(`first ${textOf(first)}`);
    });
    report("a", "b", "c");
    scanner.loop();
    scanner.setCallback((data) => texts.push(`third ${textOf(data)}`));
    captureOutput(() => scanner.init());
    report("d");
    scanner.loop();
    captureOutput(() => [scanner.deinit(), scanner.init()]);
    report("without a callback");
    scanner.loop();
    scanner.setCallback((data) => texts.push(textOf(data)));
    scanner.loop();
    equal(texts, ["first a", "second b", "third d"]);
});

testScanning("objects share the callback through any collection; the end of one empties the ring", (texts) => {
    let others = Array.from({ length: 5 }, () => new barcodeClass());
    std.gc();
    report("shared");
    others[3].loop();
    report("lost");
    others = null;
    std.gc();
    report("still on");
    scanner.loop();
    equal(texts, ["shared", "still on"]);
});

test("each failure of init throws and releases what it had started", () => {
    const released = () => ["capturer", "decoder"].map((name) => platform.callCount(`kelv_m_${name}_deinit`));
    const failing = (call) => () => platform.failCall(call);
    for (const [arrange, message, expected] of [
        [failing("kelv_m_capturer_init"), "Failed to initialize capturer", [0, 0]],
        [failing("kelv_m_capturer_get_info"), "Failed to get capturer info", [1, 0]],
        [() => platform.setSensorType(0), "Invalid sensor type: type is 0", [1, 0]],
        [failing("kelv_m_decoder_init"), "Failed to initialize decoder", [1, 0]],
        [failing("kelv_m_capturer_cb_register"), "Failed to register capturer callback", [1, 1]],
        [failing("kelv_m_decoder_register_special_callback"), "Failed to register special decoder callback", [1, 1]],
        [failing("kelv_m_decoder_cb_register"), "Failed to register decoder callback", [1, 1]],
    ]) {
        const before = released();
        arrange();
        throws(() => scanner.init(), new RegExp(`^InternalError: ${message}$`));
        scanner.deinit();
        equal(released().map((count, index) => count - before[index]), expected, message);
        platform.setSensorType(7);
    }
    platform.setSensorType(8);
    matches(captureOutput(() => [scanner.init(), scanner.deinit()]), /^\[DEBUG\] info.type: 8\n.* initialized/);
    platform.setSensorType(1);
});

// The stand-in decoder ends the process if it is released in mid-scan.
testScanning("deinit waits for a scan that is under way, and drops what it finds", async (texts) => {
    platform.delayCall("kelv_m_decoder_scan_image", 60);
    const code = qrCode("in flight");
    for (let round = 0; round < 4; round++) {
        platform.showPicture("barcode", code);
        const scans = platform.callCount("kelv_m_decoder_scan_image");
        await until(() => platform.callCount("kelv_m_decoder_scan_image") > scans + round % 2);
        captureOutput(() => scanner.deinit());
        equal(platform.callCount("kelv_decoder_image_destory"), platform.callCount("kelv_m_decoder_scan_image"));
        scanner.setCallback((data) => texts.push(textOf(data)));
        scanner.loop();
        captureOutput(() => scanner.init());
    }
    platform.delayCall("kelv_m_decoder_scan_image", 0);
    equal(texts, []);
});

test("a script may end, or exit, in mid-scan", async () => {
    for (const ending of ["", "std.exit(0);"]) {
        const { status, output } = await startScript(`
            import * as os from "os";
            import * as std from "std";
            import * as platform from "platform.so";
            import { barcodeClass } from "barcode.so";
            const scanners = [new barcodeClass(), new barcodeClass()];
            scanners[0].setCallback(() => scanners);
            platform.showPicture("barcode", ${JSON.stringify(qrCode("last"))});
            scanners[1].init();
            while (platform.callCount("kelv_m_decoder_scan_image") < 2) os.sleep(1);
            ${ending}`).finished();
        equal([status, output], [0, "[DEBUG] Barcode scanner initialized successfully\n"]);
    }
});
