import * as std from "std";
import * as module from "glue-probe.so";
import { assert, captureOutput, equal, matches, test, throws } from "../../harness.js";

const probe = new module.probeClass(1, 2);

test("a module exports one constructor, which is not linked to its prototype", () => {
    equal(Object.keys(module), ["probeClass"]);
    equal([module.probeClass.name, module.probeClass.length, module.probeClass.prototype], ["probeClass", 1, undefined]);
    equal(Object.getOwnPropertyNames(Object.getPrototypeOf(probe)).slice(-4),
          ["writeLines", "msgReceive", "msgIsEmpty", "msgSize"]);
    throws(() => module.probeClass(), /TypeError/);
});

test("a queue is named by its constant, and hands out the oldest text first", () => {
    const longest = "x".repeat(1023);
    equal([probe.push("a"), probe.push("twin", true), probe.push(longest), probe.push(`${longest}x`)], [0, 0, 0, -1]);
    equal([probe.msgSize(), probe.msgIsEmpty()], [2, false]);
    equal([probe.msgReceive(), probe.msgReceive(), probe.msgReceive()], ["a", longest, null]);
    assert(probe.msgIsEmpty());
});

test("a callback survives collection, may replace itself, and never runs on another thread", () => {
    const calls = [];
    probe.listen({
        onMessage(text) {
            probe.listen({ onMessage: (next) => calls.push(next) });
            std.gc();
            calls.push(this === probe, text);
        },
    });
    std.gc();
    probe.emit("first");
    probe.emitFromThread();
    probe.emit("second");
    equal(calls, [true, "first", "second"]);
});

test("what a callback throws is printed, and the next call is delivered", () => {
    const tail = "callback_emit_this func: \\*Probe excute error\n$";
    for (const [exception, lines] of [
        ["plain", "Exception: plain\n"],
        [new RangeError("far"), "Exception: RangeError: far\nStack: [^]*\nName: RangeError\n"],
        [{ toString: null, valueOf: null, message: "m", stack: Symbol() },
         "Exception: <failed to get exception string>\nMessage: m\nStack: <failed to get stack string>\n"],
    ]) {
        probe.listen({ onMessage() { throw exception; } });
        matches(captureOutput(() => probe.emit("")), new RegExp(`^${lines}${tail}`));
    }
});

test("endless recursion through a callback ends in an exception, not a crash", () => {
    probe.listen({ onMessage: () => probe.emit("") });
    matches(captureOutput(() => probe.emit("")), /excute error/);
});

test("the log line", () => {
    const lines = captureOutput(() => probe.writeLines()).split("\n");
    const [, seconds] = lines[0].match(/^\[([ \d]{12}\.\d{3})\]: \d+\|writeLines\(\)\|\x1b\[0;31merror\x1b\[0m: code 7$/);
    assert(Math.abs(seconds * 1000 - Date.now()) < 60_000);
    matches(lines[1], /\|\x1b\[1;33mwarn\x1b\[0m: w$/);
    matches(lines[2], /\|\x1b\[0;32minfo\x1b\[0m: i$/);
});
