// What surrounds the terminal on the simulated device: people, the keypad outside, and a listener on the network.
import * as os from "os";
import * as platform from "platform.so";
import { osdpClass } from "osdp.so";
import { udpClass } from "udp.so";
import { bare, COLORS, fill, label, lv, ui } from "./look.js";
import { placeOfKey } from "./screen.js";
import { Terminal } from "./terminal.js";

function person(name, pin, card) {
    const [photo, codePicture, code] = [`/app/data/${name}.jpg`, `/app/data/${name}-code.jpg`, `ticket-${card}`];
    platform.writePhoto(photo, name);
    platform.writeQrCode(codePicture, code);
    return { name, pin, card, code, photo, codePicture };
}

export const ADA = person("Ada", "1815", "04a13f22");
export const GRACE = person("Grace", "1906", "04b7c051");
export const STRANGER = person("Stranger", "0000", "deadbeef");

const [terminalEnd, keypadEnd] = platform.openChannelPair();
const key = Uint8Array.from({ length: 16 }, () => Math.random() * 256).buffer;
const group = { group_ip: "239.255.0.7", group_port: 20000 + (os.getpid() % 10000) };

export const terminal = new Terminal({ line: { channel: terminalEnd, key }, group });
[ADA, GRACE].forEach((user) => terminal.enrol(user));

// The latest of what the terminal has told others.
export const heard = { announcement: null, beeps: null };

const osdp = new osdpClass();
const keypad = osdp.osdpPdSetup(keypadEnd, {
    flags: 0x10000,
    scbk: key,
    cap: [{ function_code: 5, compliance_level: 1, num_items: 1 }], // a buzzer
});
osdp.osdpPdSetCommandCallback(keypad, { onMessage: (text) => (heard.beeps = JSON.parse(text).rep_count) });

const udp = new udpClass();
const network = udp.udpCreate(group);
udp.udpRegisterConfigCb(network, { onMessage: (text) => (heard.announcement = JSON.parse(text)) });

let isRunning = true;

async function until(condition) {
    while (isRunning && !condition()) await os.sleepAsync(5);
}

// The panel is polled, so the finger waits until the UI has seen it. Lifting it moves it by a pixel.
async function tap([x, y]) {
    for (const pressed of [true, false]) {
        const row = Math.trunc(y) + pressed;
        platform.touch(x, row, pressed);
        await until(() => ui.NativeIndev.lvIndevGetPointZw().x === row); // the panel lies on its side
    }
}

async function typeOnScreen({ pin }) {
    for (const digit of [...pin, "ok"]) await tap(placeOfKey(digit));
}

async function typeOutside({ pin }) {
    await until(() => osdp.osdpGetScStatusMask(keypad));
    osdp.osdpPdNotifyEvent(keypad, { type: 2, keypress: { length: pin.length, data: pin } });
}

// What a person can do, by the kind of credential.
export const actions = {
    card: ({ card }) => platform.presentCard({ id: card }),
    code: ({ codePicture }) => platform.showPicture("barcode", codePicture),
    face: ({ photo }) => platform.showPicture("face", photo),
    keypad: typeOutside,
    pin: typeOnScreen,
};

export function walkAway() {
    platform.removeCard();
    for (const camera of ["barcode", "face"]) platform.showPicture(camera, null);
}

// A strip of buttons below the terminal's screen, with which whoever sits at the window sends people to the door.
const strip = ui.NativeDisp.lvLayerTop();
label(strip, `SIMULATOR      Send someone to the door, or type Ada's PIN, ${ADA.pin}`, 14, ["TOP_LEFT", 36, 698], COLORS.dim);
export const buttons = [ADA, STRANGER].flatMap((visitor, side) =>
    Object.entries({ card: "card", code: "code", face: "face", keypad: "keypad" }).map(([kind, caption], index) => {
        const button = bare(ui.NativeButton, strip, [32 + side * 618 + index * 152, 726, 142, 50]);
        fill(button, COLORS.card, 12);
        fill(button, COLORS.accent, 12, lv.LV_STATE_PRESSED);
        label(button, `${visitor.name}: ${caption}`, 14, ["CENTER"]);
        button.lvObjOnClick(() => (walkAway(), actions[kind](visitor)));
        return button;
    }),
);

// Runs the terminal and its surroundings until `isOver` says so, or SIGINT.
export async function run(isOver = () => false) {
    while (terminal.step() && !isOver()) {
        osdp.osdpPdRefresh(keypad);
        await os.sleepAsync(3);
    }
    isRunning = false;
    osdp.osdpPdTeardown(keypad);
    udp.udpDestory(network);
    terminal.close();
}
