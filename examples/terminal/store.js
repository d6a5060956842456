// Who may come in, and who has tried.
import { qzSqliteDB } from "sqlitedb.so";

const KEPT_EVENTS = 1000;

const quote = (text) => `'${String(text).replaceAll("'", "''")}'`;

export class Store {
    #db = new qzSqliteDB();

    constructor(path) {
        this.#db.init(path);
        // A real terminal would keep a salted hash of each value.
        this.#db.exec(`
            CREATE TABLE IF NOT EXISTS credentials(kind TEXT, value TEXT, name TEXT, PRIMARY KEY(kind, value));
            CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, time INTEGER, kind TEXT, name TEXT)`);
    }

    enrol(name, kind, value) {
        this.#db.exec(`REPLACE INTO credentials VALUES (${quote(kind)}, ${quote(value)}, ${quote(name)})`);
    }

    // Null for a stranger.
    ownerOf(kind, value) {
        const rows = this.#db.select(`SELECT name FROM credentials WHERE kind = ${quote(kind)} AND value = ${quote(value)}`);
        return rows[0]?.name ?? null;
    }

    record({ time, kind, name }) {
        this.#db.exec(`
            INSERT INTO events(time, kind, name) VALUES (${time}, ${quote(kind)}, ${name ? quote(name) : "NULL"});
            DELETE FROM events WHERE id <= last_insert_rowid() - ${KEPT_EVENTS}`);
    }

    latestEvents(count) {
        return this.#db.select(`SELECT time, kind, name FROM events ORDER BY id DESC LIMIT ${count}`);
    }
}
