import * as platform from "platform.so";
import { tavrineClass } from "cardqr.so";
import { probeClass } from "eid-probe.so";
import { eidClass } from "eid.so";
import { equal, methodsOf, startScript, test, until } from "../../harness.js";
import { openDescriptors, resultAndLog } from "../cardqr/support.js";

const eid = new eidClass();
const probe = new probeClass();
const url = platform.startIdentityServices();
const READER = 1; // the selector of the reader that cardqr brings up
equal(new tavrineClass().init(), 0);
const idleDescriptors = openDescriptors();

const PERSON = {
    name: "张三",
    sex: "男",
    nation: "汉",
    birthday: "19900101",
    address: `1 "Gate" Road\\2, ${"示例".repeat(15)}`,
    idCardNo: "00000019900101000X",
    grantDept: "示例公安局",
    userLifeBegin: "20200101",
    userLifeEnd: "长期",
};

const present = (data) => platform.presentCard({ id: "1234", data });
const activate = () => eid.active(url, "app", "serial", "code");
const getInfo = (selector = READER) => eid.getInfo("", 0, 0, 0, 0, 0, 0, 0, "", "", 0, selector);

// With the device activated, and a card that has been read once.
function testWithCard(name, body) {
    test(name, async () => {
        present(platform.sealIdentity(PERSON));
        equal([activate(), getInfo()], [0, JSON.stringify(PERSON)]);
        await body();
        await until(() => openDescriptors() === idleDescriptors, "both ends of every socket are closed");
    });
}

test("an identity card is read once the device is activated", () => {
    equal(methodsOf(eid), "active/1 getInfo/1 getVersion/1");
    equal(eid.getVersion(), "1.0.0-simulated");
    present(platform.sealIdentity(PERSON));
    equal(getInfo(), undefined);
    for (const call of ["activation_service", "kelv_channel_http_request"]) {
        platform.failCall(call);
        equal([activate(), getInfo()], [-3, undefined], call);
    }
    equal([activate(), getInfo()], [0, JSON.stringify(PERSON)]);
    equal(probe.service(), [true, 9989, 0, 2000]);
});

test("arguments reach the library cut to their fields, and missing ones count as undefined", () => {
    const long = (letters, sizes) => [...letters].map((letter, i) => letter.repeat(sizes?.[i] ?? 300));
    platform.failCall("kelv_m_eid_active", 2);
    equal([eid.active(...long("abcd")), probe.activeConfig()], [-1, long("abcd", [127, 127, 31, 255])]);
    equal([eid.active(Symbol(), 7), probe.activeConfig()], [-1, ["", "7", "undefined", "undefined"]]);

    const all = ([a, b, c]) => [a, 2, 3, 4, 5, 6, 7, -8, b, c, 11, 12];
    equal([eid.getInfo(...all(long("abc"))), probe.readerConfig()], [undefined, all(long("abc", [127, 127, 127]))]);
    equal([eid.getInfo(), probe.readerConfig()],
          [undefined, ["undefined", 0, 0, 0, 0, 0, 0, 0, "undefined", "undefined", 0, 0]]);
});

testWithCard("whatever fails, getInfo gives undefined and the next reading works", () => {
    const cases = [
        ["kelv_m_eid_read_info"],
        ["kelv_nfc_get_nfs_ops"],
        ["kelv_nfc_apdu", "nfc_callback error: apdu failed\n", 1],
        ["kelv_channel_tcp_create"],
        ["kelv_channel_tcp_send"],
        ["kelv_channel_tcp_recv"],
        ["identity_service"],
        ["zwJSON_CreateObject"],
        ["zwJSON_CreateString", "", 4],
        ["zwJSON_PrintUnformatted", "kelv_malloc(680) failed\n"],
    ];
    for (const [call, log = "", skip = 0] of cases) {
        platform.failCall(call, 1, skip);
        equal(resultAndLog(getInfo), [undefined, log], call);
        equal(getInfo(), JSON.stringify(PERSON), call);
    }
    platform.removeCard();
    equal(resultAndLog(getInfo), [undefined, "nfc_callback error: apdu failed\n"]);
    platform.failCall("kelv_m_eid_version");
    equal(eid.getVersion(), undefined);
});

testWithCard("a card's texts end with their fields, and always make valid JSON", () => {
    const sizes = [32, 5, 30, 17, 140, 37, 60, 17, 17];
    const person = (size) => Object.fromEntries(Object.keys(PERSON).map((key, i) => [key, `${i}`.repeat(size(i))]));
    present(platform.sealIdentity(person(() => 200)));
    equal(JSON.parse(getInfo()), person((i) => sizes[i]));

    // A stray continuation byte before the closing quote, and a character that its field cuts in two.
    const sealed = new Uint8Array(platform.sealIdentity({ ...PERSON, name: "a?", sex: "男女" }));
    sealed[1] ^= "?".charCodeAt() ^ 0x80;
    present(sealed.buffer);
    equal(JSON.parse(getInfo()), { ...PERSON, name: "a\ufffd", sex: "男\ufffd" });
});

testWithCard("card selection is answered locally, and every answer is cut to its room", () => {
    const exchange = (command, room, selector = READER) => {
        const response = new Uint8Array(room).fill(0xff);
        const length = probe.apdu(Uint8Array.from(command).buffer, response.buffer, selector);
        return length < 0 ? length : response.slice(0, length);
    };
    const attrib = [0x1d, 0, 0, 0, 0, 0, 8, 1, 8];
    const [local, fromCard] = [[0x6d, 0], [0x6e, 0]];
    const readAll = [0, 0xb0, 0, 0, 0];
    present("*".repeat(600));
    const cases = [
        [[5, 0, 0], 9, local],
        [[5, 0, 0, 0x71, 0xff], 1, [0x6d]],
        [[...attrib, 1], 2, local],
        [[5, 0], 9, fromCard],
        ...attrib.map((_, i) => [attrib.with(i, 0x33), 9, fromCard]),
        [readAll, 3, Array(3).fill(42)],
        [readAll, 0, []],
        [readAll, 1000, Array(512).fill(42)],
        [[], 600, Array(512).fill(0)],
    ];
    for (const [command, room, answer] of cases) equal(exchange(command, room), answer, `${command} into ${room}`);
    equal(exchange([5, 0, 0], 9, 2), -1, "no such reader");
    equal(resultAndLog(() => exchange([...readAll, ...Array(65536).fill(0)], 9)), [-1, "nfc_callback error: apdu failed\n"]);
});

testWithCard("the TCP transport has one channel at most, and says when it has none", () => {
    const [CONNECT, SEND, RECEIVE] = [1, 2, 3];
    const byte = Uint8Array.of(0);
    const roundTrip = () => [probe.tcp(SEND, byte.buffer), probe.tcp(RECEIVE, byte.buffer)];
    equal([probe.tcp(CONNECT, null, true), roundTrip()], [-1, [-1, -1]]);
    // The service takes one client at a time, so it answers only if the first channel was closed.
    equal([probe.tcp(CONNECT), probe.tcp(CONNECT), roundTrip(), byte], [0, 0, [1, 1], [0x5a]]);
    platform.failCall("kelv_channel_tcp_create");
    equal([probe.tcp(CONNECT), roundTrip()], [-1, [-1, -1]]);
    equal([probe.tcp(CONNECT), probe.tcp(99), roundTrip(), probe.tcp(0)], [0, 0, [-1, -1], 0]);
});

testWithCard("an HTTP answer is cut to 1023 bytes", () => {
    for (const size of [0, 1023, 1024, 100_000]) {
        const kept = Math.min(size, 1023);
        equal(probe.http(url, "x".repeat(size)), [0, kept, "x".repeat(kept)]);
    }
    for (const text of [`${url}/${"x".repeat(1000)}`, "", Symbol()]) equal(probe.http(text, "x"), [-3, 0, ""]);
});

test("a script that does not import eid.so loads no libcurl", async () => {
    const script = startScript(`
        import * as std from "std";
        import "platform.so";
        const maps = std.open("/proc/self/maps", "r").readAsString();
        print(maps.includes("platform.so"), maps.includes("libcurl"));`);
    equal(await script.finished(), { status: 0, output: "true false\n" });
});
