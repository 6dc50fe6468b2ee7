#include "database/task_rows.h"

#include "database/sqlite_handle.h"

#include <algorithm>

namespace quorvel {

const char *const taskOrderBy = " ORDER BY date_assigned DESC, priority ASC, rowid ASC";
const char *const taskColumns =
    "rowid, id, title, date_created, date_assigned, date_worked_on, is_completed, "
    "is_locked, is_blocker, notes, rich_notes, priority, project_id";

int compareAsSqlite(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar *pa = a.constData();
    const QChar *pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = pa[i].unicode();
        char16_t cb = pb[i].unicode();
        if (ca == cb)
            continue;
        // UTF-16 sorts surrogates (code points above U+FFFF) below U+E000..U+FFFF; UTF-8
        // does not. Shift both ranges so the units compare in code point order.
        if (ca >= 0xD800 && cb >= 0xD800) {
            ca = ca >= 0xE000 ? char16_t(ca - 0x800) : char16_t(ca + 0x2000);
            cb = cb >= 0xE000 ? char16_t(cb - 0x800) : char16_t(cb + 0x2000);
        }
        return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool taskRowLess(const QString &dateA, qint64 priorityA, qint64 rowidA, const QString &dateB,
                 qint64 priorityB, qint64 rowidB)
{
    if (!dateA.isSharedWith(dateB)) {
        const int days = compareAsSqlite(dateA, dateB);
        if (days != 0)
            return days > 0;
    }
    if (priorityA != priorityB)
        return priorityA < priorityB;
    return rowidA < rowidB;
}

QString TaskRowReader::shared(QByteArrayView bytes, QByteArray &lastBytes, QString &lastValue)
{
    if (bytes == QByteArrayView(lastBytes) && !lastBytes.isNull())
        return lastValue;
    lastBytes = bytes.toByteArray();
    if (lastBytes.isNull())
        lastBytes = QByteArray("");
    lastValue = QString::fromUtf8(bytes);
    return lastValue;
}

StoredTaskRow TaskRowReader::read(const SqliteStatement &s)
{
    StoredTaskRow row;
    row.rowid = s.integer(0);
    TasksTableData &d = row.data;
    d.id = s.text(1);
    d.title = s.text(2);
    d.dateCreated = shared(s.bytes(3), m_createdBytes, m_created);
    d.dateAssigned = shared(s.bytes(4), m_assignedBytes, m_assigned);
    if (!s.isNull(5))
        d.dateWorkedOn = shared(s.bytes(5), m_workedBytes, m_worked);
    d.isCompleted = s.integer(6) != 0;
    d.isLocked = s.integer(7) != 0;
    d.isBlocker = s.integer(8) != 0;
    d.notes = s.nullableText(9);
    d.richNotes = s.nullableText(10);
    d.priority = s.integer(11);
    d.projectId = shared(s.bytes(12), m_projectBytes, m_project);
    return row;
}

void readAllTaskRows(SqliteDatabase &db, QList<QList<TasksTableData>> &days,
                     std::vector<std::vector<qint64>> &rowids)
{
    // A plain scan in rowid order, sorted here: SQLite's sorter would copy every record,
    // notes included, while an index permutation only moves pointers. Ties are already in
    // rowid order, so a stable sort by day and priority gives the full order.
    const QByteArray sql = QByteArray("SELECT ") + taskColumns + " FROM tasks_table ORDER BY rowid";
    SqliteStatement select = db.prepare(sql.constData());
    // max(rowid) is a cheap upper bound of the row count for tables that only grow.
    const qsizetype expected =
        qsizetype(std::clamp<qint64>(db.queryInteger("SELECT max(rowid) FROM tasks_table"), 0, 8'000'000));
    std::vector<StoredTaskRow> scanned;
    scanned.reserve(size_t(expected));
    TaskRowReader reader;
    while (select.step())
        scanned.push_back(reader.read(select));

    std::vector<quint32> order(scanned.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = quint32(i);
    std::stable_sort(order.begin(), order.end(), [&scanned](quint32 a, quint32 b) {
        const TasksTableData &x = scanned[a].data;
        const TasksTableData &y = scanned[b].data;
        if (!x.dateAssigned.isSharedWith(y.dateAssigned)) {
            const int days = compareAsSqlite(x.dateAssigned, y.dateAssigned);
            if (days != 0)
                return days > 0;
        }
        return x.priority < y.priority;
    });

    days.clear();
    rowids.clear();
    for (size_t i = 0; i < order.size();) {
        const QString key = scanned[order[i]].data.dateAssigned;
        size_t end = i + 1;
        while (end < order.size() && scanned[order[end]].data.dateAssigned == key)
            ++end;
        QList<TasksTableData> day;
        day.reserve(qsizetype(end - i));
        std::vector<qint64> dayRowids;
        dayRowids.reserve(end - i);
        for (; i < end; ++i) {
            dayRowids.push_back(scanned[order[i]].rowid);
            day.append(std::move(scanned[order[i]].data));
        }
        days.append(std::move(day));
        rowids.push_back(std::move(dayRowids));
    }
}

QList<StoredTaskRow> readTaskRowsByRowid(SqliteDatabase &db, const QList<qint64> &rowids)
{
    const QByteArray sql = QByteArray("SELECT ") + taskColumns + " FROM tasks_table WHERE rowid = ?";
    SqliteStatement select = db.prepare(sql.constData());
    QList<StoredTaskRow> rows;
    TaskRowReader reader;
    for (qint64 rowid : rowids) {
        select.reset();
        select.bind(1, rowid);
        if (select.step())
            rows.append(reader.read(select));
    }
    return rows;
}

} // namespace quorvel
