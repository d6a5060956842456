// What the OSDP tests share: both roles on a pty, and a hand-worked peer that can say anything.
import * as platform from "platform.so";
import { osdpClass } from "osdp.so";
import { assert, captureOutput } from "../../harness.js";

export const osdp = new osdpClass();
osdp.osdpLoggerInit("test", 7);

export const ENFORCE_SECURE = 0x10000;
export const CMD = { POLL: 0x60, ID: 0x61, CAP: 0x62, OUT: 0x68, CHLNG: 0x76, SCRYPT: 0x77, RXSIZE: 0x7b, FILE: 0x7c, MFG: 0x80, ABORT: 0xa2 };
export const REPLY = { ACK: 0x40, NAK: 0x41, ID: 0x45, CAP: 0x46, RAW: 0x50, KEYPAD: 0x53, COM: 0x54, CCRYPT: 0x76, FTSTAT: 0x7a, MFG: 0x90 };
// Two each of inputs, outputs, LEDs, buzzers and displays.
export const capabilities = [1, 2, 4, 5, 6].map((function_code) => ({ function_code, compliance_level: 1, num_items: 2 }));

export const filled = (length, byte = 0x41) => Array(length).fill(byte);
export const buffer = (bytes) => new Uint8Array(bytes).buffer;
export const littleEndian = (number, size) => Array.from({ length: size }, (_, index) => (number >> 8 * index) & 255);

export function quietly(action) {
    let result;
    captureOutput(() => { result = action(); });
    return result;
}

// The same numbers in every run.
export function randomNumbers(state) {
    return (below) => ((state = (Math.imul(state, 1664525) + 1013904223) >>> 0) >>> 8) % below;
}

export function stepUntil(step, condition) {
    for (const deadline = Date.now() + 60_000; !condition(); step()) assert(Date.now() < deadline, condition);
}

// A control panel and a device on the two ends of a pty; null in place of its options leaves one out.
export class Bus {
    events = [];
    commands = [];

    constructor(panelOptions = {}, deviceOptions = {}) {
        [this.panelEnd, this.deviceEnd] = platform.openChannelPair();
        if (panelOptions) {
            this.panel = osdp.osdpCpSetup(this.panelEnd, panelOptions);
            osdp.osdpCpSetEventCallback(this.panel, { onMessage: (text) => this.events.push(text) });
        }
        if (deviceOptions) {
            this.device = quietly(() => osdp.osdpPdSetup(this.deviceEnd, { cap: capabilities, ...deviceOptions }));
            osdp.osdpPdSetCommandCallback(this.device, { onMessage: (text) => this.commands.push(text) });
        }
    }

    get online() { return osdp.osdpGetStatusMask(this.panel) === 1; }
    get secure() { return this.online && [this.panel, this.device].every((end) => osdp.osdpGetScStatusMask(end) === 1); }

    until(condition) {
        stepUntil(() => [osdp.osdpCpRefresh(this.panel), osdp.osdpPdRefresh(this.device)], condition);
        return this;
    }

    secured() { return this.until(() => this.secure); }

    // The text that the other end's script gets.
    command(command) { return this.#carry(this.commands, () => osdp.osdpCpSendCommand(this.panel, command)); }
    event(event) { return this.#carry(this.events, () => osdp.osdpPdNotifyEvent(this.device, event)); }

    #carry(texts, send) {
        this.printed = captureOutput(() => assert(send() === 0, "refused"));
        this.until(() => texts.length);
        return texts.shift();
    }

    // Plays the control panel: sends the device a frame, and returns its reply's payload, if any.
    tellDevice(payload, options) {
        platform.channelSend(this.panelEnd, frame(payload, options));
        osdp.osdpPdRefresh(this.device);
        return takeFrame(this.panelEnd)?.payload;
    }

    // Plays the device: answers the control panel's next command, and returns that command's payload.
    answerPanel(payload, options) {
        let command;
        stepUntil(() => osdp.osdpCpRefresh(this.panel), () => (command = takeFrame(this.deviceEnd)));
        platform.channelSend(this.deviceEnd, frame(payload, { address: 0x80 | 101, sequence: command.sequence, ...options }));
        osdp.osdpCpRefresh(this.panel);
        return command.payload;
    }

    // Plays a device without a secure channel until the control panel is online.
    introduce(capabilityBytes = []) {
        this.answerPanel([REPLY.ID, ...filled(12)]);
        this.answerPanel([REPLY.CAP, ...capabilityBytes]);
        assert(this.online);
        return this;
    }

    close() {
        osdp.osdpCpTeardown(this.panel);
        osdp.osdpPdTeardown(this.device);
        [this.panelEnd, this.deviceEnd].forEach((end) => platform.closeChannel(end));
    }
}

function crc(bytes) {
    let sum = 0x1d0f;
    for (const byte of bytes) {
        sum ^= byte << 8;
        for (let bit = 0; bit < 8; bit++) sum = (sum << 1 ^ (sum & 0x8000 ? 0x1021 : 0)) & 0xffff;
    }
    return sum;
}

// `block` is the security block. Sequence 0 is always in turn for a device, and ends its secure channel.
export function frame(payload, { address = 101, sequence = 0, block } = {}) {
    const body = [sequence | 4 | (block ? 8 : 0), ...(block ?? []), ...payload];
    const bytes = [0x53, address, ...littleEndian(body.length + 6, 2), ...body];
    return buffer([0xff, ...bytes, ...littleEndian(crc(bytes), 2)]);
}

export function takeFrame(end) {
    const received = [...new Uint8Array(platform.channelReceive(end))];
    if (!received.length) return null;
    const [control, ...rest] = received.slice(received.indexOf(0x53) + 4, -2);
    return { sequence: control & 3, payload: control & 8 ? rest.slice(rest[0]) : rest };
}
