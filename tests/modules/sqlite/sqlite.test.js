import * as os from "os";
import { sqliteClass } from "sqlite.so";
import { assert, captureOutput, equal, methodsOf, scratchPath, test, until, writeFile } from "../../harness.js";
import { FAILS_AT_THIRD_ROW, testSharedBehaviour } from "../common/sql_cases.js";

const IMPORTS = `import { sqliteClass } from "sqlite.so";`;
const [OK, ERROR, CONSTRAINT, MISUSE] = [0, 1, 19, 21];
const sqlite = new sqliteClass();

testSharedBehaviour(IMPORTS, (path) => {
    const module = new sqliteClass();
    const handle = module.open(path);
    return {
        exec: (sql) => module.sql_exec(handle, sql),
        select: (sql) => module.select(handle, sql),
        close: () => module.close(handle),
    };
});

function selectAndOutput(...args) {
    let rows;
    const output = captureOutput(() => (rows = sqlite.select(...args)));
    return [rows, output];
}

test("the class has its four methods", () => {
    equal(methodsOf(sqlite), "open/1 close/0 sql_exec/3 select/1");
});

test("failures are results: sql_exec is silent, and select prints the reason", () => {
    equal([sqlite.open(scratchPath("/a.db")), sqlite.open(Symbol())], [null, null]);
    const db = sqlite.open(":memory:");
    const texts = ["CREATE TABLE t(n UNIQUE)", "nonsense", "INSERT INTO t VALUES (1), (1)", Symbol()];
    let codes;
    equal(captureOutput(() => (codes = texts.map((sql) => sqlite.sql_exec(db, sql)))), "");
    equal(codes, [OK, ERROR, CONSTRAINT, MISUSE]);
    equal(selectAndOutput(db, "SELECT x FROM t"), [[], "SQL error: no such column: x\n"]);
    equal(selectAndOutput(db, FAILS_AT_THIRD_ROW), [[{ n: 1 }, { n: 2 }], "SQL error: integer overflow\n"]);
});

test("a closed handle stays dead, even when its own call's argument closes it", () => {
    const first = sqlite.open(":memory:");
    equal(sqlite.sql_exec(first, { toString: () => (equal(sqlite.close(first), OK), "SELECT 1") }), MISUSE);
    assert(sqlite.open(":memory:") > first);
    for (const handle of [first, 0, -1, 1e6, undefined]) {
        equal([sqlite.close(handle), sqlite.sql_exec(handle, "SELECT 1")], [MISUSE, MISUSE]);
        equal(selectAndOutput(handle, "SELECT 1"), [[], "SQL error: bad parameter or other API misuse\n"]);
    }
});

test("script threads can share a handle", async () => {
    const db = sqlite.open(":memory:");
    sqlite.sql_exec(db, "CREATE TABLE t(n)");
    const work = (module, handle) => {
        for (let n = 0; n < 300; n++) {
            module.close(module.open(":memory:"));
            module.sql_exec(handle, "INSERT INTO t VALUES (1)");
            module.select(handle, "SELECT n FROM t LIMIT 3");
        }
    };
    const rows = () => sqlite.select(db, "SELECT count(*) AS rows FROM t")[0].rows;
    new os.Worker(writeFile(scratchPath(".js"), `${IMPORTS} (${work})(new sqliteClass(), ${db});`));
    while (rows() === 0) os.sleep(1);
    work(sqlite, db);
    await until(() => rows() === 600);
});
