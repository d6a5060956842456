import * as std from "std";
import * as platform from "platform.so";
import {
    assert, buildFolder, captureOutput, equal, hostCommand, matches, methodsOf, scratchPath, start, test, writeFile,
} from "../../harness.js";
import { Bus, ENFORCE_SECURE, buffer, filled, osdp, quietly, randomNumbers } from "./bus.js";

const ascii = (text) => buffer([...text].map((letter) => letter.charCodeAt(0)));

test("the class", () => {
    const methods = methodsOf(osdp).split(" ");
    equal([methods.length, methods.filter((method) => !method.endsWith("/0"))], [27, ["osdpCpSendCommand/2"]]);
    equal([osdp.msgReceive(), osdp.msgIsEmpty(), osdp.msgSize()], [null, true, 0]);
    equal([osdp.osdpGetVersion(), osdp.osdpGetSourceInfo()], ["3.0.8", "release (v3.0.8)"]);
});

test("a device prints its set-up, and a control panel learns its identity and capabilities", () => {
    const bus = new Bus({ address: 7 }, null);
    const setUp = (options) => captureOutput(() => { bus.device = osdp.osdpPdSetup(bus.deviceEnd, options); });
    equal(setUp({ baud_rate: "9600" }), `osdpPdSetup: name=, baud_rate=115200, address=101, flags=0
osdpPdSetup: id.version=1, id.model=153, id.vendor_code=31337, id.serial_number=16909060, id.firmware_version=168496141
osdpPdSetup: channel.id=0\n`);
    osdp.osdpPdTeardown(bus.device);

    const id = { version: 2, model: 3, vendor_code: 0xabcdef, serial_number: 0xfffffffe, firmware_version: 5 };
    const cap = [{ function_code: 4, compliance_level: 1, num_items: 3 }, { function_code: 5 }];
    equal(setUp({ name: "gate", baud_rate: 9600, address: 7, flags: ENFORCE_SECURE, id, cap, channel: { id: 9 } }),
          `osdpPdSetup: name=gate, baud_rate=9600, address=7, flags=65536
osdpPdSetup: id.version=2, id.model=3, id.vendor_code=11259375, id.serial_number=-2, id.firmware_version=5
osdpPdSetup: cap.function_code=4, cap.compliance_level=1, cap.num_items=3
osdpPdSetup: cap.function_code=5, cap.compliance_level=0, cap.num_items=0
osdpPdSetup: channel.id=9\n`);
    const added = { function_code: 2, compliance_level: 1, num_items: 8 };
    equal(captureOutput(() => assert(osdp.osdpPdSetCapabilities(bus.device, [added]))),
          "function_code: 2, compliance_level: 1, num_items: 8\n");
    equal(osdp.osdpPdSetCapabilities(bus.device, added), false);
    assert(quietly(() => osdp.osdpPdSetCapabilities(bus.device, new Array(2 ** 31 - 1))));

    equal([bus.panel, bus.device].map((end) => osdp.osdpGetStatusMask(end)), [0, 0]);
    bus.secured();
    equal(osdp.osdpGetStatusMask(bus.device), 1);
    equal([0, 1].map((pd) => osdp.osdpCpGetPdId(bus.panel, pd)), [id, null]);
    equal([4, 2, "4", 99].map((code) => osdp.osdpCpGetCapability(bus.panel, 0, code)), [cap[0], added, null, null]);
    equal([ENFORCE_SECURE, 1].map((flag) => osdp.osdpCpModifyFlag(bus.panel, 0, flag, 1)), [true, false]);
    bus.close();
});

test("commands arrive over the secure channel", () => {
    const bus = new Bus().secured();
    const led = (scope, numbers) => `OSDP_CMD_LED: ${["control_code", "on_count", "off_count", "on_color", "off_color", "timer_count"]
        .map((key, index) => `${scope}.${key}=${numbers[index]}`).join(", ")}\n`;
    for (const [command, text, printed = ""] of [
        [{ id: 1, output: { output_no: 1, control_code: "5", timer_count: 0x10203 } },
         `{"output_no":1,"control_code":5,"timer_count":515,"id":1}`],
        [{ id: 2, led: { reader: 3, temporary: { on_color: 2, timer_count: 300 }, permanent: { control_code: 1, off_color: 4 } } },
         `{"reader":3,"led_number":1,` +
         `"temporary":{"control_code":10,"on_count":10,"off_count":1,"on_color":2,"off_color":0,"timer_count":300},` +
         `"permanent":{"control_code":1,"on_count":0,"off_count":0,"on_color":0,"off_color":4,"timer_count":0},"id":2}`,
         `OSDP_CMD_LED: reader=3, led_number=1\n${led("temporary", [10, 10, 1, 2, 0, 300])}${led("permanent", [1, 0, 0, 0, 4, 0])}`],
        [{ id: 3 }, `{"reader":0,"control_code":1,"on_count":10,"off_count":10,"rep_count":1,"id":3}`],
        [{ id: "3", buzzer: { reader: 1, control_code: 2, on_count: 5, off_count: null, rep_count: 3 } },
         `{"reader":1,"control_code":2,"on_count":5,"off_count":10,"rep_count":3,"id":3}`],
        [{ id: 4, text: { reader: 1, control_code: 2, temp_time: 3, offset_row: 4, offset_col: 5, length: 32, data: "x".repeat(40) } },
         `{"reader":1,"control_code":2,"temp_time":3,"offset_row":4,"offset_col":5,"length":32,"data":"${"x".repeat(32)}","id":4}`,
         `OSDP_CMD_TEXT: reader=1, control_code=2, temp_time=3, offset_row=4, offset_col=5, length=32, data:${"x".repeat(32)}\n`],
        [{ id: 7, mfg: { vendor_code: 0x0a0b0c, command: 9, length: 4, data: "a\"\0b" } },
         `{"vendor_code":658188,"command":9,"length":4,"data":"a\\"","id":7,"data_hex":"61220062"}`,
         `OSDP_CMD_MFG: vendor_code=658188, command=9, length=4, data=a"\n`],
        [{ id: 6, comset: { address: 5, baud_rate: 9600 } }, `{"address":5,"baud_rate":9600,"id":6}`,
         "OSDP_CMD_COMSET: address=5, baud_rate=9600\n"],
        [{ id: 9, status: { type: 2, nr_entries: 2, mask: -1 } }, `{"type":2,"nr_entries":0,"mask":0,"id":9}`,
         "OSDP_CMD_STATUS: type=2, nr_entries=2, mask=-1\n"],
        [{ id: 5, keyset: { type: 1, length: 16, data: "JKLMNOPQRSTUVWXY" } },
         `{"type":1,"length":32,"data":"4a4b4c4d4e4f50515253545556575859","id":5}`],
    ]) {
        equal([bus.command(command), bus.printed], [text, printed]);
    }
    equal(bus.events, [`{"type":2,"nr_entries":2,"mask":0,"pd":0,"type":4}`]);

    osdp.osdpCpTeardown(bus.panel);
    bus.panel = osdp.osdpCpSetup(bus.panelEnd, { address: 5, scbk: ascii("JKLMNOPQRSTUVWXY and more") });
    bus.secured().close();
});

test("events arrive over the secure channel, and their secrets are not printed", () => {
    const bus = new Bus().secured();
    for (const [event, text, printed = ""] of [
        [{ type: 1, cardread: { reader_no: 1, format: 2, direction: 1, length: 2, data: ascii("AB") } },
         `{"reader_no":1,"format":2,"direction":1,"length":2,"data":"AB","pd":0,"type":1}`,
         "OSDP_EVENT_CARDREAD: data hex: ** **   data bit:****************\n" +
         "OSDP_EVENT_CARDREAD: reader_no: 1, format: 2, direction: 1, length: 2\n"],
        [{ type: 1, cardread: { format: 1, length: 9, direction: "1", data: "AB" } },
         `{"reader_no":0,"format":1,"direction":0,"length":9,"data":"","pd":0,"type":1,"data_hex":"0000"}`,
         "OSDP_EVENT_CARDREAD: data hex:   data bit:\nOSDP_EVENT_CARDREAD: reader_no: 0, format: 1, direction: 0, length: 9\n"],
        [{ type: 1 }, `{"reader_no":0,"format":0,"direction":0,"length":0,"data":"","pd":0,"type":1}`,
         "OSDP_EVENT_CARDREAD: reader_no: 0, format: 0, direction: 0, length: 0\n"],
        [{ type: 2, keypress: { length: 2, data: "123" } }, `{"reader_no":0,"length":2,"data":"12","pd":0,"type":2}`,
         "OSDP_EVENT_KEYPRESS: reader_no: 0, length: 2, data: ***\n"],
        [{ type: 3, mfgrep: { vendor_code: 77, command: 8, length: 128, data: "m".repeat(200) } },
         `{"vendor_code":77,"command":8,"length":128,"data":"${"m".repeat(63)}","pd":0,"type":3,"data_hex":"${"6d".repeat(128)}"}`,
         `OSDP_EVENT_MFGREP: vendor_code: 77, command: 8, length: 128, data: ${"m".repeat(128)}\n`],
        [{ type: 4, status: { type: 1, nr_entries: 2, mask: 2 } }, `{"type":1,"nr_entries":2,"mask":2,"pd":0,"type":4}`],
    ]) {
        equal([bus.event(event), bus.printed], [text, printed]);
    }
    bus.close();
});

test("data_hex comes exactly when the text cannot carry a card's bytes", () => {
    const bus = new Bus().secured();
    for (const [hex, data, needsHex] of [
        ["41225c0a", "A\"\\\n", false],
        ["c3a9e997a8f09f9491", "é门🔑", false],
        ["41004243", "A", true],
        ["41ff42e9", "A\ufffdB\ufffd", true],
        ["c080", "\ufffd\ufffd", true],
        ["eda080", "\ufffd\ufffd\ufffd", true],
        ["f4908080", "\ufffd\ufffd\ufffd\ufffd", true],
        ["41".repeat(64), "A".repeat(63), true],
    ]) {
        const bytes = hex.match(/../g).map((digits) => parseInt(digits, 16));
        const card = JSON.parse(bus.event({ type: 1, cardread: { format: 1, length: bytes.length * 8 - 6, data: buffer(bytes) } }));
        equal([card.data, card.data_hex], [data, needsHex ? hex : undefined]);
    }
    bus.close();
});

test("what LibOSDP could not bear is refused, and what it queued can be flushed", () => {
    const bus = new Bus({ flags: 0xffff }, { flags: 0xffff }).secured();
    const send = (command) => quietly(() => osdp.osdpCpSendCommand(bus.panel, command));
    const notify = (event) => quietly(() => osdp.osdpPdNotifyEvent(bus.device, event));
    for (const command of [undefined, {}, { id: 10 }, { id: 4, text: { length: 33 } }, { id: 4, text: { length: 257 } },
                           { id: 5, keyset: { type: 1, length: 33 } }, { id: 7, mfg: { length: 65 } }, { id: 8 }]) {
        equal(send(command), -1, JSON.stringify(command));
    }
    for (const event of [{ type: 1, cardread: { length: 513 } }, { type: 1, cardread: { format: 2, length: 65 } },
                         { type: 1, cardread: { length: -1 } }, { type: 2, keypress: { length: 65 } },
                         { type: 3, mfgrep: { length: 129 } }, { type: 4, status: { nr_entries: 33 } }]) {
        equal(notify(event), -1, JSON.stringify(event));
    }
    equal([send({ id: 3 }), send({ id: 3 }), notify({ type: 2 })], [0, 0, 0]);
    equal([osdp.osdpCpFlushCommands(bus.panel, 1), osdp.osdpCpFlushCommands(bus.panel, 0), osdp.osdpPdFlushEvents(bus.device)], [-1, 2, 1]);

    // LibOSDP queues these, and then drops them.
    equal([send({ id: 9 }), notify({ type: 99 }), notify({ type: 1, cardread: { format: 99 } })], [0, 0, 0]);
    matches(bus.event({ type: 2 }), /"type":2/);
    equal(bus.commands, []);
    bus.close();
});

test("only the right key reaches a secure channel", () => {
    const [one, other] = [1, 2].map((byte) => ({ scbk: buffer(filled(16, byte)) }));
    for (const [panel, device, secure] of [[one, one, true], [one, other, false], [{}, one, false], [one, {}, false],
                                           [{}, { scbk: buffer([1]) }, false], [{}, {}, true]]) {
        const bus = new Bus(panel, device);
        bus.until(() => bus.online);
        equal([bus.panel, bus.device].map((end) => osdp.osdpGetScStatusMask(end)), [+secure, +secure]);
        bus.close();
    }
    for (const length of [0, 15]) {
        equal(captureOutput(() => equal(osdp.osdpCpSetup(0, { scbk: new ArrayBuffer(length) }), null)), "cp init failed!\n");
    }
});

test("the link recovers after line noise and a failing channel", () => {
    const bus = new Bus({ flags: ENFORCE_SECURE }, { flags: ENFORCE_SECURE }).secured();
    const random = randomNumbers(1);
    const noise = (end) => platform.channelSend(end, buffer(filled(700).map(() => (random(8) ? random(256) : 0x53))));
    for (const disturb of [() => [bus.panelEnd, bus.deviceEnd].forEach(noise), () => platform.failCall("kelv_channel_send")]) {
        // Right after a command has gone out, when the control panel listens.
        const sent = platform.callCount("kelv_channel_send");
        while (platform.callCount("kelv_channel_send") === sent) osdp.osdpCpRefresh(bus.panel);
        disturb();
        bus.until(() => !bus.online).secured();
        matches(bus.event({ type: 2, keypress: { length: 1, data: "7" } }), /"data":"7"/);
    }
    bus.close();
});

test("a command that the JSON builder fails on is neither delivered in part nor acknowledged", () => {
    for (const call of ["CreateObject", "CreateNumber", "CreateString", "PrintUnformatted"]) {
        const bus = new Bus().secured();
        platform.failCall(`zwJSON_${call}`);
        quietly(() => osdp.osdpCpSendCommand(bus.panel, { id: 4 }));
        equal(bus.until(() => !bus.online).commands, [], call);
        bus.close();
    }
});

test("a callback may throw, refresh, and tear its own context down", () => {
    const bus = new Bus().secured();
    const results = [];
    const listener = (handle, refresh, teardown) => ({
        onMessage() {
            results.push(this === osdp, osdp[refresh](handle), osdp[teardown](handle), osdp[refresh](handle));
            std.gc();
            throw "thrown";
        },
    });
    osdp.osdpPdSetCommandCallback(bus.device, listener(bus.device, "osdpPdRefresh", "osdpPdTeardown"));
    osdp.osdpCpSetEventCallback(bus.panel, listener(bus.panel, "osdpCpRefresh", "osdpCpTeardown"));
    assert(osdp.osdpCpSetEventCallback(bus.panel, { onMessage: "keeps the function" }));
    quietly(() => osdp.osdpCpSendCommand(bus.panel, { id: 9, status: { type: 2 } }));
    equal(captureOutput(() => bus.until(() => results.length >= 8)), ["PD", "CP"]
        .map((role) => `Exception: thrown\ncallback_emit_this func: *${role}Callback excute error\n`).join(""));
    equal(results, [true, true, true, false, true, true, true, false]);
    bus.close();
});

test("a handle that is stale, or of the other role, gives the method's failure value", () => {
    const stale = new Bus();
    stale.close();
    const bus = new Bus().secured();
    for (const [method, failure, ...rest] of [
        ["CpRefresh", false], ["CpSendCommand", -1, { id: 3 }], ["CpSetEventCallback", false], ["CpTeardown", false],
        ["CpFlushCommands", -1], ["CpGetPdId", null], ["CpGetCapability", null, 0, 4], ["CpModifyFlag", false],
        ["PdRefresh", false], ["PdSetCommandCallback", false], ["PdTeardown", false], ["PdFlushEvents", -1],
        ["PdNotifyEvent", -1, { type: 4 }], ["PdSetCapabilities", false, []],
        ["GetStatusMask", null], ["GetScStatusMask", null], ["FileRegisterOps", -1], ["GetFileTxStatus", null],
    ]) {
        const otherRole = { Cp: bus.device, Pd: bus.panel }[method.slice(0, 2)];
        for (const handle of [stale.panel, stale.device, otherRole, Symbol()]) {
            equal(osdp[`osdp${method}`](handle, ...rest), failure, method);
        }
    }
    equal(osdp.osdpCpSendCommand(bus.panel, { get id() { return osdp.osdpCpTeardown(bus.panel) && 3; } }), -1);
    bus.close();
});

test("in QuickJS's own qjs, where LibOSDP logs until it is told not to", async () => {
    const script = writeFile(scratchPath(".mjs"), `
        import { osdpClass } from "${buildFolder}/lib/kelv/osdp.so";
        const osdp = new osdpClass();
        osdp.osdpCpSetEventCallback(osdp.osdpCpSetup(0), { onMessage() {} });
        print(osdp.osdpSetLogCallback(), osdp.osdpCpSetup(0));`);
    const { status, output } = await start([...hostCommand.slice(0, -1), `${buildFolder}/bin/qjs`, script]).finished();
    matches(output, /^.*CP Setup complete.*\n+true 2\n$/);
    equal(status, 0);
});
