import * as os from "os";
import * as platform from "platform.so";
import { probeClass } from "cardqr-probe.so";
import { tavrineClass } from "cardqr.so";
import { assert, equal, matches, methodsOf, startScript, test, until } from "../../harness.js";
import { openDescriptors, resultAndLog } from "./support.js";

const reader = new tavrineClass();
const probe = new probeClass();
const bytes = (...values) => Uint8Array.from(values).buffer;
const [VERSION, FIFO, FIFO_LENGTH, READ] = [1, 3, 4, 0x80]; // the simulated chip's registers

function testWithReader(name, body) {
    test(name, async () => {
        platform.removeCard();
        equal(reader.init(), 0);
        try {
            await body();
        } finally {
            probe.deinit();
            reader.getCardNum();
        }
    });
}

function nextEvent(card) {
    platform.presentCard(card);
    return until(() => reader.getCardNum());
}

test("before init there is no card, and none can be read", () => {
    equal(methodsOf(reader), "init/0 getCardNum/0 readCard/1 generateQrcode/1 processQrcode/1");
    equal([reader.getCardNum(), reader.readCard({ id: "0a", id_len: 1 })], [null, -1]);
    equal(platform.callCount("tavrine_read_card"), 0);
});

test("each step of init fails with its own code, and no attempt leaks a descriptor", async () => {
    const before = openDescriptors();
    const noSpi = "nfc_init error: app_nfc_spi_init failed";
    const noChip = "nfc_init error: app_nfc_chip_handle init failed";
    const cases = [
        ["kelv_malloc", -1, 0, `app_nfc_spi_init error: kelv_malloc\\(\\d+\\) failed\n${noSpi}`],
        ["kelv_spi_open", -1, 0, `app_nfc_spi_init error: spi open failed : /dev/spidev0.0\n${noSpi}`],
        ["kelv_b_gpio_init", -2, 1, "nfc_init error: kelv_b_gpio_init failed"],
        ["kelv_b_gpio_request", -3, 1, "nfc_init error: kelv_b_gpio_request failed"],
        ["kelv_nfc_init", -5, 1, noChip],
        ["kelv_spi_exchange", -5, 1, noChip],
    ];
    const expectFailure = (call, code, descriptors, lines) => {
        if (call) platform.failCall(call);
        const [result, log] = resultAndLog(() => reader.init());
        equal([result, openDescriptors() - before], [code, descriptors], call);
        matches(log, new RegExp(`^${lines}\ntavrine_main error: nfc_init failed\n$`));
    };
    for (const failure of cases) expectFailure(...failure);

    // None of them disturbs a reader that is up.
    equal(reader.init(), 0);
    expectFailure(null, -4, 1, noChip);
    for (const [call, code, , lines] of cases.slice(0, 4)) expectFailure(call, code, 1, lines);
    await nextEvent({ id: "01" });
    probe.deinit();
    probe.deinit();
    equal(openDescriptors(), before);
});

testWithReader("a card comes out once, as a JSON text", async () => {
    const start = Date.now();
    const text = await nextEvent({ id: "04A13F", card_type: 1, type: 2 });
    matches(text, /^{"card_type":1,"id":"04a13f","id_len":3,"type":2,"timestamp":\d+,"monotonic_timestamp":\d+}$/);
    const { timestamp } = JSON.parse(text);
    assert(start <= timestamp && timestamp <= Date.now());
    equal(reader.getCardNum(), null);
});

testWithReader("an id that claims more than the record holds is cut to it", async () => {
    const { id, id_len, card_type } = JSON.parse(await nextEvent({ id: "f0".repeat(300), card_type: 255 }));
    equal([id, id_len, card_type], ["f0".repeat(17), 17, 255]);
});

testWithReader("a newer card replaces an unread one", async () => {
    for (const id of ["01", "02"]) {
        platform.presentCard({ id });
        const transfers = platform.callCount("kelv_spi_exchange") + 20; // more than three polls
        await until(() => platform.callCount("kelv_spi_exchange") > transfers);
    }
    equal([JSON.parse(reader.getCardNum()).id, reader.getCardNum()], ["02", null]);
});

testWithReader("readCard hands the id over, and refuses one that it cannot", () => {
    const [id, longest] = ["0a0b0c0d", "ab".repeat(17)];
    platform.presentCard({ id, data: "门禁 7" });
    equal(reader.readCard({ id: "0A0b0C0d", id_len: 4 }), "门禁 7");
    equal(reader.readCard({ id: `${id}ff`, id_len: "4" }), "门禁 7");
    equal([reader.readCard({ id: "0a0b0c0e", id_len: 4 }), reader.readCard()], [-2, -2]);
    platform.failCall("tavrine_read_card");
    equal(reader.readCard({ id, id_len: 4 }), -3);

    const calls = platform.callCount("tavrine_read_card");
    const refused = [[`${longest}ab`, 18], [id, 0x10004], [id, -1], ["0a0b0c0", 4], ["0a0b0c0g", 4], ["-1", 1],
                     ["0x", 1], [" 1", 1], [Symbol(), 1], [null, 18]];
    for (const [text, id_len] of refused) equal(reader.readCard({ id: text, id_len }), -1, String(text));
    equal(platform.callCount("tavrine_read_card"), calls);

    platform.presentCard({ id: longest, data: "x".repeat(300) });
    equal(reader.readCard({ id: longest, id_len: 17 }), "x".repeat(200), "a text without a terminator");
});

const OPTIONS = { baseUrl: "https://example.org/门", mac: "AA:BB", deviceUsage: "gate", lon: "8.5", lat: "47.4",
                  gpsRange: 50, useLocation: 1 };

test("a generated code is processed back into its options", () => {
    const qrcodeData = reader.generateQrcode({ ...OPTIONS, lon: 8.5, useLocation: true });
    equal(qrcodeData, "https://example.org/门|AA:BB|gate|8.5|47.4|50|1");
    equal(JSON.parse(reader.processQrcode({ qrcodeData })), OPTIONS);
});

test("a QR-code text that fills its room ends there, without a terminator", () => {
    const blank = { baseUrl: "", mac: "", deviceUsage: "", lon: "", lat: "", gpsRange: 0, useLocation: 0 };
    const qrcodeData = reader.generateQrcode(blank);
    const baseUrl = "x".repeat(256 - qrcodeData.length);
    equal(reader.generateQrcode({ ...blank, baseUrl }), baseUrl + qrcodeData);
    const padding = "x".repeat(512 - JSON.stringify(blank).length);
    equal(reader.processQrcode({ qrcodeData: padding + qrcodeData }), JSON.stringify({ ...blank, baseUrl: padding }));
});

test("the QR-code methods log each failure and return its code", () => {
    const missing = "generate_qrcode: base_url、mac、deviceUsage、lon、lat、gpsRange、useLocation、gpsRange、useLocation有缺失";
    const cases = {
        generate: [
            [undefined, -1, "generate_qrcode: 参数缺失"],
            ...Object.keys(OPTIONS).map((key) => [{ ...OPTIONS, [key]: null }, -2, missing]),
            [{ ...OPTIONS, lat: Symbol() }, -3, "generate_qrcode: base_url、mac、device_usage、lon、lat字符串转换失败"],
            [OPTIONS, 5, "tavrine_generate_qrcode调用失败"],
        ],
        process: [
            [null, -1, "process_qrcode: 参数缺失"],
            [{}, -2, "process_qrcode: qrcode_data缺失"],
            [{ get qrcodeData() { throw new Error(); } }, -2, "process_qrcode: qrcode_data缺失"],
            [{ qrcodeData: Symbol() }, -3, "process_qrcode: qrcode_data字符串转换失败"],
            [{ qrcodeData: "|||||0|0" }, 5, "tavrine_process_qrcode调用失败"],
            [{ qrcodeData: "a stranger's code" }, 1, "tavrine_process_qrcode调用失败"],
        ],
    };
    for (const [verb, failures] of Object.entries(cases)) {
        platform.failCall(`tavrine_${verb}_qrcode`);
        for (const [options, code, line] of failures) {
            equal(resultAndLog(() => reader[`${verb}Qrcode`](options)), [code, `${verb}_qrcode error: ${line}`]);
        }
    }
});

test("the hardware table takes long transfers, and reports those that fail", () => {
    platform.failCall("kelv_nfc_cb_register"); // no polling, so that the chip is the test's alone
    equal(reader.init(), 0);
    const waiting = probe.readRegister(bytes(READ | FIFO_LENGTH, 0));
    equal(probe.writeRegister(bytes(FIFO, ...Array(200).fill(0xee))), 0);
    equal(probe.readRegister(bytes(READ | FIFO_LENGTH, ...Array(4000).fill(0))), waiting + 200);
    equal(probe.readRegister(bytes(READ | VERSION)), 0);

    const accessBoth = () => [probe.readRegister(bytes(READ | VERSION, 0)), probe.writeRegister(bytes(FIFO, 0))];
    platform.failCall("kelv_spi_exchange", 2);
    equal(accessBoth(), [-1, -1]);
    probe.deinit();
    equal(resultAndLog(accessBoth), [[-1, -1], "spi_exchange warn: spi not ready\n".repeat(2)]);

    const start = os.now();
    probe.interruptedDelay(30);
    assert(os.now() - start >= 30, "signals do not shorten a delay");
});

testWithReader("the NFC library gets its configuration", () => {
    const set = [...new Uint8Array(probe.config()).entries()].filter(([, byte]) => byte).map((entry) => entry.join("="));
    equal(set.join(" "), "4=1 8=1 12=200 16=1 17=1 19=8 152=255 153=255 272=1 273=1 276=1 280=1");
});

test("the reader stops and starts among arriving cards, and no event is torn", async () => {
    const before = openDescriptors();
    for (let round = 0, events = 0; round < 10; round++) {
        equal(reader.init(), 0);
        for (let n = 0; events < 3 * (round + 1); n = (n + 1) % 17) {
            const card = { id: "77".repeat(n + 1), id_len: n + 1, type: n, data: `card ${n}` };
            platform.presentCard(card);
            equal(reader.readCard(card), card.data);
            await os.sleepAsync(1);
            const event = JSON.parse(reader.getCardNum());
            if (!event) continue;
            equal([event.id, event.id_len], ["77".repeat(event.type + 1), event.type + 1]);
            events++;
        }
        probe.deinit();
    }
    equal(openDescriptors(), before);
});

test("a script may end while the reader is running", async () => {
    const script = startScript(`
        import * as platform from "platform.so";
        import { tavrineClass } from "cardqr.so";
        const reader = new tavrineClass();
        print(reader.init());
        do platform.presentCard({ id: "01" }); while (!reader.getCardNum());
        platform.presentCard({ id: "02" });`);
    equal(await script.finished(), { status: 0, output: "0\n" });
});
