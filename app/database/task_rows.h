#pragma once

#include "database/records.h"

#include <QList>
#include <QSet>

#include <vector>

namespace quorvel {

class SqliteDatabase;
class SqliteStatement;

// A tasks_table row with the rowid that breaks ties between equal day and priority.
struct StoredTaskRow {
    qint64 rowid = 0;
    TasksTableData data;
};

// The one order of task lists: day descending, priority ascending, then rowid ascending.
// Texts compare as SQLite's BINARY collation does (UTF-8 bytes, that is code point order).
extern const char *const taskOrderBy;
int compareAsSqlite(const QString &a, const QString &b);
bool taskRowLess(const QString &dateA, qint64 priorityA, qint64 rowidA, const QString &dateB,
                 qint64 priorityB, qint64 rowidB);

// Column list "rowid, id, title, ..., project_id" for the reads below.
extern const char *const taskColumns;

// Turns result rows (columns as in taskColumns) into records. Equal day keys and project ids
// share one string, which keeps large lists compact.
class TaskRowReader final {
public:
    StoredTaskRow read(const SqliteStatement &statement);

private:
    QString shared(QByteArrayView bytes, QByteArray &lastBytes, QString &lastValue);
    QByteArray m_createdBytes, m_assignedBytes, m_workedBytes, m_projectBytes;
    QString m_created, m_assigned, m_worked, m_project;
    QSet<QString> m_values;
};

// Every row in list order, one list per day, with their rowids in step.
void readAllTaskRows(SqliteDatabase &db, QList<QList<TasksTableData>> &days,
                     std::vector<std::vector<qint64>> &rowids);
// One day's rows in list order (priority, then rowid), through the day index when the file
// has it. The statement is given for tests that ask SQLite how it runs it.
QByteArray dayTaskRowsStatement();
QList<TasksTableData> readDayTaskRows(SqliteDatabase &db, const QString &dateAssigned);
// The rows with these rowids (missing ones are left out).
QList<StoredTaskRow> readTaskRowsByRowid(SqliteDatabase &db, const QList<qint64> &rowids);

} // namespace quorvel
