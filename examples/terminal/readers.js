// The four ways to identify oneself besides the screen. Each reader calls report(kind, value) from its poll().
import * as os from "os";
import * as platform from "platform.so";
import { barcodeClass } from "barcode.so";
import { tavrineClass } from "cardqr.so";
import { faceClass } from "face.so";
import { osdpClass } from "osdp.so";

export function cardReader(report) {
    const reader = new tavrineClass();
    if (reader.init() !== 0) throw new Error("no card reader");
    return {
        poll() {
            const event = reader.getCardNum();
            if (event) report("card", JSON.parse(event).id);
        },
    };
}

export function codeScanner(report) {
    const scanner = new barcodeClass();
    scanner.setCallback((data) => report("code", String.fromCharCode(...new Uint8Array(data))));
    scanner.init();
    return { poll: () => scanner.loop(), close: () => scanner.deinit() };
}

export function faceCamera(report) {
    const face = new faceClass();
    const cameras = [platform.openCamera("colour"), platform.openCamera("infrared")];
    if (!face.init({ picPath: "/app/data/snapshots" }, ...cameras)) throw new Error("no face driver");
    return {
        enrol: (userId, photo) => face.registerFaceByPicFile(userId, photo) === 0,
        poll() {
            while (!face.msgIsEmpty()) {
                for (const { result, userId, fileName } of JSON.parse(face.msgReceive()).faces) {
                    if (result !== undefined) report("face", result ? userId : "");
                    if (fileName) os.remove(fileName); // this terminal keeps no pictures
                }
            }
        },
        close: () => face.deinit(),
    };
}

// A keypad outside the door, on an OSDP line that is always encrypted. It beeps once for yes, thrice for no.
export function outdoorKeypad(report, { channel, key }) {
    const [ENFORCE_SECURE, KEYPRESS, BUZZER] = [0x10000, 2, 3];
    const osdp = new osdpClass();
    osdp.osdpSetLogCallback();
    const panel = osdp.osdpCpSetup(channel, { flags: ENFORCE_SECURE, scbk: key });
    if (panel === null) throw new Error("no OSDP line");
    osdp.osdpCpSetEventCallback(panel, {
        onMessage(text) {
            const { type, data } = JSON.parse(text);
            if (type !== KEYPRESS) return;
            const beeps = report("keypad", data) ? 1 : 3;
            const buzzer = { reader: 0, control_code: 2, on_count: 1, off_count: 1, rep_count: beeps };
            osdp.osdpCpSendCommand(panel, { id: BUZZER, buzzer });
        },
    });
    return { poll: () => osdp.osdpCpRefresh(panel), close: () => osdp.osdpCpTeardown(panel) };
}
