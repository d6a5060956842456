// What must hold in both SQLite modules.
import * as os from "os";
import { assert, equal, scratchPath, startScript, test, until } from "../../harness.js";

// `connect(path)` gives {exec, select, close}. A second process runs its source too, after `imports`.
export function testSharedBehaviour(imports, connect) {
    test("each storage class arrives as its script type", () => {
        const db = connect(":memory:");
        const cases = [
            ["5", 5],
            ["-2147483649", -2147483649],
            ["1767225600123", 1767225600123],
            ["9223372036854775807", 2 ** 63],
            ["2.0", 2],
            ["0.5", 0.5],
            ["'门禁 é'", "门禁 é"],
            ["''", ""],
            ["'a' || char(0) || 'b'", "a"],
            ["x'00ff10'", Uint8Array.of(0, 255, 16).buffer],
            ["x''", new ArrayBuffer(0)],
            ["NULL", null],
        ];
        for (const [sql, value] of cases) equal(db.select(`SELECT ${sql} AS value`), [{ value }], sql);
        db.close();
    });

    test("columns are own properties in their order, whatever their names", () => {
        const db = connect(":memory:");
        Object.defineProperty(Object.prototype, "trap", { set: () => db.close(), configurable: true });
        const [row] = db.select("SELECT 1 AS b, NULL AS __proto__, 2 AS trap, 3 AS 名, 4 AS b");
        delete Object.prototype.trap;
        equal(Object.entries(row), [["b", 4], ["__proto__", null], ["trap", 2], ["名", 3]]);
        assert(Object.getPrototypeOf(row) === Object.prototype);
        db.close();
    });

    test("exec runs every statement of a text, and select the first", () => {
        const db = connect(":memory:");
        db.exec("CREATE TABLE t(n); INSERT INTO t VALUES (1), (2);");
        equal(db.select("SELECT n FROM t WHERE n > 2; DELETE FROM t"), []);
        equal(db.select(" -- nothing"), []);
        equal(db.select("SELECT n FROM t"), [{ n: 1 }, { n: 2 }]);
        db.close();
    });

    test("select sees a column that another connection has just added", () => {
        const path = scratchPath(".db");
        const [reader, writer] = [connect(path), connect(path)];
        reader.exec("CREATE TABLE t(a); INSERT INTO t VALUES (1)");
        writer.exec("ALTER TABLE t ADD b DEFAULT 2");
        writer.close();
        equal(reader.select("SELECT * FROM t"), [{ a: 1, b: 2 }]);
        reader.close();
    });

    test("a process killed inside a transaction loses nothing that it committed", async () => {
        const path = scratchPath(".db");
        // With so small a cache, the open transaction's pages are on the disk when the process dies.
        const writer = startScript(`${imports}
            import * as os from "os";
            const db = (${connect})(scriptArgs[1]);
            db.exec("PRAGMA cache_size = 2; CREATE TABLE t(n, filler)");
            for (let n = 1; n <= 200; n++) {
                if (n % 50 === 1) db.exec("BEGIN");
                db.exec("INSERT INTO t VALUES (" + n + ", zeroblob(3000))");
                if (n % 50 === 0) db.exec("COMMIT");
            }
            db.exec("BEGIN; UPDATE t SET n = 0; INSERT INTO t SELECT * FROM t");
            print("inside");
            os.sleep(250000);`, { args: [path] });
        await until(() => writer.output());
        writer.kill(9);
        equal(await writer.finished(), { status: -9, output: "inside\n" });
        assert(["-wal", "-journal"].some((suffix) => os.stat(path + suffix)[0]?.size > 0));

        const db = connect(path);
        equal(db.select("SELECT count(*) AS rows, sum(n) AS sum FROM t"), [{ rows: 200, sum: 20100 }]);
        equal(db.select("PRAGMA integrity_check"), [{ integrity_check: "ok" }]);
        db.close();
    });
}

// Gives two rows, and then fails with "integer overflow".
export const FAILS_AT_THIRD_ROW = "SELECT abs(column1) AS n FROM (VALUES (1), (2), (-9223372036854775808))";
