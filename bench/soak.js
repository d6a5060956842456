// usage: kelv-host soak.js SECONDS [sanitized]
// The example terminal under a stream of visitors. After a warm-up it must take no more from the system.
import * as os from "os";
import * as std from "std";
import { visit } from "../examples/terminal/visit.js";
import { actions, ADA, GRACE, run, STRANGER } from "../examples/terminal/world.js";
import { atMost, processStatus, residentMiB } from "./bench.js";

const [, seconds, sanitized] = scriptArgs;
const kinds = Object.keys(actions);
let visits = 0;

async function receiveVisitors(duration) {
    for (const end = os.now() + duration * 1000; os.now() < end; visits++) {
        await visit([ADA, GRACE, STRANGER][visits % 3], kinds[visits % kinds.length]);
    }
    std.gc();
    return { memory: residentMiB(), descriptors: os.readdir("/proc/self/fd")[0].length, threads: processStatus("Threads") };
}

let isOver = false;
const running = run(() => isOver);
const warm = await receiveVisitors(seconds * 0.2);
const end = await receiveVisitors(seconds * 0.8);
isOver = true;
await running;

// The sanitizer holds freed memory back, and looks for leaks itself when the process ends.
if (!sanitized) atMost(`soak: MiB gained in ${visits} visits`, end.memory - warm.memory, 1);
atMost(`soak: descriptors gained in ${visits} visits`, end.descriptors - warm.descriptors, 0);
atMost(`soak: threads gained in ${visits} visits`, end.threads - warm.threads, 0);
