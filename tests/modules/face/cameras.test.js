// From pictures before the cameras to the script, through the driver's own thread.
import * as platform from "platform.so";
import { assert, equal, matches, scratchPath, startScript, test, until } from "../../harness.js";
import { configure, face, messages, photoOf, run, start, testRunning } from "./fixture.js";

const NEVER = 2 ** 31 - 1;
const enrol = (userId, path) => run(() => face.registerFaceByPicFile(userId, path))[0];
const nextMessage = async () => JSON.parse(await until(() => face.msgReceive()));
const outcomes = ({ faces }) => faces.map(({ userId, result, isLiving }) => [result && userId, isLiving]);

async function frames(count) {
    const target = platform.callCount("kelv_m_capturer_read") + 2 * (count + 1);
    await until(() => platform.callCount("kelv_m_capturer_read") >= target);
}

function show(path, camera = "face") {
    assert(platform.showPicture(camera, path));
    return nextMessage();
}

testRunning("an enrolled person is recognised once, with a snapshot of her; a stranger times out",
            { picPath: "/app/data/snapshots", detectTimeoutTime: NEVER, recheckIntervalTime: NEVER }, async () => {
    const ann = photoOf("ann");
    equal([enrol("ann", ann), enrol("bob", photoOf("bob"))], [0, 0]);
    const seen = await show(ann), [{ id, score, fileName, feature }] = seen.faces;
    equal([seen.type, outcomes(seen), score, face.faceFeatureCompare(feature)], ["compare", [["ann", 1]], 1, "ann"]);
    matches(fileName, /^\/app\/data\/snapshots\/\d{13}\.jpg$/);
    const { width, height } = platform.readPicture(fileName);
    equal([width, height], [400, 640]);
    matches(run(() => face.registerFaceByPicFile("again", fileName))[1], /score is: 1.000000 higher/);

    await frames(3);
    const [tracked] = JSON.parse(face.getTrackingBox()).faces;
    equal([tracked.id, tracked.rect_render.map((edge) => Math.round(edge / 20) * 20)], [id, [200, 440, 600, 840]]);
    equal(messages(), [], "a paused track is tracked, but not recognised");
    face.resetFaceStatus();
    equal((await nextMessage()).faces[0].id, id);

    configure({ detectTimeoutTime: 100 });
    const stranger = await show(photoOf("eve"));
    equal(outcomes(stranger), [[false, 1]]);
    assert(stranger.faces[0].id !== id && platform.readPicture(stranger.faces[0].fileName));
});

testRunning("a face that the infrared camera does not see is refused", { detectTimeoutTime: 0 }, async () => {
    const ann = photoOf("ann");
    enrol("ann", ann);
    const [{ userId, score, isLiving, result }] = (await show(ann, "colour")).faces;
    equal([userId, score, isLiving, result], ["ann", 1, 0, false]);
});

testRunning("a photo is mirrored, as the cameras' view is", { detectTimeoutTime: NEVER }, async () => {
    const halves = (...people) => {
        const [left, right] = people.map((name) => platform.readPicture(photoOf(name))), path = scratchPath(".jpg");
        for (let y = 0, row = 4 * left.width; y < left.height; y++)
            new Uint8Array(right.rgba, y * row).set(new Uint8Array(left.rgba, y * row, row / 2));
        assert(platform.writePicture(path, right));
        return path;
    };
    equal([enrol("ab", halves("a", "b")), enrol("ba", halves("b", "a"))], [0, 0]);
    equal(outcomes(await show(halves("b", "a"))), [["ab", 1]]);
});

testRunning("a feature from register mode enrols its owner, who is then found in a crowd",
            { detectTimeoutTime: 0, recheckIntervalTime: NEVER }, async () => {
    face.setRecgMode(1);
    const { type, faces: [{ feature }] } = await show(photoOf("cy"));
    equal([type, face.addFaceFeatures("cy", feature)], ["register", 0]);
    configure({ detectMaxNum: 3, detectTimeoutTime: NEVER });
    face.setRecgMode(0);
    equal(outcomes(await show(photoOf(["x", "cy", "y", "z"]))), [[undefined, 1], ["cy", 1], [undefined, 1]]);
});

testRunning("detection can be switched off, and the light is measured", {}, async () => {
    const ann = photoOf("ann");
    enrol("ann", ann);
    equal([face.getEnvBrightness(), face.detectSetEnable(0)], [0, true]);
    await frames(1);
    platform.showPicture("face", ann);
    await until(() => face.getEnvBrightness() > 100);
    await frames(2);
    equal([face.getTrackingBox(), messages(), face.detectSetEnable(256)], [null, [], true]);
    equal((await nextMessage()).faces[0].userId, "ann");
});

testRunning("the script may do anything, deinit too, while the driver calls back",
            { picPath: "/app/data/busy", detectTimeoutTime: 0, recheckIntervalTime: 0 }, async () => {
    const ann = photoOf("ann"), compared = () => platform.callCount("kelv_drv_face_feature_compare");
    enrol("ann", ann);
    platform.showPicture("face", ann);
    platform.delayCall("kelv_drv_face_feature_compare", 20);
    let texts = 0;
    for (let round = 0; round < 6; round++) {
        const target = compared() + 2;
        await until(() => {
            configure({ picPath: `/app/data/busy${round % 2}`, score: 0.5 + round / 100, rgbPath: `/dev/video${texts}` });
            face.setRecgMode(round % 2);
            face.resetFaceStatus();
            texts += [face.getTrackingBox(), ...messages()].filter((text) => JSON.parse(text)?.faces[0].fileName).length;
            return compared() >= target;
        });
        if (round % 3) equal(face.deinit(), true);
        start({});
    }
    platform.delayCall("kelv_drv_face_feature_compare", 0);
    assert(texts > 0);
});

test("a script may end, or exit, while the driver is at work", async () => {
    for (const ending of ["", "std.exit(0);"]) {
        const { status, output } = await startScript(`
            import * as os from "os";
            import * as std from "std";
            import * as platform from "platform.so";
            import { faceClass } from "face.so";
            const face = new faceClass();
            platform.showPicture("face", ${JSON.stringify(photoOf("eve"))});
            face.init({ picPath: "/app/data/last", detectTimeoutTime: 0, recheckIntervalTime: 0 },
                      platform.openCamera("colour"), platform.openCamera("infrared"));
            while (face.msgIsEmpty()) os.sleep(1);
            ${ending}`).finished();
        equal(status, 0, output);
    }
});
