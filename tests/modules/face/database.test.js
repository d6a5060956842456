import * as platform from "platform.so";
import { assert, equal, matches, readBytes, scratchPath, test, writeFile } from "../../harness.js";
import { configure, face, photoOf, run, start, testRunning } from "./fixture.js";

// A feature that is like no other number's: floats that are 0, but for one 2.
const feature = (number) => `${"A".repeat(16 * number)}AAAAQAAA`.padEnd(1366, "A") + "==";
const list = () => JSON.parse(face.selectFaceFeatures(2));
const scoring = (score) => platform.setFaceMatches([{ score, userId: "best" }]);

test("without the driver the database calls fail, and none throws", () => {
    const [results] = run(() => [
        face.addFaceFeatures("a", feature(0)), face.faceFeatureCompare(feature(0)), face.deleteFaceFeatures("a"),
        face.faceFeaturesClean(), face.selectFaceFeatures(1), face.registerFaceByPicFile("a", photoOf("a")),
        face.getEnvBrightness(), face.detectSetEnable(1),
    ]);
    equal(results, [-10, null, false, false, 0, -8, null, false]);
});

testRunning("users are added, found, listed and deleted, and stay in the file at dbPath", { dbPath: "/app/data/users.db" }, () => {
    equal([face.selectFaceFeatures(1), face.selectFaceFeatures(2)], [0, '{"total":0,"userIds":[]}']);
    equal(["a", "gone", "b"].map((id, number) => face.addFaceFeatures(id, feature(number))), [0, 0, 0]);
    equal([face.deleteFaceFeatures("gone"), face.deleteFaceFeatures("gone")], [true, false]);
    face.deinit();
    start({});
    equal(face.selectFaceFeatures(2), '{"total":2,"userIds":["a","b"]}');
    equal([[1], [3, "a"], [3, "b"], [3, "c"], [3, ""], [3], [7], []].map((args) => face.selectFaceFeatures(...args)),
          [2, true, true, false, false, false, null, null]);
    equal(run(() => [2, 1].map((number) => face.faceFeatureCompare(feature(number))))[0], ["b", null]);

    configure({ dbPath: scratchPath() });
    equal(face.selectFaceFeatures(1), 0);
    configure({ dbPath: "/app/data/users.db" });
    platform.failCall("kelv_drv_face_features_clean");
    equal([face.faceFeaturesClean(), face.selectFaceFeatures(1), face.faceFeaturesClean(), face.selectFaceFeatures(1)],
          [false, 2, true, 0]);
});

testRunning("the list holds every id whole, up to dbMax of them", { dbMax: 3 }, () => {
    const userIds = ['a","b\\', "\n".repeat(255), "李".repeat(85)];
    equal([...userIds, "too many"].map((id, number) => face.addFaceFeatures(id, feature(number))), [0, 0, 0, -20]);
    for (const [dbMax, kept] of [[3, 3], [2, 2], [-1, 0], [2 ** 31 - 1, 3]]) {
        configure({ dbMax });
        equal(list(), { total: 3, userIds: userIds.slice(0, kept) });
    }
});

testRunning("adding and comparing: each result and its line", {}, () => {
    const badSize = "feature size is not 1024\n", good = feature(1);
    const add = (text) => run(() => face.addFaceFeatures("new", text)), compare = (text) => run(() => face.faceFeatureCompare(text));
    for (const text of ["A".repeat(1364), `${"A".repeat(1367)}=`, "*".repeat(1368), "", undefined, Symbol()]) {
        equal([add(text), compare(text)], [[-1, badSize], [null, badSize]]);
    }
    const failing = () => (scoring(1), platform.failCall("kelv_drv_face_feature_compare"));
    for (const [arrange, added, compared] of [
        [() => scoring(0.8), [-11, "compare score is: 0.800000 higher than 0.600000\n"], ["best", ""]],
        [() => scoring(0.6), [0, ""], ["best", ""]],
        [() => scoring(0.59), [0, ""], [null, "compare score is: 0.590000 lower than 0.600000\n"]],
        [() => scoring(NaN), [0, ""], [null, "compare score is: 0.000000 lower than 0.600000\n"]],
        [failing, [-10, "feature compare failed\n"], [null, "feature compare failed\n"]],
        // The float 0.7 lies below the double. regScore has not moved.
        [() => (configure({ score: 0.7 }), scoring(0.7)), [-11, "compare score is: 0.700000 higher than 0.600000\n"], ["best", ""]],
        [() => (configure({ regScore: 0.9 }), scoring(0.8)), [0, ""], ["best", ""]],
    ]) {
        equal([(arrange(), add(good)), (arrange(), compare(good))], [added, compared], String(arrange));
    }
});

testRunning("a missing id is the text undefined; one that has no text is refused", {}, () => {
    equal(run(() => [
        face.addFaceFeatures(undefined, feature(0)), face.addFaceFeatures(Symbol(), feature(1)),
        face.registerFaceByPicFile(Symbol(), photoOf("a")), face.registerFaceByPicFile("a", Symbol()),
        face.selectFaceFeatures(3, Symbol()), face.deleteFaceFeatures(Symbol()), list().userIds, face.deleteFaceFeatures(),
    ])[0], [0, -1, -1, -1, false, false, ["undefined"], true]);
});

testRunning("a photo is enrolled once", {}, () => {
    const ann = photoOf("ann");
    equal(run(() => face.registerFaceByPicFile("ann", ann)), [0, "根据照片注册人脸\njpeg -> yuv\nyuv flip\njpeg_output2image\n" +
        "malloc buf[0] success\nmalloc buf[1] success\nkelv_drv_face_get_recognition_info_by_image\n"]);
    const [code, output] = run(() => face.registerFaceByPicFile("twin", ann));
    equal(code, -11);
    matches(output, /\ncompare score is: 1.000000 higher than 0.600000\n$/);
    equal([run(() => face.registerFaceByPicFile("bob", photoOf("bob")))[0], list().userIds], [0, ["ann", "bob"]]);
});

testRunning("each way in which a photo fails has its code and line, and leaves nothing held", {}, () => {
    const good = photoOf("ann"), odd = scratchPath(".jpg");
    assert(platform.writePicture(odd, { width: 5, height: 4, rgba: new ArrayBuffer(80) }));
    const failing = (call, skip = 0) => () => (platform.failCall(call, 1, skip), good);
    const noImage = "reset lombo image to yuv failed";
    const count = (faces) => `\\|registerFaceByPicFile\\(\\)\\|.*info.*: 人脸注册失败, 人脸数量不唯一, 当前人脸数量: ${faces}`;
    for (const [arrange, expected, ending] of [
        [() => "/app/missing.jpg", -1, "^根据照片注册人脸\ninvalid file path /app/missing.jpg"],
        [failing("jpeg_fast_dec_init"), -2, "lombo hal jpeg decode init failed"],
        [() => writeFile(scratchPath(), readBytes(good).subarray(0, 2000)), -5, "lombo hal jpeg decode to yuv failed"],
        [() => odd, -6, "is odd, \\(5, 4\\) errorlombo hal yuv flip failed"],
        [failing("kelv_malloc"), -7, `malloc \\(\\d+\\) failed\n${noImage}`],
        [failing("kelv_drv_memory_malloc"), -7, `jpeg_output2image\n${noImage}`],
        [failing("kelv_drv_memory_malloc", 1), -7, `buf\\[0\\] success\n${noImage}`],
        [failing("kelv_drv_memory_virt_to_phys", 1), -7, `buf\\[1\\] success\nmem to phy failed\n${noImage}`],
        [failing("kelv_drv_face_get_recognition_info_by_image"), -8, "utest face recognition failed"],
        [() => photoOf([]), -9, count(0)],
        [() => photoOf(["ann", "bob"]), -9, count(2)],
        [failing("kelv_drv_face_feature_compare"), -10, "feature compare failed"],
        [failing("kelv_drv_face_features_register"), -20, "by_image"],
    ]) {
        const path = arrange();
        const [code, output] = run(() => face.registerFaceByPicFile("ann", path));
        equal([code, platform.contiguousBufferCount(), platform.jpegDecoderCount(), list().total], [expected, 0, 0, 0], ending);
        matches(output, new RegExp(`${ending}\n$`));
    }
});
