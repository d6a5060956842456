import * as os from "os";
import { buildFolder, equal, hostCommand, matches, scratchPath, start, test, writeFile } from "../harness.js";

const MODULES = ["ui", "osdp", "udp", "face", "cardqr", "barcode", "sqlitedb", "eid", "sqlite"];
const pathOf = (name) => `${buildFolder}/lib/kelv/${name}.so`;
const built = MODULES.filter((name) => os.stat(pathOf(name))[0]);

// Its own loader opens the modules, and the simulated device is preloaded as into any other program.
function inQjs(source) {
    const emulator = hostCommand.slice(0, -1);
    const preload = `${buildFolder}/lib/sim/libkelv-sim.so`;
    const env = emulator.length ? { QEMU_SET_ENV: `LD_PRELOAD=${preload}` } : { LD_PRELOAD: preload };
    return start([...emulator, `${buildFolder}/bin/qjs`, writeFile(scratchPath(".mjs"), source)], { env }).finished();
}

test("QuickJS's own qjs loads all modules together, and runs the UI", async () => {
    const { status, output } = await inQjs(`
        for (const path of ${JSON.stringify(built.map(pathOf))}) {
            for (const [name, Class] of Object.entries(await import(path))) {
                const object = new Class();
                if (name === "uiClass") object.init();
                print("made", name);
            }
        }
        if (globalThis.NativeObject) {
            const { NativeDisp, NativeEvent } = NativeObject.APP.NativeComponents;
            const screen = NativeDisp.lvLayerAct();
            screen.lvObjOnClick(() => { throw new Error("clicked at " + screen.getWidth()); });
            NativeEvent.lvEventSend(screen, 7);
        }`);
    equal(status, 0, output);
    equal(output.match(/^made \w+$/gm).length, built.length, output);
    if (built.includes("ui")) matches(output, /Error: clicked at 1280/);
});
