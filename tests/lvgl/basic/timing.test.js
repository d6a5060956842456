import { assert, captureOutput, equal, matches, run, test, ui } from "../ui.js";

const { lvTimerCreate, lvTimerDel, lvTimerHandler } = ui.NativeTimer;

test("a timer fires with its user data, past exceptions, until it is deleted or dropped", () => {
    const calls = [];
    const timer = lvTimerCreate((data) => {
        calls.push(data);
        throw new Error("from a timer");
    }, 90, "data");
    const inert = lvTimerCreate({}, 10);
    lvTimerCreate(() => calls.push("dropped"), 10);
    matches(captureOutput(() => run(210)), /Error: from a timer/);
    assert(lvTimerHandler() <= 10);
    equal([timer, timer, inert, new ui.NativeTimer(), 5].map(lvTimerDel), [0, 0, 0, 0, 0]);
    run(210);
    equal(calls, ["data", "data"]);
    equal([lvTimerCreate(print), lvTimerCreate(print, "5"), lvTimerCreate(5, 5)], [undefined, undefined, undefined]);
});

test("a timer may end itself, step the loop and make other timers, and fires once a step", () => {
    const counts = [0, 0, 0];
    const deleting = lvTimerCreate(() => (counts[0]++, lvTimerDel(deleting), lvTimerHandler()), 0);
    let dropping = lvTimerCreate(() => (counts[1]++, (dropping = null)), 0);
    let chain;
    const renew = () => (chain = lvTimerCreate(() => (counts[2]++, renew()), 0));
    renew();
    run(150);
    lvTimerDel(chain);
    equal(counts, [1, 1, 5]);
});

function animate(onStep, settings = {}) {
    const anim = ui.NativeAnim.lvAnimInit();
    anim.lvAnimSetValues(0, 1024);
    anim.lvAnimSetTime(120);
    anim.lvAnimSetExecCb(onStep);
    for (const [name, value] of Object.entries(settings)) anim[`lvAnimSet${name}`](value);
    anim.lvAnimStart();
    return anim;
}

test("an animation steps along its path", () => {
    for (const [settings, expected] of [
        [{ PathCb: "Step" }, [0, 256, 512, 768, 1024]],
        [{ PathCb: "step" }, [0, 1024]],
        [{ Time: 60, PlaybackTime: 60 }, [0, 512, 1024, 512, 0]],
        [{ Time: 60, RepeatCount: 0x10002 }, [0, 512, 1024, 512, 1024]],
    ]) {
        const values = [];
        const anim = animate((variable, value) => values.push(value), settings);
        run(300);
        equal(values, expected, JSON.stringify(settings));
        anim.lvAnimDel();
    }
    const variables = [];
    for (const Var of [0, null, undefined]) animate((variable) => variables.push(variable), { Var });
    equal(variables, [0, null, null]);
});

test("an animation stops when it is deleted or dropped, also inside its own step", () => {
    const counts = [0, 0, 0, 0];
    const outside = animate(() => counts[0]++);
    animate(() => counts[1]++);
    const deleting = animate((_, value) => (counts[2]++, value && deleting.lvAnimDel()));
    let dropping = animate((_, value) => (counts[3]++, value && (dropping = null)));
    outside.lvAnimDel();
    run(300);
    equal(counts, [1, 1, 2, 2]);
});

test("an animation can restart itself from any step", () => {
    const values = [];
    const anim = animate((_, value) => values.push(value));
    anim.lvAnimSetExecCb((_, value) => (values.push(value), value !== 256 && anim.lvAnimStart()));
    run(120);
    anim.lvAnimDel();
    equal(values.splice(0), [0, 256, 512, 0, 256, 512, 0]);

    anim.lvAnimSetExecCb((_, value) => (values.push(value), anim.lvAnimDel(), anim.lvAnimStart()));
    anim.lvAnimStart();
    run(60);
    anim.lvAnimDel();
    equal(values.splice(0), [0, 256, 0, 256, 0]);

    let restarts = 1;
    anim.lvAnimSetExecCb((_, value) => {
        values.push(value);
        if (value !== 256 || !restarts--) return;
        anim.lvAnimStart();
        anim.lvAnimSetValues(5000, 6000);
    });
    anim.lvAnimStart();
    run(210);
    equal(values, [0, 256, 0, 256, 512, 768, 1024], "a restart takes the settings of its call");
});
