/*
 * Defines the fixed sequence of store operations that every fault run replays, and builds files in
 * the older schema versions for the script to start from. It also dumps any database into
 * comparable text with an integrity result and a short hash. storeScript builds the op list once;
 * scriptClock gives each op its own time. makeBaseFile writes the starting file before the store
 * opens it, and dumpState reads a file afterwards. RawConnection is a small direct SQLite handle
 * on the named "unix" VFS, used both to write the base files and to read the dumps.
 */
#include "store_script.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <stdexcept>

namespace quorvel::faults {

namespace {

// day1 is also the last day of the old rows in makeBaseFile, so carrying day 1 forward moves those
// rows too.
const QString day1 = QStringLiteral("2025-03-03");
const QString day2 = QStringLiteral("2025-03-04");
const QString day3 = QStringLiteral("2025-03-05");

// Long notes make a write span several pages, so a crash can land between them.
QString longNotes(const QString &seed, int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("- %1 line %2: the quick brown fox checks the release notes again\n")
                    .arg(seed)
                    .arg(i);
    return text;
}

// Sets the title to empty, all three dates to the same day and 20 lines of notes. Every other
// field stays as a default-constructed TasksTableCompanion leaves it.
TasksTableCompanion newRow(const QString &id, const QString &day, qint64 priority, const QString &project,
                           bool blocker)
{
    TasksTableCompanion c;
    c.id = id;
    c.title = QString();
    c.dateCreated = day;
    c.dateAssigned = day;
    c.dateWorkedOn = std::optional<QString>(day);
    c.notes = std::optional<QString>(longNotes(id, 20));
    c.priority = priority;
    c.projectId = project;
    c.isBlocker = blocker;
    return c;
}

// Pads to two digits: 1 gives "t01" and 12 gives "t12".
QString taskId(int i)
{
    return QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
}

// Carried ids nest: rolled(rolled("t05", day2), day3) is "t05_roll_2025-03-04_roll_2025-03-05",
// the id the last op toggles.
QString rolled(const QString &id, const QString &day)
{
    return id + QStringLiteral("_roll_") + day;
}

// Each op has a name, an action that awaits its store call so the op ends when the store has
// answered, and the ids of the existing rows it changes. Ops that only add rows leave the targets
// empty.
QList<ScriptOp> buildScript()
{
    QList<ScriptOp> ops;
    const auto add = [&ops](QString name, std::function<void(AppDatabase &)> run, QStringList targets = {}) {
        ops.append({std::move(name), std::move(run), std::move(targets)});
    };
    add(QStringLiteral("project"), [](AppDatabase &db) {
        await(db.createProject(QStringLiteral("1741000000000001"), QStringLiteral("Side project")));
    });
    // t01..t12 on day 1: every fourth a blocker, the last three in the side project.
    for (int i = 1; i <= 12; ++i) {
        add(QStringLiteral("create ") + taskId(i), [i](AppDatabase &db) {
            const QString project = i > 9 ? QStringLiteral("1741000000000001") : QStringLiteral("work");
            await(db.createTask(newRow(taskId(i), day1, i - 1, project, i % 4 == 0)));
        });
    }
    add(QStringLiteral("rename t01"),
        [](AppDatabase &db) {
            await(db.updateTaskFields(taskId(1), {.title = QStringLiteral("Write the release notes")}));
        },
        {taskId(1)});
    add(QStringLiteral("toggle t02"),
        [](AppDatabase &db) { await(db.updateTaskFields(taskId(2), {.isCompleted = true})); }, {taskId(2)});
    add(QStringLiteral("notes t03"),
        [](AppDatabase &db) {
            await(db.updateTaskFields(
                taskId(3),
                {.notes = longNotes(QStringLiteral("edited"), 60),
                 .richNotes =
                     QStringLiteral("[{\"insert\":\"") +
                     longNotes(QStringLiteral("rich"), 40).replace(QLatin1Char('\n'), QStringLiteral("\\n")) +
                     QStringLiteral("\"}]")}));
        },
        {taskId(3)});
    // The new priorities follow the list positions: in the reference, t09 becomes 0, t07 1 and so
    // on down to t01 at 6. t04 (3) and t08 (7) are left as they were.
    add(QStringLiteral("reorder day 1"),
        [](AppDatabase &db) {
            await(db.updateTaskPriorities(
                {taskId(9), taskId(7), taskId(6), taskId(5), taskId(3), taskId(2), taskId(1)}));
        },
        {taskId(9), taskId(7), taskId(6), taskId(5), taskId(3), taskId(2), taskId(1)});
    // t11 is never touched before, so its full row is known for the undo.
    add(QStringLiteral("delete t11"), [](AppDatabase &db) { await(db.deleteTask(taskId(11))); },
        {taskId(11)});
    // The same values newRow gave t11 when it was created, plus completed, locked and rich notes
    // set explicitly. The re-created row then matches the one deleted.
    add(QStringLiteral("undo delete t11"), [](AppDatabase &db) {
        TasksTableCompanion row = newRow(taskId(11), day1, 10, QStringLiteral("1741000000000001"), false);
        row.isCompleted = false;
        row.isLocked = false;
        row.richNotes = std::optional<std::optional<QString>>(std::optional<QString>());
        await(db.createTask(row));
    });
    add(QStringLiteral("record a day"),
        [](AppDatabase &db) { await(db.recordStandupDay(QStringLiteral("2025-02-28"))); });
    add(QStringLiteral("focus 1500"), [](AppDatabase &db) { await(db.recordFocusSession(true, 1500)); });
    add(QStringLiteral("carry day 1 to day 2"),
        [](AppDatabase &db) { await(db.rollOpenItemsForward(day1, day2)); });
    add(QStringLiteral("rename t01 on day 2"),
        [](AppDatabase &db) {
            await(db.updateTaskFields(rolled(taskId(1), day2),
                                      {.title = QStringLiteral("Publish the release notes")}));
        },
        {rolled(taskId(1), day2)});
    add(QStringLiteral("toggle t03 on day 2"),
        [](AppDatabase &db) { await(db.updateTaskFields(rolled(taskId(3), day2), {.isCompleted = true})); },
        {rolled(taskId(3), day2)});
    // The rolled t06 is reordered here but deleted two ops later, so it never reaches day 3.
    add(QStringLiteral("reorder day 2"),
        [](AppDatabase &db) {
            await(db.updateTaskPriorities({rolled(taskId(5), day2), rolled(taskId(1), day2),
                                           rolled(taskId(3), day2), rolled(taskId(6), day2)}));
        },
        {rolled(taskId(5), day2), rolled(taskId(1), day2), rolled(taskId(3), day2), rolled(taskId(6), day2)});
    // Priority 20 places t13 after every carried item on day 2.
    add(QStringLiteral("create t13 on day 2"), [](AppDatabase &db) {
        await(db.createTask(newRow(taskId(13), day2, 20, QStringLiteral("work"), false)));
    });
    add(QStringLiteral("delete t06 on day 2"),
        [](AppDatabase &db) { await(db.deleteTask(rolled(taskId(6), day2))); }, {rolled(taskId(6), day2)});
    add(QStringLiteral("focus 300"), [](AppDatabase &db) { await(db.recordFocusSession(false, 300)); });
    add(QStringLiteral("project 2"), [](AppDatabase &db) {
        await(db.createProject(QStringLiteral("1741000000000002"), QStringLiteral("Garden")));
    });
    add(QStringLiteral("carry day 2 to day 3"),
        [](AppDatabase &db) { await(db.rollOpenItemsForward(day2, day3)); });
    add(QStringLiteral("notes t13 on day 3"),
        [](AppDatabase &db) {
            await(db.updateTaskFields(rolled(taskId(13), day3),
                                      {.notes = longNotes(QStringLiteral("day three"), 90)}));
        },
        {rolled(taskId(13), day3)});
    add(QStringLiteral("toggle t05 on day 3"),
        [](AppDatabase &db) {
            await(db.updateTaskFields(rolled(rolled(taskId(5), day2), day3), {.isCompleted = true}));
        },
        {rolled(rolled(taskId(5), day2), day3)});
    return ops;
}

// Opens an existing file read-write (without creating it) on the "unix" VFS, which bypasses the
// fault VFS. A failed open is stored in m_error rather than thrown. The 5-second busy timeout
// waits out locks held by another connection.
class RawConnection {
public:
    explicit RawConnection(const QString &path)
    {
        const int rc =
            sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, "unix");
        if (rc != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawConnection() { sqlite3_close_v2(m_db); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    const QString &error() const { return m_error; }

    // A failure throws with SQLite's message and the statement text appended.
    void exec(const char *sql)
    {
        char *message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : "unknown error";
            sqlite3_free(message);
            throw std::runtime_error(text + " in: " + sql);
        }
    }

    // Rows as text lines, columns separated by '|', NULL as "∅"; columns named in skip left out.
    QList<QByteArray> rows(const QByteArray &sql, const QByteArray &skip = {})
    {
        QList<QByteArray> out;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QByteArray line;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // Only one column name can be skipped per query.
                if (!skip.isEmpty() && skip == sqlite3_column_name(stmt, i))
                    continue;
                if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                    line += "\xe2\x88\x85";
                else
                    line += reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                line += '|';
            }
            out.append(line);
        }
        sqlite3_finalize(stmt);
        // An error in the middle of stepping throws instead of returning the rows read so far.
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return out;
    }

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
};

// Each version's tasks_table, as files of that version had it.
const char *const tasksV1 =
    "CREATE TABLE \"tasks_table\" (\"id\" TEXT NOT NULL, \"title\" TEXT NOT NULL, \"date_created\" TEXT NOT "
    "NULL, "
    "\"date_assigned\" TEXT NOT NULL, \"date_worked_on\" TEXT NULL, \"is_completed\" INTEGER NOT NULL "
    "DEFAULT 0 "
    "CHECK (\"is_completed\" IN (0, 1)), \"is_locked\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_locked\" IN "
    "(0, 1)), "
    "\"is_blocker\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_blocker\" IN (0, 1)), \"notes\" TEXT NULL, "
    "PRIMARY KEY (\"id\"))";

} // namespace

// A function-local static, so the list is built on the first call and then shared by every later
// call.
const QList<ScriptOp> &storeScript()
{
    static const QList<ScriptOp> script = buildScript();
    return script;
}

// Op 0 is 09:30 on 2025-03-05 and each later op is one minute on, so op 3 is 09:33.
QDateTime scriptClock(int op)
{
    return QDateTime(QDate(2025, 3, 5), QTime(9, 30)).addSecs(60 * op);
}

// Version 0 creates no file, so the store starts from nothing. For later versions an empty file is
// created first, because RawConnection opens without SQLITE_OPEN_CREATE.
void makeBaseFile(const QString &path, int version)
{
    if (version == 0)
        return;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot create the base file");
    }
    RawConnection db(path);
    db.exec("BEGIN");
    // The schema is built up by version: 2 adds priority, 3 adds standup_days, 4 adds
    // project_folders and project_id, and 5 adds focus_sessions. A version 3 file therefore has
    // standup_days and priority but no projects.
    if (version >= 3) {
        db.exec(
            "CREATE TABLE \"standup_days\" (\"date\" TEXT NOT NULL, \"created_at\" INTEGER NOT NULL DEFAULT "
            "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), PRIMARY KEY (\"date\"))");
        db.exec("INSERT INTO standup_days (date) VALUES ('2025-03-01'), ('2025-03-02')");
    }
    db.exec(tasksV1);
    if (version >= 2)
        db.exec("ALTER TABLE tasks_table ADD COLUMN \"priority\" INTEGER NOT NULL DEFAULT 0");
    if (version >= 4) {
        db.exec(
            "CREATE TABLE \"project_folders\" (\"id\" TEXT NOT NULL, \"name\" TEXT NOT NULL, \"created_at\" "
            "INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), PRIMARY KEY "
            "(\"id\"))");
        db.exec("ALTER TABLE tasks_table ADD COLUMN \"project_id\" TEXT NOT NULL DEFAULT 'work'");
    }
    if (version >= 5)
        db.exec("CREATE TABLE \"focus_sessions\" (\"id\" TEXT NOT NULL, \"date\" TEXT NOT NULL, \"seconds\" "
                "INTEGER "
                "NOT NULL, \"completed\" INTEGER NOT NULL DEFAULT 0 CHECK (\"completed\" IN (0, 1)), "
                "PRIMARY KEY (\"id\"))");
    // Twenty rows on three days; day 1 of the script is the last of them, so they are
    // carried forward too.
    const char *const days[] = {"2025-03-01", "2025-03-02", "2025-03-03"};
    // Row i falls on day i % 3. Its worked-on date is NULL when i is odd, it is completed when i %
    // 5 == 0 and it is a blocker when i % 7 == 0. So old0 is done and a blocker, old7 is a blocker
    // on 2025-03-02, and old14 is a blocker on 2025-03-03.
    for (int i = 0; i < 20; ++i) {
        const QByteArray day = days[i % 3];
        const QByteArray sql =
            "INSERT INTO tasks_table (id, title, date_created, date_assigned, date_worked_on, "
            "is_completed, is_blocker, notes) VALUES ('old" +
            QByteArray::number(i) + "', 'Old task " + QByteArray::number(i) + "', '" + day + "', '" + day +
            "', " + (i % 2 ? QByteArray("NULL") : "'" + day + "'") + ", " + QByteArray::number(i % 5 == 0) +
            ", " + QByteArray::number(i % 7 == 0) + ", '" + longNotes(QString::number(i), 8).toUtf8() + "')";
        db.exec(sql.constData());
    }
    // The version is set inside the same transaction, so the file is committed with both its
    // tables and its version.
    db.exec(QByteArray("PRAGMA user_version = " + QByteArray::number(version)).constData());
    db.exec("COMMIT");
}

// Takes the text before the first '|' of each row under the "table tasks_table" header, until the
// next "table " header. Rows are dumped with SELECT *, so this is the table's first column.
QStringList taskIdsIn(const StateDump &dump)
{
    QStringList ids;
    bool inTasks = false;
    for (const QByteArray &line : dump.text.split('\n')) {
        if (line.startsWith("table "))
            inTasks = line == "table tasks_table";
        else if (inTasks && !line.isEmpty())
            ids << QString::fromUtf8(line.left(line.indexOf('|')));
    }
    return ids;
}

StateDump dumpState(const QString &path)
{
    StateDump dump;
    // SQLite creates the file empty before it writes the first page: the store takes an
    // empty file for a new one, and so does the dump.
    if (!QFile::exists(path) || QFileInfo(path).size() == 0) {
        dump.integrity = QStringLiteral("ok");
        dump.text = "no file\n";
        dump.hash = QCryptographicHash::hash(dump.text, QCryptographicHash::Sha1).toHex().left(12);
        return dump;
    }
    RawConnection db(path);
    if (!db.error().isEmpty()) {
        dump.error = db.error();
        return dump;
    }
    try {
        // Rows are joined with spaces, and the chop removes the last row's trailing '|', so a
        // healthy file reads "ok".
        dump.integrity = QString::fromUtf8(db.rows("PRAGMA integrity_check").join(' '));
        dump.integrity.chop(1);
        // The '|' is kept here, so the line reads, for example, "user_version 6|".
        dump.text += "user_version " + db.rows("PRAGMA user_version").value(0) + '\n';
        const QList<QByteArray> schema = db.rows("SELECT type, name, sql FROM sqlite_master ORDER BY name");
        for (const QByteArray &line : schema)
            dump.text += line + '\n';
        const QList<QByteArray> tables =
            db.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        // The chop strips the '|' from the table name before it is used in a header and a query.
        for (QByteArray table : tables) {
            table.chop(1);
            dump.text += "table " + table + '\n';
            // created_at is left out because its default comes from the wall clock and would
            // differ between otherwise equal runs. Ordering by the first column makes the row
            // order repeatable.
            for (const QByteArray &line : db.rows("SELECT * FROM \"" + table + "\" ORDER BY 1", "created_at"))
                dump.text += line + '\n';
        }
    } catch (const std::exception &error) {
        dump.error = QString::fromUtf8(error.what());
        return dump;
    }
    // A new file whose first transaction was rolled back is as empty as no file at all.
    if (dump.text == "user_version 0|\n")
        dump.text = "no file\n";
    // The first 12 hex digits of the SHA-1 of the dump text serve as a short fingerprint for
    // telling states apart.
    dump.hash = QCryptographicHash::hash(dump.text, QCryptographicHash::Sha1).toHex().left(12);
    return dump;
}

} // namespace quorvel::faults
