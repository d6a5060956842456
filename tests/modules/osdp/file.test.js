import * as os from "os";
import * as platform from "platform.so";
import { assert, captureOutput, equal, matches, readBytes, scratchPath, startScript, test, writeFile } from "../../harness.js";
import { Bus, CMD, ENFORCE_SECURE, REPLY, buffer, filled, littleEndian, osdp, quietly, randomNumbers, stepUntil } from "./bus.js";

const [SENT, RECEIVED] = ["/app/DEBUG.zip", "/app/DEBUG1.zip"];
const sendFile = (panel, id = 1, flags = 0) => osdp.osdpCpSendCommand(panel, { id: 8, file_tx: { id, flags } });
const block = (size, offset, bytes, { id = 1, length = bytes.length } = {}) =>
    [CMD.FILE, id, ...littleEndian(size, 4), ...littleEndian(offset, 4), ...littleEndian(length, 2), ...bytes];
const [PROCEED, PROCESSED, FINISHING, MALFORMED] =
    [0, 1, 3, -3].map((status) => [REPLY.FTSTAT, 1, 0, 0, ...littleEndian(status, 2), 0, 0]);
const REFUSED = [REPLY.NAK, 2];

test("256 KiB reach another process intact twice in a row, the second time through line noise", async () => {
    const { channel, path } = platform.openChannelPty();
    const root = scratchPath();
    const device = startScript(`
        import * as platform from "platform.so";
        import { osdpClass } from "osdp.so";
        const osdp = new osdpClass();
        const device = osdp.osdpPdSetup(platform.openChannel("${path}"), { flags: ${ENFORCE_SECURE} });
        osdp.osdpFileRegisterOps(device, 0, false);
        osdp.osdpPdSetCommandCallback(device, { onMessage: print });
        for (const deadline = Date.now() + 200_000; Date.now() < deadline; ) osdp.osdpPdRefresh(device);`,
        { env: { KELV_ROOT: root } });
    const panel = osdp.osdpCpSetup(channel, { flags: ENFORCE_SECURE });
    const until = (condition) => stepUntil(() => osdp.osdpCpRefresh(panel), condition);
    try {
        equal([osdp.osdpGetFileTxStatus(panel, 0), osdp.osdpFileRegisterOps(panel, 0, true)], [null, 0]);
        const [size, random] = [256 * 1024, randomNumbers(4)];
        for (const noisy of [false, true]) {
            const content = new Uint8Array(size).map(() => random(256));
            writeFile(SENT, content);
            until(() => osdp.osdpGetStatusMask(panel) && osdp.osdpGetScStatusMask(panel));
            equal(captureOutput(() => equal(sendFile(panel), 0)), `OSDP_CMD_FILE_TX: id=1, flags=0\nfile size: ${size}\n`);
            until(() => osdp.osdpGetFileTxStatus(panel, 0).offset > size / 2);
            if (noisy) platform.channelSend(channel, buffer(filled(40, 0x53)));
            until(() => osdp.osdpGetFileTxStatus(panel, 0).offset === size);
            const received = readBytes(root + RECEIVED);
            assert(received.length === size && received.every((byte, index) => byte === content[index]));
        }
        matches(device.output(), /\{"id":1,"flags":0,"id":8\}/);
    } finally {
        osdp.osdpCpTeardown(panel);
        device.kill(os.SIGTERM);
    }
    equal((await device.finished()).status, -os.SIGTERM);
});

test("a device writes repeated blocks once, and refuses those that do not belong", () => {
    writeFile(RECEIVED, "an older and longer file");
    const bus = new Bus(null);
    osdp.osdpFileRegisterOps(bus.device, 0, 0);
    for (const [name, command, reply] of [
        ["no beginning", block(6, 2, [3, 4]), REFUSED],
        ["an abandoned transfer", block(99, 0, filled(9)), PROCEED],
        ["first", block(6, 0, [1, 2]), PROCEED],
        ["a gap", block(6, 4, [5, 6]), REFUSED],
        ["longer than its frame", block(60_000, 0, [0], { length: 50_000 }), REFUSED],
        ["beyond the end", block(6, 2, filled(5)), REFUSED],
        ["a negative offset", block(6, -1, [0, 0]), REFUSED],
        ["another size", block(7, 2, [0, 0]), REFUSED],
        ["second", block(6, 2, [3, 4]), PROCEED],
        ["second again", block(6, 2, [3, 4]), PROCEED],
        ["last", block(6, 4, [5, 6]), PROCESSED],
        ["last again", block(6, 4, [5, 6]), PROCESSED],
    ]) {
        equal(bus.tellDevice(command), reply, name);
    }
    equal(osdp.osdpGetFileTxStatus(bus.device, 0), { size: 6, offset: 6 });
    equal([readBytes(RECEIVED), os.stat(RECEIVED)[0].mode & 0o777], [[1, 2, 3, 4, 5, 6], 0o600]);

    const refusal = (command) => captureOutput(() => equal(bus.tellDevice(command), REFUSED));
    equal(refusal(block(1, 0, [1], { id: 2 })), "receiver_open: fd:2 send_fd:0\n");
    os.remove(RECEIVED);
    os.mkdir(RECEIVED);
    equal(refusal(block(1, 0, [1])), "    -- receiver_open: source re-open failed\n");
    os.remove(RECEIVED);
    equal(bus.tellDevice(block(2, 0, [1])), PROCEED);
    bus.close();

    const next = new Bus(null);
    osdp.osdpFileRegisterOps(next.device, 0, 0);
    equal(next.tellDevice(block(1, 0, [1])), PROCESSED, "the teardown closed the file");
    next.close();
});

test("one file is open at a time, and however a transfer ends, the next can start", () => {
    const sender = () => {
        const bus = new Bus({}, null).introduce();
        osdp.osdpFileRegisterOps(bus.panel, 0, 1);
        return bus;
    };
    const next = sender();
    const start = (bus) => quietly(() => sendFile(bus.panel));
    writeFile(SENT, "");
    equal(start(next), -1);

    for (const [name, end] of Object.entries({
        teardown: (bus) => bus.close(),
        refusal: (bus) => bus.answerPanel(REFUSED),
        cancel(bus) {
            quietly(() => sendFile(bus.panel, 1, 1 << 31));
            equal(bus.answerPanel([REPLY.ACK]), [CMD.ABORT]);
        },
        "registering anew, with a block about to go"(bus) {
            osdp.osdpCpRefresh(bus.panel);
            osdp.osdpFileRegisterOps(bus.panel, 0, 1);
            equal(bus.answerPanel([REPLY.ACK]), [CMD.ABORT]);
        },
        "a file that shrank"(bus) {
            writeFile(SENT, "");
            equal(bus.answerPanel([REPLY.ACK]), [CMD.ABORT]);
        },
        "a file that grew, to a device that takes its time"(bus) {
            writeFile(SENT, "ABCDEF");
            equal(bus.answerPanel(FINISHING), block(3, 0, [65, 66, 67]));
            equal(bus.answerPanel([...PROCESSED, 0]), block(3, 3, []));
            equal(bus.answerPanel([REPLY.ACK]), [CMD.POLL]);
        },
    })) {
        const bus = sender();
        writeFile(SENT, "ABC");
        equal(start(bus), 0, name);
        matches(captureOutput(() => equal(sendFile(next.panel), -1)), /\nsender_open: fd:1 send_fd:[1-9]\d*\n$/);
        end(bus);
        writeFile(SENT, "ABC");
        equal(start(next), 0, name);
        next.answerPanel(PROCESSED);
        bus.close();
    }
    next.close();
});

test("a file that the device turns down is not reported as sent, and the polling goes on", () => {
    for (const [size, replies] of [[3, [MALFORMED]], [1000, [MALFORMED]], [3, [FINISHING, REFUSED]]]) {
        const bus = new Bus({}, null).introduce();
        osdp.osdpFileRegisterOps(bus.panel, 0, 1);
        writeFile(SENT, "A".repeat(size));
        quietly(() => sendFile(bus.panel));
        replies.forEach((reply) => bus.answerPanel(reply));
        equal(osdp.osdpGetFileTxStatus(bus.panel, 0), null);
        if (!bus.online) bus.introduce();
        equal(bus.answerPanel([REPLY.ACK]), [CMD.POLL]);
        bus.close();
    }
});
