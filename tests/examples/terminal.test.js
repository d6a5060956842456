import { equal, hostCommand, matches, readBytes, scratchPath, start, test } from "../harness.js";

test("the example terminal plays its story, and saves its screen", async () => {
    const picture = scratchPath(".png");
    const { status, output } = await start([...hostCommand, "../../examples/terminal/story.js", picture]).finished();
    equal(status, 0, output);
    equal([output.match(/: the door opens$/gm).length, output.match(/: refused$/gm).length], [5, 5]);
    matches(String.fromCharCode(...readBytes(picture).subarray(0, 4)), /PNG/);
});
