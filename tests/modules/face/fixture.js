import * as platform from "platform.so";
import { faceClass } from "face.so";
import { assert, captureOutput, equal, scratchPath, test } from "../../harness.js";

export const face = new faceClass();
export const cameras = ["colour", "infrared"].map((name) => platform.openCamera(name));

// What `action` returns, and what it prints.
export function run(action) {
    let result;
    const output = captureOutput(() => { result = action(); });
    return [result, output];
}

export const configure = (options) => equal(run(() => face.faceUpdateConfig(options))[0], true);
export const start = (options) => equal(run(() => face.init(options, ...cameras))[0], true);

export function messages() {
    const texts = [];
    while (!face.msgIsEmpty()) texts.push(face.msgReceive());
    return texts;
}

export function photoOf(people) {
    const path = scratchPath(".jpg");
    assert(platform.writePhoto(path, people));
    return path;
}

// A case with the driver running on an empty database. The settings outlive deinit, so it restores them.
export function testRunning(name, options, body) {
    test(name, async () => {
        start({
            dbPath: scratchPath(), dbMax: 5000, picPath: "", detectMaxNum: 1, score: 0.6, regScore: 0.6, livingScore: 0,
            recheckIntervalTime: 5000, detectTimeoutTime: 1000, ...options,
        });
        try {
            await body();
        } finally {
            platform.showPicture("face", null);
            face.deinit();
            face.setRecgMode(0);
            face.getTrackingBox();
            messages();
        }
        equal([platform.cameraImageCount(), platform.contiguousBufferCount(), platform.jpegDecoderCount()], [0, 0, 0],
              "images, buffers and decoders not given back");
    });
}
