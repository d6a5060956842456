// usage: kelv-host story.js [PICTURE]
// Sends people to the terminal's door, checks what it makes of each, and saves a picture of its screen.
import * as platform from "platform.so";
import { visit } from "./visit.js";
import { ADA, GRACE, run, STRANGER } from "./world.js";

const STORY = [
    [STRANGER, "code", "shows a QR code"],
    [STRANGER, "keypad", "tries the keypad outside"],
    [ADA, "keypad", "types her PIN on the keypad outside"],
    [STRANGER, "pin", "guesses a PIN"],
    [ADA, "card", "presents her card"],
    [STRANGER, "face", "looks into the camera"],
    [GRACE, "code", "shows her QR code"],
    [STRANGER, "card", "presents a card"],
    [GRACE, "pin", "types her PIN"],
    [ADA, "face", "looks into the camera"],
];

let isOver = false;
const running = run(() => isOver);

for (const [visitor, kind, deed] of STORY) {
    await visit(visitor, kind);
    print(`==> ${visitor.name} ${deed}: ${visitor === STRANGER ? "refused" : "the door opens"}`);
}
const picture = scriptArgs[1] ?? "/app/data/terminal.png";
if (!platform.saveScreen(picture)) throw new Error(`could not write ${picture}`);
isOver = true;
await running;
print(`==> The screen is saved in ${picture}`);
