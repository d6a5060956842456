import * as std from "std";
import { equal, lv, make, run, test, throws } from "../ui.js";

const misses = (action, note) => throws(action, /^null$/, note);

test("each widget numbers its wrappers from 0 in the order of the calls, also those of no child", () => {
    const calls = {
        Msgbox: "GetTitle GetTitle GetCloseBtn GetText GetContent GetBtns",
        Span: "groupGetChild groupNewSpan groupGetChild",
        Tabview: "AddTab AddTab",
        Tileview: "GetTileAct AddTile GetTileAct",
        Menu: `PageCreate GetMainHeader ContCreate SectionCreate SeparatorCreate GetCurMainPage GetCurSidebarPage
            GetMainHeaderBackBtn GetSidebarHeader GetSidebarHeaderBackBtn`,
        Win: "AddTitle AddBtn GetHeader GetContent GetContent",
    };
    for (const [kind, names] of Object.entries(calls)) {
        const widget = make(kind);
        names.split(/\s+/).forEach((name, number) => {
            const wrapper = widget[`lv${kind}${name}`]({});
            equal([wrapper.constructor.name, wrapper.objIndex], ["NativeBasicComponent", number], kind + name);
        });
    }
    const view = make("Tabview");
    equal([view.lvTabviewGetContent(), view.lvTabviewGetTabBtns()].map(Object.keys), [["ClassId"], ["ClassId"]]);
});

test("the number alone finds a child, long after its wrapper is gone, until the child is deleted", () => {
    const group = make("Span");
    const spans = [0, 1, 2].map(() => group.lvSpangroupNewSpan());
    const numbers = spans.map(({ objIndex }) => [objIndex]);
    for (let call = 0; call < 600; call++) {
        const index = call < 300 ? call % 3 : Math.floor(call ** 1.5) % 3;
        numbers[index].push(group.lvSpangroupGetChild(index).objIndex);
    }
    std.gc();

    group.lvSpangroupDelSpan({ objIndex: String(numbers[1][50]) });
    group.lvSpangroupNewSpan(); // likely at the address of the deleted one
    for (const objIndex of numbers[1]) misses(() => group.lvSpanSetText({ objIndex }, ""));
    for (const objIndex of [...numbers[0], ...numbers[2]]) group.lvSpanSetText({ objIndex }, "W");
    const twoLetters = group.lvSpangroupGetExpandWidth(0);

    group.lvSpanSetText(make("Win").lvWinGetHeader(), "");
    equal(group.lvSpangroupGetExpandWidth(0), twoLetters / 2, "another widget's number 0");
});

test("an unknown number, a deleted child and what is no object throw from every method that takes a child", () => {
    const group = make("Span");
    const view = make("Tileview");
    const menu = make("Menu");
    misses(() => group.lvSpangroupDelSpan({}), "nothing is registered yet");
    const [, page] = [group.lvSpangroupNewSpan(), menu.lvMenuPageCreate(null), view.lvTileviewAddTile(0, 0, 0)];
    group.lvSpangroupDelSpan(group.lvSpangroupNewSpan());
    view.lvTileviewAddTile(1, 0, 0).lvObjDel();
    menu.lvMenuContCreate({}).lvObjDel();

    const conversions = [];
    const noting = (name) => ({ [Symbol.toPrimitive]: () => conversions.push(name) });
    for (const child of [{ objIndex: 1 }, { objIndex: 2 }, { objIndex: -1 }, null, undefined, 0]) {
        for (const name of ["groupDelSpan", "SetText", "SetTextStatic"]) {
            misses(() => group[`lvSpan${name}`](child, noting("text")), name);
        }
        misses(() => view.lvTileviewSetTile(child, noting("animation")));
        equal(conversions.splice(0), ["text", "text"]);
        for (const name of ["ContCreate", "SetPage", "SetSidebarPage", "SetLoadPageEvent", "BackBtnIsRoot"]) {
            misses(() => menu[`lvMenu${name}`](child, page), name);
        }
        misses(() => menu.lvMenuSetLoadPageEvent(page, child));
    }
});

test("a span that a draw listener deletes goes once the drawing is over", () => {
    const group = make("Span", [0, 0, 100, 30]);
    const span = group.lvSpangroupNewSpan();
    group.lvSpanSetText(span, "text");
    const counts = [];
    group.addEventCb(() => {
        group.lvSpangroupDelSpan(span);
        counts.push(group.lvSpangroupGetChildCnt());
    }, lv.LV_EVENT_DRAW_PART_BEGIN, null);
    run(90);
    equal([counts[0], counts.at(-1)], [1, 0]);
});
