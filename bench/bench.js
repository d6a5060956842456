// Figures for the table of scripts/bench. bench.h is the same for C++.
import * as os from "os";
import * as std from "std";

function milliseconds(work) {
    const start = os.now();
    work();
    return os.now() - start;
}

// The time of `subject` over that of `reference`. They take turns and the best of each counts, so that a busy
// machine slows both alike. `tidy` runs after each, untimed.
export function ratio(subject, reference, { rounds = 25, tidy = () => {} } = {}) {
    const best = [Infinity, Infinity];
    for (let round = 0; round < rounds; round++) {
        [subject, reference].forEach((work, index) => {
            best[index] = Math.min(best[index], milliseconds(work));
            tidy();
        });
    }
    return best[0] / best[1];
}

export function atMost(name, value, goal) {
    print(`figure\t${name}\t${value}\t<=\t${goal}`);
}

// A number from /proc/self/status.
export function processStatus(key) {
    const file = std.open("/proc/self/status", "r");
    const status = file.readAsString();
    file.close();
    return Number(status.match(new RegExp(`^${key}:\\s*(\\d+)`, "m"))[1]);
}

export const residentMiB = () => processStatus("VmRSS") / 1024;
