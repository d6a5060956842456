// One visit to the door, with a check of all that the terminal should make of it. A failure ends the process.
import * as os from "os";
import * as std from "std";
import * as platform from "platform.so";
import { COLORS } from "./look.js";
import { actions, heard, STRANGER, terminal, walkAway } from "./world.js";

const PATIENCE_MS = 60_000;

async function expect(what, condition) {
    for (const deadline = os.now() + PATIENCE_MS; !condition(); await os.sleepAsync(10)) {
        if (os.now() < deadline) continue;
        print(`FAILED: expected ${what}`);
        std.exit(1);
    }
}

export async function visit(visitor, kind) {
    const name = visitor === STRANGER ? null : visitor.name;
    const isThisVisit = (event) => event?.kind === kind && event.name === name;
    heard.announcement = heard.beeps = null;
    const deed = actions[kind](visitor);
    await expect("an announcement", () => isThisVisit(heard.announcement));
    await expect("an event in the database", () => isThisVisit(terminal.store.latestEvents(1)[0]));
    await expect("the verdict on the screen", () => platform.pixel(60, 110) === (name ? COLORS.open : COLORS.refused));
    if (kind === "keypad") await expect("the keypad to beep", () => heard.beeps === (name ? 1 : 3));
    await deed;
    walkAway();
}
