import * as os from "os";
import * as std from "std";
import * as platform from "platform.so";
import { assert, equal, matches, methodsOf, scratchPath, test, writeFile } from "../../harness.js";
import { cameras, configure, face, run, start } from "./fixture.js";

// The driver's record, field by field, with the defaults. Null stands for a callback.
const DEFAULTS = {
    detectMaxNum: 1, detectMaxPixel: 512, detectMinPixel: 100, rgbDetectWidth: 800, rgbDetectHeight: 1280,
    nirDetectEnable: 0, nirDetectWidth: 576, nirDetectHeight: 800, detectMaskEnable: 0, trackMaxFrames: 5,
    trackThreshold: 1, trackFastEnable: 0, headposeEnable: 1, recgEnable: 1, recgMaskEnable: 0, recgFaceattrEnable: 0,
    livingCheckEnable: 1, livingColorEnable: 1, livingYoloEnable: 0, distanceEnable: 0,
    xMap: [0, 0, 0, 0, 0], yMap: [0, 0, 0, 0, 0],
    rgbPath: "/dev/video3", rgbFramewidth: 1280, rgbFrameHeight: 800, rgbRotation: 0, rgbPreviewX: 0, rgbPreviewY: 0,
    rgbPreviewWidth: 800, rgbPreviewHeight: 1280, rgbPreviewRotation: 0,
    nirPath: "/dev/video0", nirFrameWidth: 800, nirFrameHeight: 600, nirRotation: 0,
    readColour: null, readInfrared: null, destroy: null, dbMax: 5000, dbPath: "/app/data/vaza.db",
};

function driverRecord() {
    const { record, ...paths } = platform.faceConfig();
    const view = new DataView(record), pointer = record.byteLength === 232 ? 4 : 8;
    let end = 0;
    const next = (size) => (end = Math.ceil(end / size) * size + size) - size;
    return Object.fromEntries(Object.entries(DEFAULTS).map(([key, kind]) => {
        if (Array.isArray(kind)) return [key, kind.map(() => view.getFloat64(next(8), true))];
        if (typeof kind === "number") return [key, view.getInt32(next(4), true)];
        next(pointer);
        return [key, paths[key] ?? null];
    }));
}

const NO_CALIBRATION = "open /etc/.cameraCalibration fail!\n";

test("the class has its 22 methods", () => {
    equal(methodsOf(face), "init/4 deinit/0 getTrackingBox/0 setRecgMode/1 detectSetEnable/1 faceUpdateConfig/1 " +
        "resetFaceStatus/1 registerFaceByPicFile/2 addFaceFeatures/2 deleteFaceFeatures/1 selectFaceFeatures/1 " +
        "faceFeaturesClean/0 faceFeatureCompare/1 getDisplayBacklight/0 setDisplayBacklight/1 getEnableStatus/0 " +
        "setEnableStatus/1 getPowerMode/0 setPowerMode/1 getEnvBrightness/0 msgReceive/0 msgIsEmpty/0");
});

test("init hands over the defaults, reports each step and stops at the one that fails", () => {
    const calls = ["init", "detection_callback_register", "recognition_callback_register"].map((name) => `kelv_drv_face_${name}`);
    let passed = `${NO_CALIBRATION}1.updateConfig\n`;
    for (const [index, call] of calls.entries()) {
        platform.failCall(call);
        equal(run(() => face.init()), [false, `${passed}${index + 2}.${call}:-1\n${call} fail\n`]);
        equal(face.detectSetEnable(1), index > 0, "whether the driver is left running");
        passed += `${index + 2}.${call}:0\n`;
    }
    equal(calls.map((call) => platform.callCount(call)), [3, 2, 1]);
    equal(run(() => face.init({}, ...cameras)), [true, passed]);
    equal(driverRecord(), DEFAULTS);
    equal(os.stat("/app/data/vaza.db")[1], 0);
    equal([face.deinit(), face.deinit()], [true, true]);
});

test("every option reaches its own field and stays there; init forces the liveness checks on", () => {
    const wanted = Object.fromEntries(Object.entries(DEFAULTS).map(([key, kind], index) => {
        if (Array.isArray(kind)) return [key, kind.map((_, place) => index + place / 8)];
        return [key, typeof kind === "number" ? 100 + index : kind && `/app/data/${key}`];
    }));
    configure(wanted);
    equal(driverRecord(), wanted);
    start({ livingCheckEnable: 0 });
    face.deinit();
    equal(driverRecord(), { ...wanted, livingCheckEnable: 1, livingColorEnable: 1 });
});

test("options convert as the engine does, and the paths outlive the script's strings", () => {
    const fresh = (name) => ["/app/data", name].join("/");
    start({ dbPath: fresh("first.db"), rgbPath: fresh("colour"), nirPath: fresh("infrared"), detectMaxNum: 1, dbMax: 7 });
    std.gc();
    const before = driverRecord();
    configure({
        detectMaxNum: null, dbMax: undefined, trackMaxFrames: "3", livingCheckEnable: 257, rgbRotation: Symbol(),
        rgbPath: Symbol(), nirPath: 12, xMap: [9, null, 7, 6, 5, 4, 3],
        get nirRotation() { throw new Error("unreadable"); },
    });
    equal(driverRecord(), {
        ...before, trackMaxFrames: 3, rgbRotation: 0, nirPath: "12", xMap: [9, before.xMap[1], 7, 6, 5],
        dbPath: "/app/data/first.db", rgbPath: "/app/data/colour",
    });
    face.deinit();
});

test("an option's getter may call the module", () => {
    start({
        rgbPath: "outer",
        get nirPath() {
            face.deinit();
            face.faceUpdateConfig({ nirPath: "inner", dbPath: "/app/data/inner.db" });
            return "outer too";
        },
    });
    const { rgbPath, nirPath, dbPath } = driverRecord();
    equal([rgbPath, nirPath, dbPath], ["outer", "outer too", "/app/data/inner.db"]);
    face.deinit();
});

test("the calibration comes from mapPath, or else from the device's own file", () => {
    const maps = () => [driverRecord().xMap, driverRecord().yMap];
    const mapPath = writeFile(scratchPath(), [
        "x_map_0=5", "x_map_1=1", "x_map_3=1.25\r", "y_map_2", "z_map_0=3", "cam.y_map_4_value = -2e1=9", "x_map_1=2",
        "y_map_0 and x_map_4=4", "x_map_2=none", `${" ".repeat(250)}y_map_1=8`, `${"#".repeat(254)}=y_map_3=6`, "y_map_0=",
    ].join("\n"));
    equal(run(() => face.faceUpdateConfig({ xMap: [7, 7, 7, 7, 7], yMap: [7, 7, 7, 7, 7], mapPath })), [true, ""]);
    const read = [[7, 2, 0, 1.25, 4], [7, 7, 7, 6, -20]];
    equal(maps(), read);
    equal(run(() => face.faceUpdateConfig({ mapPath: "/app/missing" })), [true, "open /app/missing fail!\n"]);
    equal(maps(), read);

    writeFile("/etc/.cameraCalibration", "heading\ny_map_0=0.5\n");
    equal(run(() => face.faceUpdateConfig({})), [true, ""]);
    equal(maps()[1][0], 0.5);
    os.remove("/etc/.cameraCalibration");
});

test("the snapshot folder is made, from the first 199 bytes of its path", () => {
    const long = "/app/data/".padEnd(250, "p");
    equal(run(() => face.faceUpdateConfig({ picPath: long })), [true, NO_CALIBRATION]);
    assert(os.stat(long.slice(0, 199))[0].mode & os.S_IFDIR);
    matches(run(() => face.faceUpdateConfig({ picPath: "/app/no/such" }))[1], /\npicPath create fail\n$/);
});

test("the display's settings, and each one's way of failing", () => {
    for (const [name, call, given, stored, failed] of [
        ["DisplayBacklight", "backlight", "35", 35, null],
        ["EnableStatus", "enable_status", "", 0, 0],
        ["EnableStatus", "enable_status", 256, 1, 0],
        ["PowerMode", "power_mode", 1, 1, undefined],
    ]) {
        equal([face[`set${name}`](given), face[`get${name}`]()], [true, stored], name);
        for (const verb of ["set", "get"]) platform.failCall(`kelv_drv_display_${verb}_${call}`);
        equal([face[`set${name}`](0), face[`get${name}`](), face[`get${name}`]()], [false, failed, stored], name);
    }
});
