import * as os from "os";
import { equal, scratchPath, startScript, test, writeFile } from "../../harness.js";

test("a control panel in the main script and a device in a worker", async () => {
    const received = scratchPath();
    const prelude = `
        import * as os from "os";
        import * as std from "std";
        import { osdpClass } from "osdp.so";
        const osdp = new osdpClass();`;
    const worker = writeFile(scratchPath(".js"), `${prelude}
        const device = 1;
        osdp.osdpPdSetCommandCallback(device, { onMessage: (text) => os.symlink(text, "${received}") });
        while (osdp.osdpPdRefresh(device)) os.sleep(1);`);
    // The main script stays out of its event loop, where QuickJS itself races with a worker that starts.
    const { status, output } = await startScript(`${prelude}
        import * as platform from "platform.so";
        const [panelEnd, deviceEnd] = platform.openChannelPair();
        const device = osdp.osdpPdSetup(deviceEnd, { flags: 0x10000, cap: [{ function_code: 5, compliance_level: 1, num_items: 1 }] });
        osdp.osdpPdSetCommandCallback(device, { onMessage() {} });
        const panel = osdp.osdpCpSetup(panelEnd, { flags: 0x10000 });
        const worker = new os.Worker("${worker}");
        while (!os.readlink("${received}")[0]) {
            osdp.osdpCpSendCommand(panel, { id: 3 });
            osdp.osdpCpRefresh(panel);
            os.sleep(1);
        }
        std.exit(0);`).finished();
    equal(status, 0, output);
    equal(JSON.parse(os.readlink(received)[0]).id, 3);
});
