/*
 * Runs task reads and writes for a StoreSession. Reads return the session's lists. Each write runs
 * its SQL, then calls session.patchTasks with the keys the touched rows had beforehand and the
 * rowids of the rows as they now are, so the cached list follows the file without a full reload.
 * Keys are taken before the SQL runs, while rows still hold their old day and priority. Writes
 * made of several statements run in a WriteTransaction and patch only after the commit.
 */
#include "database/store_operations.h"

#include "database/store_session.h"

#include <QByteArray>

namespace quorvel::operations {

TaskList getAllTasks(StoreSession &session)
{
    return session.allTasks();
}

TaskList getTasksOfDay(StoreSession &session, const QString &dateAssigned)
{
    return session.dayTasks(dateAssigned);
}

namespace {
// The insert alone, inside the caller's transaction.
qint64 insertTask(StoreSession &session, const TasksTableCompanion &row)
{
    // A missing required field throws before any SQL runs, with code 0 and the file path.
    if (!row.id || !row.title || !row.dateCreated || !row.dateAssigned)
        throw DatabaseError(QStringLiteral("createTask needs id, title, dateCreated and dateAssigned"), 0,
                            session.filePath());
    SqliteDatabase &db = session.db();

    // Only present fields are written, so absent ones take the column defaults.
    QByteArray columns;
    QByteArray placeholders;
    // Builds the quoted column list and its "?" placeholders in one order. Example: with only
    // priority present beyond the required four, the columns are id, title, date_created,
    // date_assigned and priority, with five placeholders.
    const auto add = [&](bool present, const char *column) {
        if (!present)
            return;
        if (!columns.isEmpty()) {
            columns += ", ";
            placeholders += ", ";
        }
        columns += '"';
        columns += column;
        columns += '"';
        placeholders += '?';
    };
    add(true, "id");
    add(true, "title");
    add(true, "date_created");
    add(true, "date_assigned");
    add(row.dateWorkedOn.has_value(), "date_worked_on");
    add(row.isCompleted.has_value(), "is_completed");
    add(row.isLocked.has_value(), "is_locked");
    add(row.isBlocker.has_value(), "is_blocker");
    add(row.notes.has_value(), "notes");
    add(row.richNotes.has_value(), "rich_notes");
    add(row.priority.has_value(), "priority");
    add(row.projectId.has_value(), "project_id");
    const QByteArray sql = "INSERT INTO \"tasks_table\" (" + columns + ") VALUES (" + placeholders + ")";

    SqliteStatement insert = db.prepare(sql.constData());
    // Binding must follow the same order as the add calls above; index advances only for present
    // fields.
    int index = 1;
    insert.bind(index++, *row.id);
    insert.bind(index++, *row.title);
    insert.bind(index++, *row.dateCreated);
    insert.bind(index++, *row.dateAssigned);
    if (row.dateWorkedOn)
        insert.bind(index++, *row.dateWorkedOn);
    if (row.isCompleted)
        insert.bind(index++, *row.isCompleted);
    if (row.isLocked)
        insert.bind(index++, *row.isLocked);
    if (row.isBlocker)
        insert.bind(index++, *row.isBlocker);
    if (row.notes)
        insert.bind(index++, *row.notes);
    if (row.richNotes)
        insert.bind(index++, *row.richNotes);
    if (row.priority)
        insert.bind(index++, *row.priority);
    if (row.projectId)
        insert.bind(index++, *row.projectId);
    insert.run();
    // The rowid of the row just inserted on this connection.
    return db.lastInsertRowid();
}
} // namespace

qint64 createTask(StoreSession &session, const TasksTableCompanion &row)
{
    WriteTransaction transaction(session.db());
    const qint64 rowid = insertTask(session, row);
    transaction.commit();
    // Nothing is removed and one row is added.
    session.patchTasks({}, {rowid});
    return rowid;
}

qint64 createTaskInOrder(StoreSession &session, const TasksTableCompanion &row, const QStringList &ids)
{
    SqliteDatabase &db = session.db();
    WriteTransaction transaction(db);
    // Keys are taken before priorities change, so the old entries can be removed from the
    // snapshot.
    const QList<TaskSnapshot::Key> before = session.keysForIds(ids);
    const qint64 rowid = insertTask(session, row);
    SqliteStatement update = db.prepare("UPDATE \"tasks_table\" SET \"priority\" = ? WHERE \"id\" = ?");
    // A task's position in ids becomes its priority: ids [x,y,z] get 0, 1, 2. The new row gets one
    // too if its id is listed.
    for (qsizetype position = 0; position < ids.size(); ++position) {
        update.reset();
        update.bind(1, qint64(position));
        update.bind(2, ids.at(position));
        update.run();
    }
    transaction.commit();
    // The new row comes first, and is skipped among the earlier keys so it is read back only once.
    QList<qint64> rowids{rowid};
    for (const TaskSnapshot::Key &key : before) {
        if (key.rowid != rowid)
            rowids.append(key.rowid);
    }
    session.patchTasks(before, rowids);
    return rowid;
}

qint64 updateTaskFields(StoreSession &session, const QString &id, const TaskPatch &patch)
{
    SqliteDatabase &db = session.db();
    // An empty patch runs no SQL and reports 0 changed rows.
    if (patch.isEmpty())
        return 0;
    QByteArray assignments;
    const auto add = [&](bool present, const char *column) {
        if (!present)
            return;
        if (!assignments.isEmpty())
            assignments += ", ";
        assignments += '"';
        assignments += column;
        assignments += "\" = ?";
    };
    add(patch.title.has_value(), "title");
    add(patch.notes.has_value(), "notes");
    add(patch.richNotes.has_value(), "rich_notes");
    add(patch.isCompleted.has_value(), "is_completed");

    const QList<TaskSnapshot::Key> before = session.keysForIds({id});
    const QByteArray sql = "UPDATE \"tasks_table\" SET " + assignments + " WHERE \"id\" = ?";
    SqliteStatement update = db.prepare(sql.constData());
    int index = 1;
    if (patch.title)
        update.bind(index++, *patch.title);
    if (patch.notes)
        update.bind(index++, *patch.notes);
    if (patch.richNotes)
        update.bind(index++, *patch.richNotes);
    if (patch.isCompleted)
        update.bind(index++, *patch.isCompleted);
    // The id binds last, after the SET values.
    update.bind(index, id);
    update.run();
    const qint64 changed = db.changes();
    // The snapshot is patched only when a row changed and the id was known beforehand.
    if (changed > 0 && !before.isEmpty())
        session.patchTasks(before, {before.first().rowid});
    return changed;
}

qint64 deleteTask(StoreSession &session, const QString &id)
{
    SqliteDatabase &db = session.db();
    // A single statement, so no explicit transaction is used here.
    const QList<TaskSnapshot::Key> before = session.keysForIds({id});
    SqliteStatement remove = db.prepare("DELETE FROM \"tasks_table\" WHERE \"id\" = ?");
    remove.bind(1, id);
    remove.run();
    const qint64 changed = db.changes();
    if (changed > 0)
        session.patchTasks(before, {});
    return changed;
}

void updateTaskPriorities(StoreSession &session, const QStringList &ids)
{
    SqliteDatabase &db = session.db();
    // An empty list runs nothing and leaves the snapshot untouched.
    if (ids.isEmpty())
        return;
    WriteTransaction transaction(db);
    const QList<TaskSnapshot::Key> before = session.keysForIds(ids);
    SqliteStatement update = db.prepare("UPDATE \"tasks_table\" SET \"priority\" = ? WHERE \"id\" = ?");
    for (qsizetype position = 0; position < ids.size(); ++position) {
        update.reset();
        update.bind(1, qint64(position));
        update.bind(2, ids.at(position));
        update.run();
    }
    transaction.commit();
    QList<qint64> rowids;
    for (const TaskSnapshot::Key &key : before)
        rowids.append(key.rowid);
    session.patchTasks(before, rowids);
}

} // namespace quorvel::operations
