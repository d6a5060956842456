// A door terminal: it decides on each credential, shows and records the verdict, and announces it on the network.
import { udpClass } from "udp.so";
import { ui } from "./look.js";
import { cardReader, codeScanner, faceCamera, outdoorKeypad } from "./readers.js";
import { Screen, SHOWN_EVENTS } from "./screen.js";
import { Store } from "./store.js";

export class Terminal {
    #udp = new udpClass();

    // `line` is the OSDP line's channel and key, and `group` the UDP group's options.
    constructor({ line, group }) {
        const report = (kind, value) => this.#decide(kind, value);
        this.store = new Store("/app/data/terminal.db");
        this.screen = new Screen((pin) => report("pin", pin));
        this.screen.showEvents(this.store.latestEvents(SHOWN_EVENTS));
        this.faces = faceCamera(report);
        this.readers = [this.faces, cardReader(report), codeScanner(report), outdoorKeypad(report, line)];
        this.announcements = this.#udp.udpCreate(group);
    }

    enrol({ name, pin, card, code, photo }) {
        if (!this.faces.enrol(name, photo)) throw new Error(`no face in ${photo}`);
        const credentials = { pin, keypad: pin, card, code, face: name };
        for (const [kind, value] of Object.entries(credentials)) this.store.enrol(name, kind, value);
    }

    // Call every few milliseconds. False once the terminal has been told to stop.
    step() {
        for (const reader of this.readers) reader.poll();
        return ui.NativeTimer.lvTimerHandler() >= 0;
    }

    close() {
        for (const reader of this.readers) reader.close?.();
        this.#udp.udpDestory(this.announcements);
    }

    #decide(kind, value) {
        const event = { time: Date.now(), kind, name: this.store.ownerOf(kind, value) };
        this.store.record(event);
        this.screen.showVerdict(event);
        this.screen.showEvents(this.store.latestEvents(SHOWN_EVENTS));
        this.#udp.udpSend(this.announcements, JSON.stringify(event));
        return event.name !== null;
    }
}
