// What every script test uses. A file declares its cases with test(); they run in order once it has loaded.
// `kelv-host FILE WORD` runs only the cases whose name has WORD in it.
import * as os from "os";
import * as std from "std";
import * as platform from "platform.so";

const cases = [];

export function test(name, body) {
    if (cases.push({ name, body }) === 1) os.setTimeout(runCases, 0);
}

async function runCases() {
    // Also keeps the event loop alive, so that a case stuck on a promise cannot pass by ending the process.
    const watchdog = os.setTimeout(() => fail("the cases did not finish"), 280_000);
    const chosen = cases.filter(({ name }) => name.includes(scriptArgs[1] ?? ""));
    let failures = 0;
    for (const { name, body } of chosen) {
        try {
            await body();
            print(`ok    ${name}`);
        } catch (error) {
            failures++;
            print(`FAIL  ${name}\n${error}\n${error?.stack ?? ""}`);
        }
    }
    os.clearTimeout(watchdog);
    if (failures || !chosen.length) std.exit(1);
}

function fail(message, note) {
    throw new Error(note === undefined ? message : `${note}: ${message}`);
}

// A text that differs whenever the values do, in type and key order too.
function show(value) {
    if (typeof value === "string") return JSON.stringify(value);
    if (typeof value === "bigint") return `${value}n`;
    if (typeof value !== "object" || value === null) return String(value);
    if (value instanceof ArrayBuffer) return `ArrayBuffer[${new Uint8Array(value)}]`;
    if (Array.isArray(value) || ArrayBuffer.isView(value)) return `[${Array.from(value, show).join(", ")}]`;
    return `{${Object.entries(value).map(([key, item]) => `${key}: ${show(item)}`).join(", ")}}`;
}

export function assert(condition, note) {
    if (!condition) fail("the condition does not hold", note);
}

export function equal(actual, expected, note) {
    if (show(actual) !== show(expected)) fail(`expected ${show(expected)}, got ${show(actual)}`, note);
}

export function matches(text, pattern, note) {
    if (!pattern.test(text)) fail(`expected ${pattern}, got ${show(text)}`, note);
}

// `pattern` is matched against "Name: message".
export function throws(action, pattern, note) {
    try {
        action();
    } catch (error) {
        return matches(String(error), pattern, note);
    }
    fail(`expected an exception like ${pattern}`, note);
}

// Polls until `condition` gives something truthy, and returns that.
export async function until(condition, note = String(condition), timeout = 60_000) {
    for (const deadline = os.now() + timeout; os.now() < deadline; await os.sleepAsync(1)) {
        const result = condition();
        if (result) return result;
    }
    fail("timed out", note);
}

let scratchFiles = 0;

// A fresh path that goes away with the simulated device.
export function scratchPath(suffix = "") {
    return `${platform.root()}/scratch-${scratchFiles++}${suffix}`;
}

export function writeFile(path, content) {
    const file = std.open(path, "wb");
    if (typeof content === "string") file.puts(content);
    else file.write(content.buffer ?? content, content.byteOffset ?? 0, content.byteLength);
    file.close();
    return path;
}

// Null if there is no such file.
export function readBytes(path) {
    const file = std.open(path, "rb");
    if (!file) return null;
    const bytes = new Uint8Array(os.stat(path)[0].size);
    file.read(bytes.buffer, 0, bytes.length);
    file.close();
    return bytes;
}

function openOutput() {
    const path = scratchPath();
    return { path, fd: os.open(path, os.O_WRONLY | os.O_CREAT | os.O_APPEND) };
}

// What the process writes to standard output and error while `action` runs; a promise if `action` is async.
export function captureOutput(action) {
    const output = openOutput();
    std.out.flush();
    const saved = [1, 2].map((fd) => os.dup(fd));
    [1, 2].forEach((fd) => os.dup2(output.fd, fd));
    const restore = () => {
        std.out.flush();
        saved.forEach((copy, index) => os.dup2(copy, index + 1));
        [output.fd, ...saved].forEach((fd) => os.close(fd));
    };
    const text = () => std.loadFile(output.path);
    let result;
    try {
        result = action();
    } finally {
        if (!(result instanceof Promise)) restore();
    }
    return result instanceof Promise ? result.finally(restore).then(text) : text();
}

export const buildFolder = std.getenv("KELV_BUILD_DIR");
// The host's command line, with the emulator in front where one is needed.
export const hostCommand = std.getenv("KELV_HOST_COMMAND")?.split("|") ?? [os.readlink("/proc/self/exe")[0]];

// Starts a program, with a simulated device of its own unless `env` names one.
export function start(command, { env, cwd } = {}) {
    const { path, fd } = openOutput();
    const environment = { ...std.getenviron(), KELV_ROOT: scratchPath(), ...env };
    const pid = os.exec(command, { block: false, stdout: fd, stderr: fd, env: environment, cwd });
    os.close(fd);
    const output = () => std.loadFile(path);
    return {
        output,
        kill: (signal) => os.kill(pid, signal),
        // `status` is the exit status, or minus the signal that ended it.
        async finished() {
            const [, raw] = await until(() => {
                const result = os.waitpid(pid, os.WNOHANG);
                return result[0] === pid && result;
            }, `the end of ${command.join(" ")}`, 250_000);
            return { status: raw & 0x7f ? -(raw & 0x7f) : raw >> 8, output: output() };
        },
    };
}

// Starts another host on the script text `source`.
export function startScript(source, { args = [], ...options } = {}) {
    return start([...hostCommand, writeFile(scratchPath(".js"), source), ...args], options);
}

// The methods of an object's class in their order, with their declared lengths: "open/1 close/0".
export function methodsOf(object) {
    const names = Object.getOwnPropertyNames(Object.getPrototypeOf(object));
    return names.map((name) => `${name}/${object[name].length}`).join(" ");
}
