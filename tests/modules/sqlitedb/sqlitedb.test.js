import * as os from "os";
import * as std from "std";
import { qzSqliteDB } from "sqlitedb.so";
import { captureOutput, equal, methodsOf, scratchPath, startScript, test, throws, until, writeFile }
    from "../../harness.js";
import { FAILS_AT_THIRD_ROW, testSharedBehaviour } from "../common/sql_cases.js";

const IMPORTS = `import { qzSqliteDB } from "sqlitedb.so";`;

testSharedBehaviour(IMPORTS, (path) => {
    const db = new qzSqliteDB();
    db.init(path);
    return { exec: (sql) => db.exec(sql), select: (sql) => db.select(sql), close: () => db.deinit() };
});

function open(path = ":memory:") {
    const db = new qzSqliteDB();
    db.init(path);
    db.exec("CREATE TABLE IF NOT EXISTS t(n)");
    return db;
}

test("the class has its seven methods", () => {
    equal(qzSqliteDB.length, 0);
    equal(methodsOf(new qzSqliteDB()), "init/1 deinit/0 exec/1 select/1 begin/0 commit/0 rollback/0");
});

test("each misuse and failure throws its own text, and leaves the object as it was", () => {
    const [db, closed] = [open(), new qzSqliteDB()];
    const unprintable = { toString() { throw new RangeError("mine"); } };
    const cases = [
        [{}, ["init", "deinit", "exec", "select"], [], "TypeError: this is not a qzSqliteDB object"],
        [{}, ["begin", "commit", "rollback"], [], "InternalError: database is not open"],
        [closed, ["begin", "commit", "rollback"], [], "InternalError: database is not open"],
        [closed, ["exec", "select"], [], "InternalError: database is closed"],
        [closed, ["init"], [], "TypeError: init requires a database path"],
        [closed, ["init"], [unprintable], "RangeError: mine"],
        [closed, ["init"], [scratchPath("/a.db")], "InternalError: Failed to open database: unable to open database file"],
        [db, ["init"], [], "InternalError: database already initialized, call close\\(\\) first"],
        [db, ["exec"], [], "TypeError: exec requires an SQL string"],
        [db, ["select"], [], "TypeError: select requires an SQL string"],
        [db, ["exec", "select"], [unprintable], "RangeError: mine"],
        [db, ["exec"], ["DROP TABLE [%s%n]"], "InternalError: SQL exec error: no such table: %s%n"],
        [db, ["select"], ["SELECT x FROM t"], "InternalError: SQL prepare error: no such column: x"],
        [db, ["select"], [FAILS_AT_THIRD_ROW], "InternalError: SQL step error: integer overflow"],
        [db, ["commit"], [], "InternalError: Transaction control error: cannot commit - no transaction is active"],
    ];
    for (const [self, methods, args, text] of cases) {
        for (const name of methods) throws(() => db[name].apply(self, args), new RegExp(`^${text}$`), name);
    }
    equal(db.select("SELECT n FROM t"), []);
    equal([closed.deinit(), closed.init(":memory:"), closed.exec(""), closed.deinit()], Array(4).fill(undefined));
});

test("an argument that opens or closes the database while it is converted is caught out", () => {
    const db = open();
    throws(() => db.select({ toString: () => (db.deinit(), "SELECT 1") }), /database is closed/);
    throws(() => db.init({ toString: () => (db.init(":memory:"), ":memory:") }), /already initialized/);
});

test("only a commit keeps a transaction: rollback, deinit and collection abandon it", () => {
    const path = "/app/data/transactions.db";
    const endings = [(db) => db.commit(), (db) => db.rollback(), (db) => db.deinit(), () => {}];
    endings.forEach((end, n) => {
        const db = open(path);
        db.cycle = db;
        db.begin();
        db.exec(`INSERT INTO t VALUES (${n})`);
        end(db);
    });
    std.gc();
    equal(os.stat(`${path}-wal`)[0], null, "the last connection to close removes the log");
    equal(open(path).select("SELECT n FROM t"), [{ n: 0 }]);
});

test("a file is in WAL mode, and a writer waits for another process's lock", async () => {
    const path = scratchPath(".db");
    const db = open(path);
    equal(db.select("SELECT * FROM pragma_journal_mode, pragma_busy_timeout"), [{ journal_mode: "wal", timeout: 5000 }]);
    db.exec("BEGIN; INSERT INTO t VALUES (1)");
    const other = startScript(`${IMPORTS}
        const db = new qzSqliteDB();
        db.init(scriptArgs[1]);
        print(db.select("SELECT n FROM t").length);
        db.exec("INSERT INTO t VALUES (2)");`, { args: [path] });
    await until(() => other.output());
    db.commit();
    equal(await other.finished(), { status: 0, output: "0\n" });
    equal(db.select("SELECT n FROM t"), [{ n: 1 }, { n: 2 }]);
});

test("a file that is no database opens with a warning", () => {
    const db = new qzSqliteDB();
    equal(captureOutput(() => db.init(writeFile(scratchPath(), "not a database".repeat(20)))),
          "[qzSqliteDB] Warning: Failed to set WAL mode: file is not a database\n");
    throws(() => db.select("SELECT * FROM t"), /SQL prepare error: file is not a database/);
});

test("after the sqlite module has started the library, the set-up complains once and goes on", async () => {
    const script = startScript(`${IMPORTS}
        import { sqliteClass } from "sqlite.so";
        new sqliteClass().open(":memory:");
        for (const db of [new qzSqliteDB(), new qzSqliteDB()]) {
            db.init(":memory:");
            print(db.select("SELECT 7 AS n")[0].n);
        }`);
    equal(await script.finished(),
          { status: 0, output: "[qzSqliteDB] Error: Failed to configure SQLite for serialized mode.\n7\n7\n" });
});
