// The terminal for someone at the window. scripts/demo runs it.
import { run } from "./world.js";

await run();
