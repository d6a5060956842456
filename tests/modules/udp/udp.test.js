import * as os from "os";
import * as std from "std";
import * as platform from "platform.so";
import { udpClass } from "udp.so";
import {
    assert, buildFolder, captureOutput, equal, hostCommand, methodsOf, scratchPath, start, startScript, test,
    until, writeFile,
} from "../../harness.js";

const udp = new udpClass();

// Groups of this process's own, so that test runs on one machine do not hear each other.
const pid = os.getpid();
let groups = 0;
const newGroup = () => ({ group_ip: `239.${groups++}.${(pid >> 8) & 255}.${pid & 255}`, group_port: 20000 + (pid >> 16) });

function join(group, onMessage) {
    const channel = udp.udpCreate(group);
    assert(udp.udpRegisterConfigCb(channel, { onMessage }));
    return channel;
}

// The start of another process's script, with `channel` open in the group.
const peerIn = (group, module = "udp.so") => `
    import { udpClass } from "${module}";
    const udp = new udpClass();
    const channel = udp.udpCreate(${JSON.stringify(group)});`;

// Waits as a script with a loop of its own does.
function spinUntil(condition) {
    for (const deadline = Date.now() + 60_000; !condition(); udp.msgIsEmpty()) assert(Date.now() < deadline, condition);
}

test("the class", () => {
    equal(methodsOf(udp), "udpCreate/1 udpDestory/1 udpSocketReopen/1 udpSend/2 udpRegisterConfigCb/2 udpSetConfig/2 " +
                          "msgReceive/0 msgIsEmpty/0 msgSize/0");
    equal([udp.msgReceive(), udp.msgIsEmpty(), udp.msgSize()], [null, true, 0]);
});

test("settings carry over from call to call, except from a refused one", () => {
    const channel = udp.udpCreate({});
    equal(platform.udpConfig(), { group_ip: "", group_port: 10000, ttl: 1 });
    equal(udp.udpSend(channel, "to no group"), false);

    assert(udp.udpSetConfig(channel, { group_ip: "239.255.255.201", group_port: "20000", ttl: 300 }));
    equal(platform.udpConfig(), { group_ip: "239.255.255.201", group_port: 20000, ttl: 44 });
    assert(udp.udpSetConfig(channel, { group_ip: "239.1.1.1", group_port: null, ttl: undefined }));

    for (const group_ip of ["239.255.255.2011", Symbol()]) {
        equal([udp.udpCreate({ group_ip, ttl: 7 }), udp.udpSetConfig(channel, { group_ip, ttl: 7 })], [null, false]);
    }
    equal(udp.udpSetConfig(channel + 1, { ttl: 7 }), false);
    const second = udp.udpCreate();
    equal(platform.udpConfig(), { group_ip: "239.1.1.1", group_port: 20000, ttl: 44 });
    assert(udp.udpDestory(channel) && udp.udpDestory(second));
});

test("a failing library call, or a handle that is not open, gives the method's failure value", () => {
    const channel = udp.udpCreate(newGroup());
    const methods = { udpSocketReopen: "socket_reopen", udpSend: "send", udpRegisterConfigCb: "register_config_cb",
                      udpSetConfig: "set_config" };
    for (const [method, call] of Object.entries(methods)) {
        platform.failCall(`kelv_m_channel_udp_${call}`);
        equal([udp[method](channel, {}), udp[method](channel, {})], [false, true], method);
    }
    platform.failCall("kelv_m_channel_udp_create");
    equal(udp.udpCreate({}), null);

    equal(udp.udpSend(channel, { toString: () => udp.udpDestory(channel) }), false);
    const next = udp.udpCreate({});
    for (const method of [...Object.keys(methods), "udpDestory"]) equal(udp[method](channel, {}), false, method);
    assert(udp.udpDestory(next));
});

test("a script with its own loop is served, in the group that the channel is in now", () => {
    const received = [];
    const [first, second] = [newGroup(), newGroup()];
    const channel = join(first, function (text) { received.push(this === udp && text); });
    const texts = ["", "门 open", "x".repeat(60_000), 7];
    for (const text of texts) assert(udp.udpSend(channel, text));
    spinUntil(() => received.length === texts.length);
    equal(received.splice(0), texts.map(String));

    const stayer = udp.udpCreate(first);
    assert(udp.udpSetConfig(channel, second) && udp.udpSocketReopen(channel));
    udp.udpSend(stayer, "heard once");
    spinUntil(() => received.length);
    udp.udpSend(channel, "moved");
    spinUntil(() => received.includes("moved"));
    udp.udpDestory(channel);
    udp.udpDestory(stayer);
    equal(received, ["heard once", "moved"]);
});

test("the function may throw, send, replace itself and destroy its channel, and is never re-entered", async () => {
    const steps = [];
    const before = platform.udpDatagramCount();
    const channel = join(newGroup(), (text) => {
        if (text === "throw") throw "thrown";
        udp.udpRegisterConfigCb(channel, { onMessage: (next) => steps.push(next, udp.udpDestory(channel)) });
        udp.udpSend(channel, "last");
        spinUntil(() => platform.udpDatagramCount() === before + 3);
        udp.msgSize();
        std.gc();
        steps.push(text);
    });
    const output = await captureOutput(async () => {
        udp.udpSend(channel, "throw");
        udp.udpSend(channel, "first");
        await until(() => steps.length === 3);
    });
    equal(steps, ["first", "last", true]);
    equal(output, "Exception: thrown\ncallback_emit_this func: *UDPCallback excute error\n");
});

test("an overflow keeps the oldest datagrams and says how many were dropped", () => {
    const received = [];
    const sent = 100;
    const before = platform.udpDatagramCount();
    const channel = join(newGroup(), (text) => {
        if (received.push(text.trim()) > 1) return;
        for (let number = 1; number <= sent; number++) {
            udp.udpSend(channel, String(number).padEnd(30_000));
            spinUntil(() => platform.udpDatagramCount() > before + number);
        }
    });
    const output = captureOutput(() => {
        udp.udpSend(channel, "0");
        spinUntil(() => received.length > 1);
    });
    const dropped = Number(output.match(/^udp: receive queue overflow, (\d+) datagrams dropped\n$/)[1]);
    equal(received, Array.from({ length: 1 + sent - dropped }, (_, number) => String(number)));

    udp.udpSend(channel, "room again");
    spinUntil(() => received.includes("room again"));
    udp.udpDestory(channel);
});

test("100,000 datagrams from another process arrive in order while timers are always due", async () => {
    const [total, burst] = [100_000, 250];  // a burst fits the smallest socket buffer
    const group = newGroup();
    let expected = 0;
    let misplaced = 0;
    const channel = join(group, (text) => {
        if (text !== String(expected++)) misplaced++;
    });
    // The sender is paced through a FIFO, so that only the event loop can do the delivering here.
    const fifo = `${platform.root()}/dev/input/event1`;
    const credits = os.open(fifo, os.O_RDWR);
    const sender = startScript(`${peerIn(group)}
        import * as os from "os";
        const credits = os.open("${fifo}", os.O_RDONLY);
        for (let number = 0; number < ${total}; number++) {
            if (number % ${burst} === 0) os.read(credits, new ArrayBuffer(1), 0, 1);
            udp.udpSend(channel, number);
        }`);
    let granted = 0;
    let timer;
    (function busy() {
        if (granted === expected) granted += burst * os.write(credits, new ArrayBuffer(1), 0, 1);
        timer = os.setTimeout(busy, 0);
    })();
    await until(() => expected >= total, "all datagrams", 200_000).finally(() => os.clearTimeout(timer));
    udp.udpDestory(channel);
    equal([expected, misplaced], [total, 0]);
    equal(await sender.finished(), { status: 0, output: "" });
});

test("in QuickJS's own qjs an idle script is woken, answers, and ends with its last channel", async () => {
    const group = newGroup();
    const heard = [];
    const channel = join(group, (text) => {
        heard.push(text);
        if (text === "ready") udp.udpSend(channel, "ping");
    });
    const script = writeFile(scratchPath(".mjs"), `${peerIn(group, `${buildFolder}/lib/kelv/udp.so`)}
        udp.udpRegisterConfigCb(channel, {
            onMessage: (text) => text === "ping" && udp.udpSend(channel, "pong") && udp.udpDestory(channel),
        });
        udp.udpSend(channel, "ready");`);
    const peer = start([...hostCommand.slice(0, -1), `${buildFolder}/bin/qjs`, script]);
    equal(await peer.finished(), { status: 0, output: "" });
    await until(() => heard.length === 3);
    udp.udpDestory(channel);
    equal(heard, ["ready", "ping", "pong"]);
});

test("a script that awaits a datagram gets it, and then ends though it is still listening", async () => {
    const peer = startScript(`${peerIn(newGroup())}
        const heard = new Promise((onMessage) => udp.udpRegisterConfigCb(channel, { onMessage }));
        udp.udpSend(channel, "hello");
        print(await heard);`);
    equal(await peer.finished(), { status: 0, output: "hello\n" });
});

test("a worker can take the listening over while the main script sends and exits", async () => {
    const heard = scratchPath();
    const worker = writeFile(scratchPath(".js"), `
        import * as os from "os";
        import { udpClass } from "udp.so";
        new udpClass().udpRegisterConfigCb(1, { onMessage: () => os.mkdir("${heard}") });`);
    // The main script stays out of its event loop, where QuickJS itself races with a worker that starts.
    const peer = startScript(`${peerIn(newGroup())}
        import * as os from "os";
        import * as std from "std";
        udp.udpRegisterConfigCb(channel, { onMessage() {} });
        const worker = new os.Worker("${worker}");
        while (udp.udpSend(channel, "traffic") && !os.stat("${heard}")[0]) os.sleep(1);
        std.exit(0);`);
    equal(await peer.finished(), { status: 0, output: "" });
    assert(os.stat(heard)[0]);
});
