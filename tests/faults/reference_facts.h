/*
 * Opens a finished file read-only through the named "unix" VFS rather than the default, and
 * condenses its rows into short text lines with a fixed set of queries. expectedReferenceFacts
 * holds the same lines written out by hand for each base version, so a test compares the two lists
 * directly. A file that cannot be opened, or a query that fails, becomes one message line, so a
 * mismatch shows up in the comparison rather than as an exception.
 */
#pragma once

// What the whole script must leave in the file, written out by hand. The fault tests judge
// every faulty run against the states of a reference run of the same store, so a write that
// is wrong every time (but atomic) would become the reference; these facts do not come from
// the store.

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

namespace quorvel::faults {

// The file's rows as short lines: per day the ids by priority (with "done", "blocker" and
// the project when it is not "work"), some titles and notes, what carried copies keep, the
// projects, recorded days and focus sessions.
inline QStringList referenceFacts(const QString &path)
{
    sqlite3 *db = nullptr;
    QStringList facts;
    // Naming "unix" bypasses the fault VFS if one is registered as default, so reading the facts
    // neither counts toward nor disturbs a fault plan.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, "unix") !=
        SQLITE_OK) {
        // The handle is closed even on failure because sqlite3_open_v2 can return one together
        // with an error.
        sqlite3_close_v2(db);
        return {QStringLiteral("cannot open ") + path};
    }
    // Each result row contributes its first column as one line. A query that fails to prepare adds
    // its error message in place of its rows.
    const auto lines = [db, &facts](const char *sql) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            facts << QString::fromUtf8(sqlite3_errmsg(db));
            return;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW)
            facts << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    };
    lines("SELECT 'user_version ' || user_version FROM pragma_user_version");
    // One line per day, with the items in priority order and then by id compared as text. For
    // example, t04 becomes "t04 3 blocker", and t10 in the side project becomes "t10 9
    // 1741000000000001". Rows in project "work" show no project. This is why "old14_roll…" sorts
    // before "old2_roll…" when both have priority 0.
    lines(
        "SELECT date_assigned || ': ' || group_concat(item, ', ') FROM (SELECT date_assigned, id || ' ' || "
        "priority || CASE WHEN is_completed THEN ' done' ELSE '' END || CASE WHEN is_blocker THEN ' blocker' "
        "ELSE '' END || CASE WHEN project_id <> 'work' THEN ' ' || project_id ELSE '' END AS item FROM "
        "tasks_table ORDER BY date_assigned, priority, id) GROUP BY date_assigned ORDER BY date_assigned");
    // Matches t01 and its carried copies, whose titles show which renames landed on which day.
    lines("SELECT 'title ' || id || ': ' || title FROM tasks_table WHERE id LIKE 't01%' ORDER BY id");
    lines(
        "SELECT 'notes ' || id || ': ' || substr(notes, 1, instr(notes, ':') - 1) || CASE WHEN rich_notes IS "
        "NULL THEN '' ELSE ' + ' || substr(rich_notes, 1, instr(rich_notes, ':') - 1) END FROM tasks_table "
        "WHERE id LIKE 't03%' OR id LIKE 't13%' ORDER BY id");
    // The copies of t04 keep the day they were created while date_worked_on follows each carry.
    // ifnull prints a missing date as the word NULL.
    lines("SELECT 'copy ' || id || ' created ' || date_created || ', worked on ' || ifnull(date_worked_on, "
          "'NULL') || ', locked ' || is_locked FROM tasks_table WHERE id LIKE 't04%' ORDER BY id");
    lines("SELECT 'project ' || id || ' ' || name FROM project_folders ORDER BY id");
    lines("SELECT 'days ' || group_concat(date, ', ') FROM (SELECT date FROM standup_days ORDER BY date)");
    // Ordered by id, so the 1500-second session comes before the 300-second one only if their ids
    // sort that way.
    lines(
        "SELECT 'focus ' || date || ' ' || seconds || CASE WHEN completed THEN ' completed' ELSE '' END FROM "
        "focus_sessions ORDER BY id");
    sqlite3_close_v2(db);
    return facts;
}

// The facts of a new file (version 0) or an old file (version 1, 3 or 5, with its twenty old
// rows) after the whole script; empty for the versions that are not written out.
inline QStringList expectedReferenceFacts(int version)
{
    // Every version listed here is expected to reach user_version 6 after the script.
    QStringList facts{QStringLiteral("user_version 6")};
    // In these lines the old rows of a version 1 file have priorities that count up within each
    // day. The old rows of versions 3 and 5 all keep 0.
    if (version == 1) {
        facts
            << QStringLiteral(
                   "2025-03-01: old0 0 done blocker, old3 0, old6 1, old9 2, old12 3, old15 4 done, "
                   "old18 5")
            << QStringLiteral("2025-03-02: old1 0, old7 0 blocker, old4 1, old10 2 done, old13 3, old16 4, "
                              "old19 5")
            << QStringLiteral(
                   "2025-03-03: old14 0 blocker, old2 0, t09 0, old5 1 done, t07 1, old8 2, t06 2, old11 3, "
                   "t04 3 blocker, t05 3, old17 4, t03 4, t02 5 done, t01 6, t08 7 blocker, "
                   "t10 9 1741000000000001, t11 10 1741000000000001, t12 11 blocker 1741000000000001")
            << QStringLiteral(
                   "2025-03-04: old14_roll_2025-03-04 0 blocker, old2_roll_2025-03-04 0, t05_roll_2025-03-04 "
                   "0, "
                   "t09_roll_2025-03-04 0, t01_roll_2025-03-04 1, t07_roll_2025-03-04 1, "
                   "old8_roll_2025-03-04 2, "
                   "t03_roll_2025-03-04 2 done, old11_roll_2025-03-04 3, t04_roll_2025-03-04 3 blocker, "
                   "old17_roll_2025-03-04 4, t08_roll_2025-03-04 7 blocker, "
                   "t10_roll_2025-03-04 9 1741000000000001, t11_roll_2025-03-04 10 1741000000000001, "
                   "t12_roll_2025-03-04 11 blocker 1741000000000001, t13 20")
            << QStringLiteral(
                   "2025-03-05: old14_roll_2025-03-04_roll_2025-03-05 0 blocker, "
                   "old2_roll_2025-03-04_roll_2025-03-05 0, t05_roll_2025-03-04_roll_2025-03-05 0 done, "
                   "t09_roll_2025-03-04_roll_2025-03-05 0, t01_roll_2025-03-04_roll_2025-03-05 1, "
                   "t07_roll_2025-03-04_roll_2025-03-05 1, old8_roll_2025-03-04_roll_2025-03-05 2, "
                   "old11_roll_2025-03-04_roll_2025-03-05 3, t04_roll_2025-03-04_roll_2025-03-05 3 blocker, "
                   "old17_roll_2025-03-04_roll_2025-03-05 4, t08_roll_2025-03-04_roll_2025-03-05 7 blocker, "
                   "t10_roll_2025-03-04_roll_2025-03-05 9 1741000000000001, "
                   "t11_roll_2025-03-04_roll_2025-03-05 10 1741000000000001, "
                   "t12_roll_2025-03-04_roll_2025-03-05 11 blocker 1741000000000001, t13_roll_2025-03-05 20");
    } else if (version == 0) {
        // A new file holds only the script's rows. t02 (done) and t06 (deleted on day 2) are
        // missing from the later days, and t03 drops out after day 2 because it was toggled done
        // there. t13 is created on day 2 with priority 20, so it has only one roll suffix on day
        // 3. t11 is back on day 1 at priority 10 after its delete and undo.
        facts
            << QStringLiteral(
                   "2025-03-03: t09 0, t07 1, t06 2, t04 3 blocker, t05 3, t03 4, t02 5 done, t01 6, "
                   "t08 7 blocker, t10 9 1741000000000001, t11 10 1741000000000001, "
                   "t12 11 blocker 1741000000000001")
            << QStringLiteral(
                   "2025-03-04: t05_roll_2025-03-04 0, t09_roll_2025-03-04 0, t01_roll_2025-03-04 1, "
                   "t07_roll_2025-03-04 1, t03_roll_2025-03-04 2 done, t04_roll_2025-03-04 3 blocker, "
                   "t08_roll_2025-03-04 7 blocker, t10_roll_2025-03-04 9 1741000000000001, "
                   "t11_roll_2025-03-04 10 1741000000000001, t12_roll_2025-03-04 11 blocker "
                   "1741000000000001, "
                   "t13 20")
            << QStringLiteral(
                   "2025-03-05: t05_roll_2025-03-04_roll_2025-03-05 0 done, "
                   "t09_roll_2025-03-04_roll_2025-03-05 "
                   "0, t01_roll_2025-03-04_roll_2025-03-05 1, t07_roll_2025-03-04_roll_2025-03-05 1, "
                   "t04_roll_2025-03-04_roll_2025-03-05 3 blocker, t08_roll_2025-03-04_roll_2025-03-05 7 "
                   "blocker, "
                   "t10_roll_2025-03-04_roll_2025-03-05 9 1741000000000001, "
                   "t11_roll_2025-03-04_roll_2025-03-05 10 1741000000000001, "
                   "t12_roll_2025-03-04_roll_2025-03-05 11 blocker 1741000000000001, t13_roll_2025-03-05 20");
    } else if (version == 3 || version == 5) {
        // These files already had a priority column: the old rows keep its default 0, so they
        // sort by id (as text) among the day's first.
        facts
            << QStringLiteral(
                   "2025-03-01: old0 0 done blocker, old12 0, old15 0 done, old18 0, old3 0, old6 0, "
                   "old9 0")
            << QStringLiteral("2025-03-02: old1 0, old10 0 done, old13 0, old16 0, old19 0, old4 0, old7 0 "
                              "blocker")
            << QStringLiteral(
                   "2025-03-03: old11 0, old14 0 blocker, old17 0, old2 0, old5 0 done, old8 0, t09 0, t07 "
                   "1, "
                   "t06 2, t04 3 blocker, t05 3, t03 4, t02 5 done, t01 6, t08 7 blocker, "
                   "t10 9 1741000000000001, t11 10 1741000000000001, t12 11 blocker 1741000000000001")
            << QStringLiteral(
                   "2025-03-04: old11_roll_2025-03-04 0, old14_roll_2025-03-04 0 blocker, "
                   "old17_roll_2025-03-04 0, old2_roll_2025-03-04 0, old8_roll_2025-03-04 0, "
                   "t05_roll_2025-03-04 0, t09_roll_2025-03-04 0, t01_roll_2025-03-04 1, "
                   "t07_roll_2025-03-04 1, t03_roll_2025-03-04 2 done, t04_roll_2025-03-04 3 blocker, "
                   "t08_roll_2025-03-04 7 blocker, t10_roll_2025-03-04 9 1741000000000001, "
                   "t11_roll_2025-03-04 10 1741000000000001, t12_roll_2025-03-04 11 blocker "
                   "1741000000000001, "
                   "t13 20")
            << QStringLiteral(
                   "2025-03-05: old11_roll_2025-03-04_roll_2025-03-05 0, "
                   "old14_roll_2025-03-04_roll_2025-03-05 0 blocker, old17_roll_2025-03-04_roll_2025-03-05 "
                   "0, "
                   "old2_roll_2025-03-04_roll_2025-03-05 0, old8_roll_2025-03-04_roll_2025-03-05 0, "
                   "t05_roll_2025-03-04_roll_2025-03-05 0 done, t09_roll_2025-03-04_roll_2025-03-05 0, "
                   "t01_roll_2025-03-04_roll_2025-03-05 1, t07_roll_2025-03-04_roll_2025-03-05 1, "
                   "t04_roll_2025-03-04_roll_2025-03-05 3 blocker, t08_roll_2025-03-04_roll_2025-03-05 7 "
                   "blocker, t10_roll_2025-03-04_roll_2025-03-05 9 1741000000000001, "
                   "t11_roll_2025-03-04_roll_2025-03-05 10 1741000000000001, "
                   "t12_roll_2025-03-04_roll_2025-03-05 11 blocker 1741000000000001, t13_roll_2025-03-05 20");
    } else {
        // Versions 2, 4 and anything above 5 have no written facts, so the caller gets an empty
        // list.
        return {};
    }
    // This tail is shared by every version listed. Only the days line differs: a version 0 file
    // lacks 2025-03-01 and 2025-03-02.
    facts
        << QStringLiteral("title t01: Write the release notes")
        << QStringLiteral("title t01_roll_2025-03-04: Publish the release notes")
        << QStringLiteral("title t01_roll_2025-03-04_roll_2025-03-05: Publish the release notes")
        << QStringLiteral("notes t03: - edited line 0 + [{\"insert\"")
        << QStringLiteral("notes t03_roll_2025-03-04: - edited line 0 + [{\"insert\"")
        << QStringLiteral("notes t13: - t13 line 0")
        << QStringLiteral("notes t13_roll_2025-03-05: - day three line 0")
        << QStringLiteral("copy t04 created 2025-03-03, worked on 2025-03-03, locked 0")
        << QStringLiteral("copy t04_roll_2025-03-04 created 2025-03-03, worked on 2025-03-04, locked 0")
        << QStringLiteral(
               "copy t04_roll_2025-03-04_roll_2025-03-05 created 2025-03-03, worked on 2025-03-05, locked 0")
        << QStringLiteral("project 1741000000000001 Side project")
        << QStringLiteral("project 1741000000000002 Garden") << QStringLiteral("project work Work")
        << (version != 0 ? QStringLiteral("days 2025-02-28, 2025-03-01, 2025-03-02, 2025-03-03, 2025-03-04, "
                                          "2025-03-05")
                         : QStringLiteral("days 2025-02-28, 2025-03-03, 2025-03-04, 2025-03-05"))
        << QStringLiteral("focus 2025-03-05 1500 completed") << QStringLiteral("focus 2025-03-05 300");
    return facts;
}

} // namespace quorvel::faults
