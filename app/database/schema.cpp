#include "database/schema.h"

#include "database/app_database.h"
#include "database/sqlite_handle.h"

#include <QByteArray>

namespace quorvel::schema {

// The is_ columns take only 0 or 1; project_id defaults to 'work', the folder beforeOpen makes
// sure exists.
const char *const createTasksTable =
    "CREATE TABLE IF NOT EXISTS \"tasks_table\" ("
    "\"id\" TEXT NOT NULL, "
    "\"title\" TEXT NOT NULL, "
    "\"date_created\" TEXT NOT NULL, "
    "\"date_assigned\" TEXT NOT NULL, "
    "\"date_worked_on\" TEXT NULL, "
    "\"is_completed\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_completed\" IN (0, 1)), "
    "\"is_locked\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_locked\" IN (0, 1)), "
    "\"is_blocker\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_blocker\" IN (0, 1)), "
    "\"notes\" TEXT NULL, "
    "\"rich_notes\" TEXT NULL, "
    "\"priority\" INTEGER NOT NULL DEFAULT 0, "
    "\"project_id\" TEXT NOT NULL DEFAULT 'work', "
    "PRIMARY KEY (\"id\"))";

// created_at defaults to the insert time as whole seconds since the epoch.
const char *const createStandupDays =
    "CREATE TABLE IF NOT EXISTS \"standup_days\" ("
    "\"date\" TEXT NOT NULL, "
    "\"created_at\" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "
    "PRIMARY KEY (\"date\"))";

const char *const createProjectFolders =
    "CREATE TABLE IF NOT EXISTS \"project_folders\" ("
    "\"id\" TEXT NOT NULL, "
    "\"name\" TEXT NOT NULL, "
    "\"created_at\" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "
    "PRIMARY KEY (\"id\"))";

const char *const createFocusSessions =
    "CREATE TABLE IF NOT EXISTS \"focus_sessions\" ("
    "\"id\" TEXT NOT NULL, "
    "\"date\" TEXT NOT NULL, "
    "\"seconds\" INTEGER NOT NULL, "
    "\"completed\" INTEGER NOT NULL DEFAULT 0 CHECK (\"completed\" IN (0, 1)), "
    "PRIMARY KEY (\"id\"))";

const char *const dayIndexName = "tasks_table_date_assigned";
const char *const createDayIndex =
    "CREATE INDEX IF NOT EXISTS \"tasks_table_date_assigned\" ON \"tasks_table\" (\"date_assigned\")";

bool hasDayIndex(SqliteDatabase &db)
{
    SqliteStatement index = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
    index.bind(1, QString::fromLatin1(dayIndexName));
    // True when sqlite_master lists an index by that name, whatever table it is on.
    return index.step();
}

namespace {

void createAllTables(SqliteDatabase &db)
{
    // IF NOT EXISTS lets this run on a file that already holds some of the tables, as
    // rebuildTasksTable needs.
    db.exec(createTasksTable);
    db.exec(createStandupDays);
    db.exec(createProjectFolders);
    db.exec(createFocusSessions);
}

bool tasksTableHasColumn(SqliteDatabase &db, const char *column)
{
    SqliteStatement info = db.prepare("PRAGMA table_info(\"tasks_table\")");
    while (info.step()) {
        if (info.bytes(1) == QByteArrayView(column))
            return true;
    }
    return false;
}

void rebuildTasksTable(SqliteDatabase &db)
{
    db.exec("CREATE TABLE IF NOT EXISTS tasks_backup AS SELECT * FROM tasks_table");
    db.exec("DROP TABLE IF EXISTS \"tasks_table\"");
    // Recreating through createAllTables gives tasks_table its current shape, project_id and
    // rich_notes included, which is why the later steps check for a column before adding it.
    createAllTables(db);
    // project_id and rich_notes are not copied and take their defaults, 'work' and NULL; an empty
    // date_worked_on takes the task's date_assigned.
    db.exec("INSERT INTO tasks_table ( id, title, date_created, date_assigned, date_worked_on, is_completed, "
            "is_locked, is_blocker, notes, priority ) SELECT id, title, date_created, date_assigned, "
            "COALESCE(date_worked_on, date_assigned) as date_worked_on, is_completed, is_locked, is_blocker, "
            "notes, 0 FROM tasks_backup");
    // Priorities count from 0 within each day and blocker flag, by creation time: three
    // non-blocker tasks on one day created in the order a, b, c get 0, 1, 2.
    db.exec(
        "WITH ranked AS ( SELECT id, ROW_NUMBER() OVER ( PARTITION BY date_assigned, is_blocker ORDER BY "
        "date_created ) - 1 as new_priority FROM tasks_table ) UPDATE tasks_table SET priority = ( SELECT "
        "new_priority FROM ranked WHERE ranked.id = tasks_table.id )");
    db.exec("DROP TABLE IF EXISTS tasks_backup");
}

// A file with user_version 0 that already holds tables other than ours belongs to another
// program: creating our tables in it would change a file we were never meant to write.
void refuseForeignFile(SqliteDatabase &db)
{
    // Indexes and triggers on our own tables are not counted, since their tbl_name is one of ours.
    SqliteStatement tables = db.prepare(
        "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' AND name NOT IN "
        "('tasks_table', 'standup_days', 'project_folders', 'focus_sessions') "
        "AND tbl_name NOT IN ('tasks_table', 'standup_days', 'project_folders', 'focus_sessions')");
    if (tables.step() && tables.integer(0) > 0)
        throw DatabaseError(
            QStringLiteral("The file is not a Quorvel database (it holds another program's tables): %1")
                .arg(db.path()),
            0, db.path());
}

} // namespace

void create(SqliteDatabase &db)
{
    createAllTables(db);
}

// A file at version 4 runs only the steps for 5 and 6; one at version 1 runs all five, starting
// with the rebuild.
void upgrade(SqliteDatabase &db, int from)
{
    if (from < 2)
        rebuildTasksTable(db);
    if (from < 3) {
        db.exec(createStandupDays);
        // Every day that has tasks gets a standup row; OR IGNORE skips days already listed.
        db.exec("INSERT OR IGNORE INTO standup_days (date) SELECT DISTINCT date_assigned FROM tasks_table");
    }
    if (from < 4) {
        db.exec(createProjectFolders);
        // ADD COLUMN fails on a column that exists, and a file rebuilt from version 1 already has
        // it.
        if (!tasksTableHasColumn(db, "project_id"))
            db.exec("ALTER TABLE \"tasks_table\" ADD COLUMN \"project_id\" TEXT NOT NULL DEFAULT 'work'");
    }
    if (from < 5)
        db.exec(createFocusSessions);
    if (from < 6 && !tasksTableHasColumn(db, "rich_notes"))
        db.exec("ALTER TABLE \"tasks_table\" ADD COLUMN \"rich_notes\" TEXT NULL");
}

void beforeOpen(SqliteDatabase &db, int previousVersion)
{
    // The checks come before the upsert so that a file failing them gets no write at all
    // and reports the check's message, not a missing project_folders.
    if (previousVersion != 0 && previousVersion != AppDatabase::schemaVersion) {
        SqliteStatement table =
            db.prepare("SELECT name FROM sqlite_master WHERE type='table' AND name='tasks_table'");
        if (!table.step())
            throw DatabaseError(QStringLiteral("Migration failed: tasks_table not found"), 0, db.path());
        if (!tasksTableHasColumn(db, "priority"))
            throw DatabaseError(QStringLiteral("Migration failed: priority column not found"), 0, db.path());
    }

    // Every opening makes sure the 'work' folder that project_id defaults to exists, and resets
    // its name to Work if it was renamed.
    SqliteStatement upsert = db.prepare("INSERT INTO \"project_folders\" (\"id\", \"name\") VALUES (?, ?) "
                                        "ON CONFLICT(\"id\") DO UPDATE SET \"name\" = excluded.\"name\"");
    upsert.bind(1, QStringLiteral("work"));
    upsert.bind(2, QStringLiteral("Work"));
    upsert.run();
}

QByteArray currentVersionStatement()
{
    return "PRAGMA user_version = " + QByteArray::number(AppDatabase::schemaVersion);
}

int migrate(SqliteDatabase &db)
{
    // A new empty file, or one with no version set, reads as 0.
    const int previous = int(db.queryInteger("PRAGMA user_version"));
    // A newer release wrote this file: stamping our version on it would make that release
    // skip its own migrations later, so it is left exactly as it is.
    if (previous > AppDatabase::schemaVersion)
        throw DatabaseError(
            QStringLiteral("The database file was written by a newer version of Quorvel (file "
                           "version %1; this version reads up to %2) and is left unchanged: %3")
                .arg(previous)
                .arg(AppDatabase::schemaVersion)
                .arg(db.path()),
            0, db.path());
    // A current file runs beforeOpen with no transaction, so each statement commits on its own.
    if (previous == AppDatabase::schemaVersion) {
        beforeOpen(db, previous);
        return previous;
    }
    // Every step and the new version commit together: a crash, a full disk or a failed
    // check leaves the file as it was, never half migrated, and the next opening starts over.
    WriteTransaction transaction(db);
    if (previous == 0) {
        refuseForeignFile(db);
        create(db);
    } else {
        upgrade(db, previous);
    }
    beforeOpen(db, previous);
    db.exec(currentVersionStatement().constData());
    transaction.commit();
    return previous;
}

} // namespace quorvel::schema
