#include "database/store_operations.h"

#include "database/schema.h"
#include "database/store_session.h"

#include <QSet>

namespace quorvel::operations {

namespace {

void insertStandupDay(SqliteDatabase &db, const QString &date)
{
    // The conflict clause leaves created_at of a recorded day as it was.
    SqliteStatement insert = db.prepare("INSERT INTO \"standup_days\" (\"date\") VALUES (?) ON "
                                        "CONFLICT(\"date\") DO UPDATE SET \"date\" = excluded.\"date\"");
    insert.bind(1, date);
    insert.run();
}

struct DemoRow {
    const char *day;
    const char *title;
    bool completed;
};

constexpr DemoRow demoRows[] = {
    {"2025-02-12", "Prepared quarterly planning notes", true},
    {"2025-02-12", "Follow up on design review", true},
    {"2025-06-18", "Reviewed release checklist", true},
    {"2025-11-07", "Documented customer feedback", false},
    {"2026-01-15", "Planned January milestones", true},
    {"2026-03-24", "Updated project dependencies", true},
    {"2026-05-08", "Shared weekly progress summary", false},
    {"2026-07-17", "Resolved onboarding feedback", true},
};

} // namespace

const char *const carryDaysStatement =
    "SELECT \"id\", \"title\", \"date_created\", \"is_blocker\", \"notes\", \"rich_notes\", "
    "\"priority\", \"project_id\", \"date_assigned\" = ? FROM \"tasks_table\" "
    "WHERE \"date_assigned\" = ? OR (\"date_assigned\" = ? AND \"is_completed\" = 0) ORDER BY rowid";

void recordStandupDay(StoreSession &session, const QString &date)
{
    insertStandupDay(session.db(), date);
}

QStringList getRecordedStandupDays(StoreSession &session)
{
    SqliteStatement select =
        session.db().prepare("SELECT \"date\" FROM \"standup_days\" ORDER BY \"date\" DESC");
    QStringList days;
    while (select.step())
        days.append(select.text(0));
    return days;
}

void rollOpenItemsForward(StoreSession &session, const QString &fromDate, const QString &toDate)
{
    SqliteDatabase &db = session.db();
    if (fromDate == toDate)
        return;
    WriteTransaction transaction(db);
    insertStandupDay(db, fromDate);
    insertStandupDay(db, toDate);

    // One statement for both days: through the day index it reads only their rows, and on
    // a file that lacks the index it is still a single pass over the history, not two.
    QSet<QString> existing;
    struct OpenItem {
        QString id, title, dateCreated;
        qint64 isBlocker = 0;
        std::optional<QString> notes, richNotes;
        qint64 priority = 0;
        QString projectId;
    };
    QList<OpenItem> open;
    SqliteStatement both = db.prepare(carryDaysStatement);
    both.bind(1, toDate);
    both.bind(2, toDate);
    both.bind(3, fromDate);
    while (both.step()) {
        if (both.integer(8) != 0) {
            existing.insert(both.text(0));
            continue;
        }
        open.append({both.text(0), both.text(1), both.text(2), both.integer(3), both.nullableText(4),
                     both.nullableText(5), both.integer(6), both.text(7)});
    }
    SqliteStatement insert = db.prepare("INSERT INTO \"tasks_table\" (\"id\", \"title\", \"date_created\", "
                                        "\"date_assigned\", \"date_worked_on\", "
                                        "\"is_completed\", \"is_locked\", \"is_blocker\", \"notes\", "
                                        "\"rich_notes\", \"priority\", \"project_id\") "
                                        "VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?)");
    const QString suffix = QStringLiteral("_roll_") + toDate;
    QList<qint64> inserted;
    for (const OpenItem &item : std::as_const(open)) {
        const QString copyId = item.id + suffix;
        if (existing.contains(copyId))
            continue;
        insert.reset();
        insert.bind(1, copyId);
        insert.bind(2, item.title);
        insert.bind(3, item.dateCreated);
        insert.bind(4, toDate);
        insert.bind(5, toDate);
        insert.bind(6, item.isBlocker);
        insert.bind(7, item.notes);
        insert.bind(8, item.richNotes);
        insert.bind(9, item.priority);
        insert.bind(10, item.projectId);
        insert.run();
        inserted.append(db.lastInsertRowid());
    }
    transaction.commit();
    session.patchTasks({}, inserted);
}

void seedWorkDemoHistory(StoreSession &session)
{
    SqliteDatabase &db = session.db();
    // Only a file that has never recorded a day is new: in one that has been used, a demo row
    // the person deleted stays deleted, and their history holds no work they never did.
    if (db.queryInteger("SELECT EXISTS (SELECT 1 FROM \"standup_days\")") != 0)
        return;
    SqliteStatement insert = db.prepare(
        "INSERT OR IGNORE INTO \"tasks_table\" (\"id\", \"title\", \"date_created\", \"date_assigned\", "
        "\"date_worked_on\", \"is_completed\", \"notes\", \"rich_notes\", \"priority\", \"project_id\") "
        "VALUES (?, ?, ?, ?, ?, ?, ?, NULL, ?, 'work')");
    const QString notes = QStringLiteral("Demo history for previewing project navigation.");
    QList<qint64> inserted;
    try {
        for (qint64 i = 0; i < qint64(std::size(demoRows)); ++i) {
            const DemoRow &demo = demoRows[i];
            const QString day = QString::fromLatin1(demo.day);
            insert.reset();
            insert.bind(1, QStringLiteral("work_demo_%1_%2").arg(day).arg(i));
            insert.bind(2, QString::fromUtf8(demo.title));
            insert.bind(3, day);
            insert.bind(4, day);
            insert.bind(5, day);
            insert.bind(6, demo.completed);
            insert.bind(7, notes);
            insert.bind(8, i);
            insert.run();
            if (db.changes() > 0)
                inserted.append(db.lastInsertRowid());
        }
    } catch (...) {
        // Rows inserted before the failure stay, so the snapshot must show them too.
        session.patchTasks({}, inserted);
        throw;
    }
    session.patchTasks({}, inserted);
}

bool ensureDayIndex(StoreSession &session)
{
    SqliteDatabase &db = session.db();
    if (schema::hasDayIndex(db))
        return false;
    // Its own transaction: the table and user_version stay as they are, so a build that does
    // not know the index reads the file as before.
    WriteTransaction transaction(db);
    db.exec(schema::createDayIndex);
    transaction.commit();
    return true;
}

} // namespace quorvel::operations
