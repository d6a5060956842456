// For the tests of both card modules.
import * as os from "os";
import { captureOutput } from "../../harness.js";

export const openDescriptors = () => os.readdir("/proc/self/fd")[0].length;

// What `action` returns and what it prints, with each log line's prefix cut down to "function level: ".
export function resultAndLog(action) {
    let result;
    const output = captureOutput(() => (result = action()));
    return [result, output.replace(/\[ *\d+\.\d{3}\]: \d+\|(\w+)\(\)\|\x1b\[[\d;]+m(\w+)\x1b\[0m/g, "$1 $2")];
}
