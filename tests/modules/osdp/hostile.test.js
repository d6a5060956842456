// Frames that LibOSDP itself would never send.
import { assert, equal, matches, test } from "../../harness.js";
import { Bus, CMD, ENFORCE_SECURE, REPLY, filled, littleEndian, osdp, quietly, randomNumbers, stepUntil, takeFrame } from "./bus.js";

const card = (bytes) => [REPLY.RAW, 0, 1, ...littleEndian(bytes * 8, 2), ...filled(bytes)];
const keys = (count) => [REPLY.KEYPAD, 0, count, ...filled(count)];
const openDoor = [CMD.OUT, 0, 1, 0, 0];

// Has the control panel send something at once, in place of its next poll.
const prompt = (bus) => osdp.osdpCpSendCommand(bus.panel, { id: 3 });

// Takes the control panel's next command off the line, to send the device something else in its turn.
function nextSequence(bus) {
    let command;
    stepUntil(() => osdp.osdpCpRefresh(bus.panel), () => (command = takeFrame(bus.deviceEnd)));
    return command.sequence;
}

// Mostly short, as real payloads are, and sometimes longer than any buffer.
function randomPayload(random, code) {
    const length = [random(3), random(20), random(300)][random(3)];
    return [code, ...filled(length).map(() => [0, 1, length - 2, random(256)][random(4)])];
}

const randomBlock = (random) => (random(4) ? undefined : [random(2) ? random(4) : random(256), 0x11 + random(8), random(2)]);

test("a control panel takes a reply that fills its field, and none that is longer", () => {
    for (const [reply, events] of [[card(64), 1], [card(65), 0], [card(200), 0], [keys(64), 1], [keys(65), 0], [keys(200), 0]]) {
        const bus = new Bus({}, null).introduce();
        bus.answerPanel(reply);
        equal(bus.events.length, events, `${reply.length} bytes`);
        bus.close();
    }
});

test("a raw card that calls itself ASCII shows nothing of the stack", () => {
    const bus = new Bus({}, null).introduce();
    bus.answerPanel([REPLY.RAW, 0, 2, 64, 0, ...filled(8)]);
    equal(JSON.parse(bus.events[0]).data_hex, "41".repeat(8) + "00".repeat(56));
    bus.close();
});

test("a frame of the greatest length is read, with its mark too", () => {
    const bus = new Bus(null);
    equal(bus.tellDevice([0x63, ...filled(248)]), [REPLY.NAK, 3]);
    equal(bus.tellDevice([0x63, ...filled(249)]), undefined);
    bus.close();
});

test("a peer's small receive buffer ends neither the process nor the link", () => {
    const device = new Bus(null);
    equal(device.tellDevice([CMD.RXSIZE, 70, 0]), [REPLY.ACK]);
    quietly(() => osdp.osdpPdNotifyEvent(device.device, { type: 3, mfgrep: { length: 128 } }));
    equal(device.tellDevice([CMD.POLL], { sequence: 1 }), undefined);
    device.tellDevice([CMD.RXSIZE, 1, 0]);
    equal(device.tellDevice([CMD.POLL]), [REPLY.ACK]);
    device.close();

    for (const size of [70, 1]) {
        const panel = new Bus({}, null).introduce([10, size, 0]);
        quietly(() => osdp.osdpCpSendCommand(panel.panel, { id: 7, mfg: { length: 64 } }));
        panel.until(() => !panel.online).introduce().close();
    }
});

test("nobody speaks in a secure channel without its key", () => {
    for (const block of [undefined, [3, 0x11, 1], [3, 0x14, 1], [2, 0x15]]) {
        const toDevice = new Bus().secured();
        prompt(toDevice);
        toDevice.tellDevice(openDoor, { sequence: nextSequence(toDevice), block });
        equal(toDevice.commands, [], `${block}`);
        toDevice.close();

        const toPanel = new Bus().secured();
        toPanel.answerPanel(card(4), { block });
        equal(toPanel.events, [], `${block}`);
        toPanel.close();
    }
});

test("a card or a new address that came before the handshake does not count after it", () => {
    for (const reply of [card(4), [REPLY.COM, 7, ...littleEndian(9600, 4)]]) {
        const bus = new Bus({ flags: ENFORCE_SECURE });
        bus.answerPanel(reply);
        equal(bus.secured().events, []);
        bus.close();
    }
});

test("a device's challenge is fresh, and must come before the answer", () => {
    const bus = new Bus(null);
    const challenge = () => bus.tellDevice([CMD.CHLNG, ...filled(8)], { block: [3, 0x11, 1] });
    // AES of a zero block under a zero key: the right answer while no session keys have been made.
    const answer = "66e94bd4ef8a2c3b884cfa59ca342b2e".match(/../g).map((digits) => parseInt(digits, 16));
    const opens = () => {
        bus.tellDevice([CMD.SCRYPT, ...answer], { block: [3, 0x13, 1] });
        return osdp.osdpGetScStatusMask(bus.device);
    };
    equal(opens(), 0);
    bus.tellDevice([CMD.RXSIZE, 1, 0]);
    equal(bus.tellDevice([CMD.CHLNG, ...filled(8, 0)], { sequence: 1, block: [3, 0x11, 1] }), undefined);
    equal(opens(), 0, "after a challenge that there was no room to answer");
    const [first, second] = [challenge(), challenge()];
    assert(first[0] === REPLY.CCRYPT && `${first}` !== `${second}`);
    bus.close();
});

test("a secure frame too short for its own block and MAC", () => {
    for (const length of [6, 7, 8, 9, 10, 11, 12, 13]) {
        const bus = new Bus().secured();
        prompt(bus);
        bus.tellDevice([], { sequence: nextSequence(bus), block: [2, 0x17, ...filled(4)].slice(0, Math.max(length - 7, 0)) });
        equal(bus.commands, []);
        bus.close();
    }
});

test("every command code with random data leaves a device alive", () => {
    const random = randomNumbers(2);
    const bare = new Bus(null, null);  // no callback, no file operations
    bare.device = quietly(() => osdp.osdpPdSetup(bare.deviceEnd));
    for (const bus of [bare, new Bus(null, { flags: ENFORCE_SECURE }), new Bus(null)]) {
        if (bus !== bare) osdp.osdpFileRegisterOps(bus.device, 0, 0);
        quietly(() => {
            for (let code = 0x5f; code < 0xa9; code++) {
                bus.tellDevice([code]);
                for (let round = 0; round < 12; round++) bus.tellDevice(randomPayload(random, code), { block: randomBlock(random) });
            }
        });
        bus.panel = osdp.osdpCpSetup(bus.panelEnd);
        bus.secured().commands.forEach((text) => JSON.parse(text));
        bus.close();
    }
});

test("every reply code with random data leaves a control panel alive", () => {
    const random = randomNumbers(3);
    const codes = [0, ...filled(0x15).map((_, index) => 0x40 + index), 0x76, 0x78, 0x79, 0x7a, 0x90, 0xb1, 0xff];
    let events = "";
    for (let round = 0; round < 20 * codes.length; round++) {
        const bus = new Bus({}, null).introduce([1, 1, 32, 2, 1, random(3)]);
        if (round & 1) osdp.osdpFileRegisterOps(bus.panel, 0, 1);
        prompt(bus);
        bus.answerPanel(randomPayload(random, codes[round % codes.length]), { block: randomBlock(random) });
        events += bus.events.map((text) => JSON.parse(text).type);
        bus.close();
    }
    matches(events, /3.*4|4.*3/, "some replies must get as far as the script");
});
