import * as os from "os";
import * as std from "std";
import * as platform from "platform.so";
import { assert, equal, hostCommand, matches, scratchPath, start, startScript, test, writeFile } from "../harness.js";

test("the exit status and message tell how a script ended", async () => {
    const sleep = `import * as os from "os"; await os.sleepAsync(1);`;
    for (const [source, status, message] of [
        [`print(scriptArgs.slice(1))`, 0, /one.*two/],
        [`${sleep} Promise.reject(1).catch(() => print("handled"))`, 0, /^handled\n$/],
        [`function door() { throw new Error("jammed"); } door()`, 1, /uncaught Error: jammed\n\s+at door/],
        [`${sleep} throw new Error("later")`, 1, /uncaught Error: later/],
        [`${sleep} os.setTimeout(() => { throw "in a timer"; }, 0)`, 1, /uncaught in a timer/],
        [`Promise.reject(new Error("ignored"))`, 1, /unhandled promise rejection.*ignored/],
        [`await new Promise(() => {})`, 1, /awaits something that can no longer happen/],
        [`let let`, 1, /SyntaxError/],
        [`import "absent.so"`, 1, /could not load module 'absent.so'.*No such file/],
    ]) {
        const result = await startScript(source, { args: ["one", "two"] }).finished();
        matches(result.output, message, source);
        equal(result.status, status, source);
    }
});

test("the command line", async () => {
    for (const [args, status, message] of [
        [["--help"], 0, /^usage: kelv-host/],
        [[], 2, /^usage: kelv-host/],
        [["absent.js"], 1, /cannot read absent.js/],
    ]) {
        const result = await start([...hostCommand, ...args]).finished();
        matches(result.output, message);
        equal(result.status, status);
    }
});

test("the device's paths lead into --root", async () => {
    const root = scratchPath();
    const script = writeFile(scratchPath(".js"), `
        import * as os from "os";
        import * as std from "std";
        os.mkdir("/app/data/log");
        std.open("/app/data/log/new", "w").puts("kept");
        os.rename("/app/data/log/new", "/app/data/log/old");`);
    equal(await start([...hostCommand, "--root", root, script]).finished(), { status: 0, output: "" });
    equal(std.loadFile(`${root}/app/data/log/old`), "kept");
    equal(os.stat(`${root}/dev/fb0`)[0].size, 800 * 1280 * 4);
    equal(os.stat(`${root}/dev/input/event1`)[0].mode & os.S_IFMT, os.S_IFIFO);
});

test("a temporary root goes with its process", async () => {
    const source = `import * as platform from "platform.so"; print(platform.root())`;
    const root = (await startScript(source, { env: { KELV_ROOT: "" } }).finished()).output.trim();
    assert(root.startsWith("/") && root !== platform.root());
    equal(os.stat(root)[0], null);
});
