#include "database/store_operations.h"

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

    QSet<QString> existing;
    SqliteStatement targetIds = db.prepare("SELECT \"id\" FROM \"tasks_table\" WHERE \"date_assigned\" = ?");
    targetIds.bind(1, toDate);
    while (targetIds.step())
        existing.insert(targetIds.text(0));

    SqliteStatement open = db.prepare(
        "SELECT \"id\", \"title\", \"date_created\", \"is_blocker\", \"notes\", \"rich_notes\", "
        "\"priority\", "
        "\"project_id\" FROM \"tasks_table\" WHERE \"date_assigned\" = ? AND \"is_completed\" = 0");
    open.bind(1, fromDate);
    SqliteStatement insert = db.prepare("INSERT INTO \"tasks_table\" (\"id\", \"title\", \"date_created\", "
                                        "\"date_assigned\", \"date_worked_on\", "
                                        "\"is_completed\", \"is_locked\", \"is_blocker\", \"notes\", "
                                        "\"rich_notes\", \"priority\", \"project_id\") "
                                        "VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?)");
    const QString suffix = QStringLiteral("_roll_") + toDate;
    QList<qint64> inserted;
    while (open.step()) {
        const QString copyId = open.text(0) + suffix;
        if (existing.contains(copyId))
            continue;
        insert.reset();
        insert.bind(1, copyId);
        insert.bind(2, open.text(1));
        insert.bind(3, open.text(2));
        insert.bind(4, toDate);
        insert.bind(5, toDate);
        insert.bind(6, open.integer(3));
        insert.bind(7, open.nullableText(4));
        insert.bind(8, open.nullableText(5));
        insert.bind(9, open.integer(6));
        insert.bind(10, open.text(7));
        insert.run();
        inserted.append(db.lastInsertRowid());
    }
    transaction.commit();
    session.patchTasks({}, inserted);
}

void seedWorkDemoHistory(StoreSession &session)
{
    SqliteDatabase &db = session.db();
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

} // namespace quorvel::operations
