// The flow from the driver's lists to the script's texts, with exact lists, scores and times.
import * as os from "os";
import * as platform from "platform.so";
import { assert, captureOutput, equal, scratchPath, writeFile } from "../../harness.js";
import { configure, face, messages, testRunning } from "./fixture.js";

let now = 1_700_000_000_000;
const pass = (milliseconds) => platform.stopClockAt(now += milliseconds);
const detect = (...faces) => assert(platform.reportDetectedFaces(faces));

function testFlow(name, options, body) {
    testRunning(name, options, () => {
        pass(100_000);
        detect({ id: -1 });  // resumes what earlier cases paused
        face.getTrackingBox();
        platform.takeTrackModes();
        body();
    });
}

// Reports living faces with their best matches, and gives the text that comes of it, if any.
function recogniseText(...faces) {
    platform.setFaceMatches(faces.map((given) => ({ score: 0, userId: "", ...given })));
    assert(platform.reportRecognisedFaces(faces.map((given) => ({ isLiving: 1, livingScore: 50, ...given }))));
    const texts = messages();
    assert(texts.length <= 1);
    return texts[0];
}

const recognise = (...faces) => JSON.parse(recogniseText(...faces) ?? "{}").faces;
const results = (...faces) => recognise(...faces)?.map(({ result }) => result);
const sizeOf = (path) => (({ width, height }) => [width, height])(platform.readPicture(path));

testFlow("the tracking text is the latest list with a face, and is read once", {}, () => {
    equal(face.getTrackingBox(), null);
    detect({ id: 1 });
    detect({ id: 7, isLiving: 1, rect: [10, 20, 110, 220] }, { id: -8, isLiving: 255, rect: [-1, 0, 0, 2 ** 31 - 1] });
    detect();
    equal(face.getTrackingBox(), '{"type":"track","faces":[{"id":7,"is_living":1,"rect_render":[10,20,110,220]},' +
        '{"id":-8,"is_living":255,"rect_render":[-1,0,0,2147483647]}]}');
    equal([face.getTrackingBox(), face.msgIsEmpty(), face.msgReceive()], [null, true, null]);
});

testFlow("a match is reported at once and paused; a face pending beside it has no result", {}, () => {
    const blank = `${"A".repeat(1366)}==`;
    equal(recogniseText({ id: 3, score: 0.25, userId: "near" }, { id: 4, score: 0.7, userId: "ann", feature: "Man" }),
          `{"type":"compare","faces":[{"id":3,"userId":"near","score":0.250000,"livingScore":50,"isLiving":1,"feature":"${blank}"},` +
          `{"id":4,"userId":"ann","score":0.700000,"livingScore":50,"isLiving":1,"feature":"TWFu${blank.slice(4)}",` +
          '"result":true,"fileName":""}]}');
    equal(platform.takeTrackModes(), [[4, 0, 0]]);

    platform.failCall("kelv_base64_encode");
    equal(recognise({ id: 5, score: 1 })[0].feature, "");
});

testFlow("a match needs a score above the threshold and a living face", {}, () => {
    let id = 10;
    for (const [options, given, matched] of [
        [{}, { score: 0.6 }, false],
        [{}, { score: 0.6000001 }, true],
        [{}, { livingScore: 0 }, false],
        [{}, { isLiving: 0 }, false],
        [{ livingScore: 50 }, {}, false],
        [{}, { livingScore: 51, isLiving: 2 }, true],
        [{ livingCheckEnable: 0 }, { livingScore: 0, isLiving: 0 }, true],
        [{ score: 0.8 }, { score: 0.8 }, false],
        [{ score: -1 }, { score: 0 }, true],
        [{}, { score: NaN }, false],
        [{}, { score: Infinity }, false],
    ]) {
        configure(options);
        equal(results({ id: id++, score: 0.9, ...given }), matched ? [true] : undefined, JSON.stringify([options, given]));
    }
});

testFlow("a failed comparison or a score that is no number times out with score 0", {}, () => {
    const faces = [{ id: 1, score: 1, userId: "junk" }, { id: 2, score: NaN, userId: "b" }, { id: 3, score: -Infinity }];
    const attempt = () => (platform.failCall("kelv_drv_face_feature_compare"), recognise(...faces));
    equal(attempt(), undefined);
    pass(1001);
    equal(attempt().map(({ userId, score, result }) => [userId, score, result]), [["", 0, false], ["b", 0, false], ["", 0, false]]);
});

testFlow("a face times out after it has kept its place in the list for longer than the limit", {}, () => {
    for (const [wait, ids, expected] of [
        [0, [0], undefined],
        [1000, [0, 21], undefined],
        [1, [0, 21], [false, undefined]],
        [1000, [0, 21], [undefined, false]],  // concluded, so track 0 began anew
        [0, [21, 0], undefined],
        [1000, [21, 0], undefined],  // their times went with the places
        [-3_600_000, [21], [false]],  // a clock set back does not keep it waiting
    ]) {
        pass(wait);
        equal(results(...ids.map((id) => ({ id }))), expected, `after ${wait} ms, ${ids}`);
    }
    pass(3_600_000);

    equal([results({ id: 22 }), results({ id: 22, score: 1 })], [undefined, [true]]);
    pass(6000);
    equal(results({ id: 22 }), undefined, "a matched track is new when it comes back");
});

testFlow("every paused track is resumed by the first detection after the interval", {}, () => {
    const ids = Array.from({ length: 12 }, (_, id) => id);
    for (const id of ids) recognise({ id, score: 1 });
    equal(platform.takeTrackModes(), ids.map((id) => [id, 0, 0]));
    const resumedBy = (...faces) => (detect(...faces), platform.takeTrackModes());
    pass(5000);
    equal(resumedBy({ id: 99 }), []);
    pass(1);
    equal(resumedBy(), []);
    equal(resumedBy({ id: 99 }), ids.map((id) => [id, 1, 1]));
    equal(resumedBy({ id: 99 }), []);

    configure({ livingCheckEnable: 0, recheckIntervalTime: 10 });
    recognise({ id: 30, score: 1 });
    pass(11);
    equal(resumedBy({ id: 99 }), [[30, 0, 0], [30, 0, 1]]);
});

testFlow("resetFaceStatus ends the pauses and the waits", {}, () => {
    equal(results({ id: 40 }, { id: 41, score: 1 }), [undefined, true]);
    equal(face.resetFaceStatus(), undefined);
    detect({ id: 40 });
    equal(results({ id: 40 }, { id: 42 }), [false, undefined]);
    equal(platform.takeTrackModes(), [[41, 0, 0], [41, 1, 1], [40, 0, 0]]);
});

testFlow("register mode waits out even a match, and stores the frame at full size", { picPath: "/app/data/new" }, () => {
    equal(face.setRecgMode(-3), true);
    equal(recognise({ id: 50, score: 1 }), undefined);
    pass(1001);
    const { type, faces: [entry] } = JSON.parse(recogniseText({ id: 50, score: 1 }));
    equal([type, Object.keys(entry).slice(-2), entry.fileName], ["register", ["feature", "fileName"], `/app/data/new/${now}.jpg`]);
    equal(sizeOf(entry.fileName), [800, 1280]);
});

testFlow("snapshots of one millisecond get names of their own, and a file that is there is kept", {}, () => {
    const folder = scratchPath(' "odd\\\n');
    configure({ picPath: folder });
    writeFile(`${folder}/${now + 1}.jpg`, "earlier");
    const names = recognise({ id: 60, score: 1 }, { id: 61, score: 1 }).map(({ fileName }) => fileName);
    equal(names, [`${folder}/${now}.jpg`, `${folder}/${now + 2}.jpg`]);
    equal(names.map(sizeOf), [[400, 640], [400, 640]]);
    equal(os.stat(`${folder}/${now + 1}.jpg`)[0].size, 7);
});

testFlow("a snapshot that was not written has no name", { picPath: "/app/data/gone" }, () => {
    for (const [arrange, call] of [
        [() => platform.failCall("kelv_drv_memory_frame_create"), "resize_resolution"],
        [() => platform.failCall("kelv_m_capturer_read", -1), "resize_resolution"],
        [() => equal(os.remove("/app/data/gone"), 0), "process_image_to_picture_file"],
    ]) {
        arrange();
        let entry;
        const output = captureOutput(() => { [entry] = recognise({ id: 70, score: 1 }); });
        platform.failCall("kelv_m_capturer_read", 0);
        assert(output.endsWith(`\nkelv_drv_image_${call} fail\n`), output);
        equal([entry.result, entry.fileName], [true, ""]);
    }
});

testFlow("any user id comes through whole, in a list of at most ten faces", {}, () => {
    const bytes = (...values) => Uint8Array.from(values).buffer;
    const cases = [
        ['","result":true,"x":"\\'], ["\t\n\x1f\x7f"], ["张三 😀"], ["\x01".repeat(255)],
        ["u".repeat(300), "u".repeat(256)], [bytes(0x61, 0xe5, 0xbc), "a\ufffd\ufffd"], [bytes(0x80), "\ufffd"],
        [bytes(0xff, 0x22, 0xc0, 0x80), '\ufffd"\ufffd'], ["\x02".repeat(255)], ["\x03".repeat(255)], ["eleventh"],
    ];
    const faces = cases.map(([userId], index) => ({ id: 80 + index, score: 3e38, userId }));
    equal(recognise(...faces).map(({ userId }) => userId), cases.slice(0, 10).map((entry) => entry.at(-1)));
    detect(...faces);
    equal(JSON.parse(face.getTrackingBox()).faces.length, 10);
});
