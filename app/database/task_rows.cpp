/*
 * Reads tasks_table rows into records and defines the one order task lists are kept in: day
 * descending by SQLite's binary text order, then priority, then rowid. TaskRowReader turns each
 * result row into a StoredTaskRow and interns day keys and project ids, so equal values share one
 * string. readAllTaskRows relies on that sharing to group rows by day cheaply, then orders the
 * days with compareAsSqlite and the rows within a day with a stable priority sort. All three reads
 * select taskColumns, so the reader always sees columns at the same positions.
 */
#include "database/task_rows.h"

#include "database/sqlite_handle.h"

#include <QHash>

#include <algorithm>

namespace quorvel {

// The same order that taskRowLess and readAllTaskRows produce in memory, so SQL results and
// in-memory lists agree only while the three stay in step.
const char *const taskOrderBy = " ORDER BY date_assigned DESC, priority ASC, rowid ASC";
// TaskRowReader::read indexes these positions (0 is rowid, 12 is project_id), so reordering
// columns here means reordering the indexes there.
const char *const taskColumns =
    "rowid, id, title, date_created, date_assigned, date_worked_on, is_completed, "
    "is_locked, is_blocker, notes, rich_notes, priority, project_id";

// Walks UTF-16 code units but returns the order SQLite's BINARY collation gives on UTF-8 bytes, as
// -1, 0 or 1.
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
            // Example: the high surrogate 0xD83D against 0xE000 compares lower as raw units, but
            // becomes 0xF83D against 0xD800 and so sorts higher, as its code point does. Below
            // 0xD800 no shift is needed, since raw order already matches.
            ca = ca >= 0xE000 ? char16_t(ca - 0x800) : char16_t(ca + 0x2000);
            cb = cb >= 0xE000 ? char16_t(cb - 0x800) : char16_t(cb + 0x2000);
        }
        return ca < cb ? -1 : 1;
    }
    // On an equal prefix the shorter string comes first: "ab" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// True when row A comes before row B. A later day comes first, so a positive compare means A
// first.
bool taskRowLess(const QString &dateA, qint64 priorityA, qint64 rowidA, const QString &dateB,
                 qint64 priorityB, qint64 rowidB)
{
    // Strings sharing their data are the same day, which the reader's interning makes common, so
    // the character compare is skipped.
    if (!dateA.isSharedWith(dateB)) {
        const int days = compareAsSqlite(dateA, dateB);
        if (days != 0)
            return days > 0;
    }
    if (priorityA != priorityB)
        return priorityA < priorityB;
    return rowidA < rowidB;
}

// The fast path returns the last value for this column when its bytes repeat. Otherwise the text
// is decoded and looked up in m_values, which is shared by all four columns, so equal texts share
// one QString wherever they came from.
QString TaskRowReader::shared(QByteArrayView bytes, QByteArray &lastBytes, QString &lastValue)
{
    // lastBytes starts null, and an empty first value could compare equal to it and return the
    // still-empty cached value; the null check forces a real decode then.
    if (bytes == QByteArrayView(lastBytes) && !lastBytes.isNull())
        return lastValue;
    lastBytes = bytes.toByteArray();
    // An empty value must leave lastBytes non-null, so the next empty value takes the fast path.
    if (lastBytes.isNull())
        lastBytes = QByteArray("");
    // Days and projects are few, but rows of one come apart in the table (carried copies, other
    // projects' rows in between): one string for each value, wherever its rows are.
    lastValue = QString::fromUtf8(bytes);
    const auto known = m_values.constFind(lastValue);
    if (known != m_values.cend())
        lastValue = *known;
    else
        m_values.insert(lastValue);
    return lastValue;
}

// Columns are read by their taskColumns position. The integer flags become true on any nonzero
// value. dateWorkedOn keeps its default when the column is NULL.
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
    // A plain scan in rowid order, each row going straight into its day: SQLite's sorter would
    // copy every record, notes included, and a table of all rows sorted afterwards would hold
    // every record twice at the peak. Rows reach their day in rowid order, so a stable sort
    // by priority within the day gives the full order.
    const QByteArray sql = QByteArray("SELECT ") + taskColumns + " FROM tasks_table ORDER BY rowid";
    SqliteStatement select = db.prepare(sql.constData());
    // One day's rows in arrival (rowid) order, with each row's rowid at the same index.
    struct DayRows {
        QList<TasksTableData> rows;
        std::vector<qint64> rowids;
    };
    std::vector<DayRows> found;
    // Maps a day key to its index in found. It is only needed while scanning, so it is cleared
    // right after.
    QHash<QString, size_t> dayOf;
    TaskRowReader reader;
    // Index of the day the previous row joined. It is read only when found is non-empty, which the
    // condition below checks first.
    size_t last = 0;
    while (select.step()) {
        StoredTaskRow row = reader.read(select);
        // Rows of one day mostly come together, and then share their key.
        if (found.empty() || !found[last].rows.constLast().dateAssigned.isSharedWith(row.data.dateAssigned)) {
            // Example: rows a (day X), b (day Y), c (day X). c's key is not shared with b's, so
            // the hash lookup returns X's index 0 and c joins a.
            auto it = dayOf.constFind(row.data.dateAssigned);
            if (it == dayOf.cend()) {
                it = dayOf.insert(row.data.dateAssigned, found.size());
                found.emplace_back();
            }
            last = *it;
        }
        found[last].rowids.push_back(row.rowid);
        found[last].rows.append(std::move(row.data));
    }
    dayOf.clear();

    std::vector<size_t> dayOrder(found.size());
    for (size_t d = 0; d < dayOrder.size(); ++d)
        dayOrder[d] = d;
    // Every row of a day has an equal key, so the first row stands for the day. Days sort newest
    // first.
    std::sort(dayOrder.begin(), dayOrder.end(), [&found](size_t a, size_t b) {
        return compareAsSqlite(found[a].rows.constFirst().dateAssigned,
                               found[b].rows.constFirst().dateAssigned) > 0;
    });

    days.clear();
    rowids.clear();
    days.reserve(qsizetype(found.size()));
    rowids.reserve(found.size());
    // Reused for every day, holding indexes into that day's rows.
    std::vector<quint32> order;
    for (size_t d : dayOrder) {
        DayRows &day = found[d];
        const auto byPriority = [&day](quint32 a, quint32 b) {
            return day.rows.at(a).priority < day.rows.at(b).priority;
        };
        order.resize(size_t(day.rows.size()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = quint32(i);
        // byPriority is strict, so equal priorities count as sorted and keep their rowid order. In
        // that case the lists are kept and only spare capacity is dropped.
        if (std::is_sorted(order.cbegin(), order.cend(), byPriority)) {
            day.rows.squeeze();
            day.rowids.shrink_to_fit();
        } else {
            // Stable, so equal priorities stay in rowid order. Example: priorities [2,1,2] with
            // rowids [5,7,9] give indexes [1,0,2], that is rowids 7, 5, 9.
            std::stable_sort(order.begin(), order.end(), byPriority);
            QList<TasksTableData> rows;
            rows.reserve(day.rows.size());
            std::vector<qint64> ids;
            ids.reserve(order.size());
            for (quint32 i : order) {
                rows.append(std::move(day.rows[i]));
                ids.push_back(day.rowids[i]);
            }
            day.rows = std::move(rows);
            day.rowids = std::move(ids);
        }
        // Moving out leaves found's entries empty, so no row is held twice.
        days.append(std::move(day.rows));
        rowids.push_back(std::move(day.rowids));
    }
}

QByteArray dayTaskRowsStatement()
{
    return QByteArray("SELECT ") + taskColumns +
           " FROM tasks_table WHERE date_assigned = ? ORDER BY priority ASC, rowid ASC";
}

// A fresh reader per call, so strings are shared only among this day's rows.
QList<TasksTableData> readDayTaskRows(SqliteDatabase &db, const QString &dateAssigned)
{
    const QByteArray sql = dayTaskRowsStatement();
    SqliteStatement select = db.prepare(sql.constData());
    select.bind(1, dateAssigned);
    QList<TasksTableData> rows;
    TaskRowReader reader;
    while (select.step())
        rows.append(reader.read(select).data);
    return rows;
}

// One prepared statement, reset before each bind. Rowids with no row are skipped, so the result
// follows the input order and may be shorter.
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
