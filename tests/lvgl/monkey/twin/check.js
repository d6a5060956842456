// usage: kelv-host check.js [--shrink | --survives] DIR SEED [LENGTH]
//        kelv-host check.js [--shrink | --survives] DIR PROGRAM.json
//
// One run of the twin fuzzer: makes the program of the seed (program.js), or reads one, carries it out through
// the UI module (script.js) and through LVGL alone (twin-direct), and compares the two logs, leaving its
// files in DIR. The last line printed says what came of it, and the exit status follows:
//   agreed               0
//   C unsound: REPORT    77: the LVGL side met a sanitizer report, a crash or a hang, or went on with what
//                        crashes or hangs later, so a difference in that op or after proves nothing (the ops
//                        before it must still agree, and the module's side must still run through)
//   differed: CLASS      1, after the first difference and the program up to it
//   script failed: ...   1
// --shrink cuts a program that differs, or fails, down to what keeps the same verdict, and shows that one.
// --survives takes a program that LVGL does not survive, which a sanitizer may not see, and exits with 0 for
// any verdict but "script failed".
// KELV_BUILD_DIR names the build; KELV_HOST_COMMAND, if set, the host (its words joined by "|"), whose emulator,
// if it has one, runs LVGL's side too.
import * as os from "os";
import * as std from "std";
import { format, generate } from "./program.js";

const [here, dir, source, length] = scriptArgs;
const folder = here.replace(/[^/]*$/, "") || "./";
const build = std.getenv("KELV_BUILD_DIR") ?? "build/asan";
const host = std.getenv("KELV_HOST_COMMAND")?.split("|") ?? [`${build}/bin/kelv-host`];
const emulator = host.slice(0, -1); // what runs the host runs LVGL's side too
const TIMEOUT = "30"; // a program takes well under a second, but LVGL can loop for ever in freed memory

function runTo(output, command) {
    const fd = os.open(output, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644);
    const status = os.exec(["timeout", "--signal=ABRT", TIMEOUT, ...command], { stdout: fd, stderr: fd });
    os.close(fd);
    return status;
}

const lines = (path) => (std.loadFile(path) ?? "").split("\n").filter(Boolean);
const head = (line) => line.split(" | ")[0];
const indent = (line) => line.length - line.trimStart().length;

// The first words of a log line, without the ids and numbers in it.
function kindOf(line) {
    if (line === undefined) return "nothing";
    const words = head(line).trim().split(" ");
    const kept = words[0] === "call" ? words.slice(0, 2) : words[0] === "do" ? [words[0], words[1]] : [words[0]];
    return kept.join(" ") + (line.includes("(gone)") ? " (gone)" : "");
}

// What the line at `index` happened in: the innermost listener, timer or animation, or the op.
function contextOf(log, index) {
    const depth = indent(log[index] ?? "");
    for (let at = index - 1; at >= 0; at--) {
        const line = log[at];
        const [word, code] = line.trim().split(" ");
        if (word === "op") return `op ${JSON.parse(line.slice(line.indexOf(":") + 1))[0]}`;
        if (indent(line) >= depth) continue;
        if (word === "call") return `${code} listener`;
        if (word === "timer" || word === "anim") return word;
    }
    return "start";
}

const objectsOf = (line) => new Map((line.split(" | ")[1] ?? "").split(" ").map((item) => item.split("=")));
const FIELDS = ["position", "size", "scroll", "child count"];
// The field that tells most, where several differ.
const RANK = ["alive", "child count", "size", "position", "scroll"];

function stateDifference(direct, script) {
    const [ours, theirs] = [objectsOf(direct), objectsOf(script)];
    const fields = new Set();
    const shown = [];
    for (const name of new Set([...ours.keys(), ...theirs.keys()])) {
        const [a, b] = [ours.get(name), theirs.get(name)];
        if (a === b) continue;
        shown.push(`${name}: C ${a ?? "unmade"}, script ${b ?? "unmade"}`);
        if (!a || !b || a === "-" || b === "-") fields.add("alive");
        else a.split("/").forEach((part, index) => part !== b.split("/")[index] && fields.add(FIELDS[index]));
    }
    return { what: RANK.find((field) => fields.has(field)), shown };
}

function compare(program, direct, script) {
    let index = 0;
    while (index < direct.length && index < script.length && direct[index] === script[index]) index++;
    if (index === direct.length && index === script.length) return null;
    const [ours, theirs] = [direct[index], script[index]];
    const sameHead = ours !== undefined && theirs !== undefined && head(ours) === head(theirs);
    const { what, shown } = sameHead ? stateDifference(ours, theirs) : { what: "", shown: [] };
    const log = index < direct.length ? direct : script;
    const where = contextOf(log, index);
    const verdict = sameHead ? `${where}: ${what} differs` : `${where}: C ${kindOf(ours)}, script ${kindOf(theirs)}`;

    let opStart = Math.min(index, log.length - 1);
    while (opStart > 0 && !log[opStart].startsWith("op ")) opStart--;
    const opIndex = Number(log[opStart]?.match(/^op (\d+)/)?.[1] ?? 0);
    const report = [
        `seed ${program.seed}: first difference in op ${opIndex}`,
        "objects:",
        ...program.objects.map((object, id) => `  o${id} ${JSON.stringify(object)}`),
        "ops up to it:",
        ...program.ops.slice(0, opIndex + 1).map((op, at) => `  ${at} ${JSON.stringify(op)}`),
        "the log of that op, on both sides:",
        ...log.slice(opStart, index).map((line) => `  ${head(line)}`),
        `C:      ${ours === undefined ? "(nothing)" : head(ours)}`,
        `script: ${theirs === undefined ? "(nothing)" : head(theirs)}`,
        ...shown.map((line) => `  ${line}`),
    ];
    return { verdict, report };
}

// The sanitizer's or the crash's own summary.
function reportOf(output) {
    for (const pattern of [/SUMMARY: .*/, /runtime error: .*/, /ERROR: .*/, /^[A-Z]\w*Error: .*/m]) {
        const found = output.match(pattern);
        if (found) return found[0];
    }
    return "no report";
}

// Runs both sides; gives the exit status, and what to print, whose last line is the verdict.
function judge(program, base) {
    const path = `${base}.json`;
    std.open(path, "w").puts(format(program));
    // LVGL's side leaves out the steps that the module refused.
    const refused = `${base}.refused`;
    const scriptStatus = runTo(`${base}.script.out`, [
        ...host, `${folder}script.js`, path, `${base}.script.log`, refused,
    ]);
    const directStatus = runTo(`${base}.direct.out`, [
        "env", `ASAN_OPTIONS=${std.getenv("ASAN_OPTIONS") ?? ""}:detect_leaks=0`,
        ...emulator, `${build}/bin/twin-direct`, path, `${base}.direct.log`, refused,
    ]);
    const scriptOutput = std.loadFile(`${base}.script.out`) ?? "";

    // The module must survive what LVGL does not.
    if (scriptStatus !== 0 || /^\w*Error|^kelv-host: /m.test(scriptOutput)) {
        const report = scriptStatus === 124 ? "timed out" : reportOf(scriptOutput);
        return { status: 1, lines: [...scriptOutput.split("\n").slice(0, 30), `script failed: ${report}`] };
    }
    let [direct, script] = [lines(`${base}.direct.log`), lines(`${base}.script.log`)];
    if (directStatus !== 0) {
        // The ops that LVGL finished before the one that went wrong were sound, and must agree all the same.
        const cut = direct.findLastIndex((line) => line.startsWith("op "));
        [direct, script] = [direct.slice(0, Math.max(cut, 0)), script.slice(0, Math.max(cut, 0))];
        const difference = compare(program, direct, script);
        if (difference) return { status: 1, lines: [...difference.report, `differed: ${difference.verdict}`] };
        const report = directStatus === 124 ? "timed out"
            : directStatus < 0 ? `killed by signal ${-directStatus}` : reportOf(std.loadFile(`${base}.direct.out`) ?? "");
        return { status: 77, lines: [`C unsound: ${report}`] };
    }
    const difference = compare(program, direct, script);
    if (!difference) return { status: 0, lines: ["agreed"] };
    return { status: 1, lines: [...difference.report, `differed: ${difference.verdict}`] };
}

const verdictOf = (result) => result.lines.at(-1);

// The lists in a program that can lose an item, as paths into it: the actions of each listener, timer and
// animation first, then each object's listeners, then the ops, so that no removal moves a later path.
function listsOf(program) {
    const paths = [];
    program.objects.forEach((object, id) => {
        object.listeners?.forEach((_, at) => paths.push(["objects", id, "listeners", at, "then"]));
    });
    program.ops.forEach(([verb], at) => verb === "timer" || verb === "anim" ? paths.push(["ops", at, verb === "timer" ? 3 : 2]) : 0);
    program.objects.forEach((object, id) => object.listeners && paths.push(["objects", id, "listeners"]));
    return [...paths, ["ops"]];
}

const at = (program, path) => path.reduce((inner, key) => inner[key], program);

// Takes out what the difference does without: items of lists, and the looks of objects, one at a time.
function shrink(program, base, verdict) {
    const keeps = (candidate) => verdictOf(judge(candidate, base)) === verdict;
    for (let again = true; again;) {
        again = false;
        for (const path of listsOf(program)) {
            for (let index = at(program, path).length - 1; index >= 0; index--) {
                const candidate = JSON.parse(JSON.stringify(program));
                at(candidate, path).splice(index, 1);
                if (path.at(-1) === "listeners" && !at(candidate, path).length) delete at(candidate, path.slice(0, -1)).listeners;
                if (keeps(candidate)) [program, again] = [candidate, true];
            }
        }
        for (const [id, object] of program.objects.entries()) {
            for (const key of ["flex", "bubble", "size", "pos"].filter((name) => name in object)) {
                const candidate = JSON.parse(JSON.stringify(program));
                delete candidate.objects[id][key];
                if (keeps(candidate)) [program, again] = [candidate, true];
            }
        }
    }
    return program;
}

function main() {
    const option = ["--shrink", "--survives"].includes(dir) ? dir : undefined;
    const shrinking = option === "--shrink";
    const [folderArg, sourceArg, lengthArg] = option ? scriptArgs.slice(2) : [dir, source, length];
    const fromSeed = /^\d+$/.test(sourceArg);
    const program = fromSeed ? generate(sourceArg, lengthArg ? Number(lengthArg) : undefined) : JSON.parse(std.loadFile(sourceArg));
    // A kept program's logs are named by its file: two may share a seed.
    const base = `${folderArg}/${fromSeed ? program.seed : sourceArg.replace(/^.*\//, "").replace(/\.json$/, "")}`;
    let result = judge(program, base);
    if (shrinking && /^(differed|script failed)/.test(verdictOf(result))) {
        const small = shrink(program, `${base}.shrunk`, verdictOf(result));
        result = judge(small, `${base}.shrunk`);
        result.lines.unshift(`shrunk from ${program.ops.length} ops to ${small.ops.length}, in ${base}.shrunk.json`);
    }
    print(result.lines.join("\n"));
    if (option === "--survives") return verdictOf(result).startsWith("script failed") ? 1 : 0;
    return result.status;
}

std.exit(main());
