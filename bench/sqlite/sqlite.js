import { bareClass } from "bare-sqlite.so";
import { sqliteClass } from "sqlite.so";
import { qzSqliteDB } from "sqlitedb.so";
import { atMost, ratio } from "../bench.js";

const PATH = "/app/data/passages.db";
const ROWS = 100_000;
const QUERY = "SELECT * FROM passages";

const db = new qzSqliteDB();
db.init(PATH);
db.exec(`CREATE TABLE passages(id INTEGER PRIMARY KEY, name TEXT, card TEXT, time INTEGER, score REAL);
         WITH RECURSIVE numbers(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM numbers LIMIT ${ROWS})
         INSERT INTO passages SELECT n, 'person ' || n, hex(n * 7919), 1767225600000 + n, n / 1e5 FROM numbers`);
const sqlite = new sqliteClass();
const handle = sqlite.open(PATH);
const bare = new bareClass();

const modules = { sqlitedb: () => db.select(QUERY), sqlite: () => sqlite.select(handle, QUERY) };
for (const [name, select] of Object.entries(modules)) {
    if (select().length !== ROWS) throw new Error(`${name} lost rows`);
    let rows; // dropped outside the timing: that cost falls due when a script is done with them
    const measured = ratio(() => (rows = select()), () => bare.readRows(PATH, QUERY), { tidy: () => (rows = null) });
    atMost(`${name}: select of 100,000 rows x 5 columns / bare C loop`, measured, 3.5);
}
