/*
 * Keeps the cached task list and its per-day rowids in step and patches them after writes. load
 * reads every row through readAllTaskRows. replace groups removed keys and added rows by day,
 * rebuilds only those days through mergeDay, and reuses every other day of the old list. Any list
 * being replaced passes through retire, which holds it in m_retired while it is still shared until
 * releaseUnused drops it. replace does nothing until load has run, or after invalidate.
 */
#include "database/task_snapshot.h"

#include <algorithm>
#include <map>

namespace quorvel {

void TaskSnapshot::load(SqliteDatabase &db)
{
    // The current list is retired before the new one is built.
    invalidate();
    QList<TaskList::Day> days;
    std::vector<std::vector<qint64>> rowids;
    readAllTaskRows(db, days, rowids);
    m_list = TaskList::fromDays(std::move(days));
    m_rowids = std::move(rowids);
    m_loaded = true;
}

void TaskSnapshot::invalidate()
{
    retire(std::move(m_list));
    m_list = {};
    m_rowids.clear();
    m_loaded = false;
}

namespace {

// Orders the edits map newest day first, as the list's days are, so one forward walk over the old
// days meets the edits in turn.
struct NewestFirst {
    bool operator()(const QString &a, const QString &b) const { return compareAsSqlite(a, b) > 0; }
};

// What one write does to one day.
struct DayEdit {
    std::vector<qint64> removed; // rowids
    QList<StoredTaskRow> added;
};

// The day's rows without the removed ones and with the added ones, in list order.
void mergeDay(const TaskList::Day &oldRows, const std::vector<qint64> &oldRowids, DayEdit &edit,
              QList<TaskList::Day> &days, std::vector<std::vector<qint64>> &rowids)
{
    // removed is sorted for the binary search below; added is sorted into list order within the
    // day: priority, then rowid.
    std::sort(edit.removed.begin(), edit.removed.end());
    std::sort(edit.added.begin(), edit.added.end(), [](const StoredTaskRow &a, const StoredTaskRow &b) {
        return a.data.priority != b.data.priority ? a.data.priority < b.data.priority : a.rowid < b.rowid;
    });
    TaskList::Day rows;
    rows.reserve(oldRows.size() + edit.added.size());
    std::vector<qint64> ids;
    ids.reserve(size_t(rows.capacity()));
    qsizetype a = 0;
    // Emits the added rows that come before the given old row, or all remaining ones when given
    // null. Example: old priorities [0,2] with rowids [3,4] and an added row of priority 1, rowid
    // 9, give rowids [3,9,4].
    const auto addUpTo = [&](const TasksTableData *before, qint64 beforeRowid) {
        while (a < edit.added.size() &&
               (!before || edit.added[a].data.priority < before->priority ||
                (edit.added[a].data.priority == before->priority && edit.added[a].rowid < beforeRowid))) {
            ids.push_back(edit.added[a].rowid);
            rows.append(std::move(edit.added[a].data));
            ++a;
        }
    };
    for (qsizetype i = 0; i < oldRows.size(); ++i) {
        const qint64 rowid = oldRowids[size_t(i)];
        if (std::binary_search(edit.removed.cbegin(), edit.removed.cend(), rowid))
            continue;
        addUpTo(&oldRows[i], rowid);
        // Old rows are copied, so the previous list stays whole for whoever still shares it.
        rows.append(oldRows[i]);
        ids.push_back(rowid);
    }
    addUpTo(nullptr, 0);
    // A day with no rows left is dropped from the list.
    if (rows.isEmpty())
        return;
    days.append(std::move(rows));
    rowids.push_back(std::move(ids));
}

} // namespace

void TaskSnapshot::replace(const QList<Key> &removed, QList<StoredTaskRow> added)
{
    if (!m_loaded || (removed.isEmpty() && added.isEmpty()))
        return;
    std::map<QString, DayEdit, NewestFirst> edits;
    for (const Key &key : removed)
        edits[key.dateAssigned].removed.push_back(key.rowid);
    for (StoredTaskRow &row : added) {
        const QString day = row.data.dateAssigned;
        edits[day].added.append(std::move(row));
    }

    // Untouched days are shared with the previous list, not copied.
    const QList<TaskList::Day> &old = m_list.days();
    QList<TaskList::Day> days;
    days.reserve(old.size() + qsizetype(edits.size()));
    std::vector<std::vector<qint64>> rowids;
    rowids.reserve(size_t(days.capacity()));
    qsizetype d = 0;
    // Takes the old days that are newer than the given key, or all remaining days when given null.
    // Their rowid vectors are moved out of m_rowids, which is replaced at the end.
    const auto keepUntouched = [&](const QString *until) {
        while (d < old.size() && (!until || compareAsSqlite(old[d].constFirst().dateAssigned, *until) > 0)) {
            days.append(old[d]);
            rowids.push_back(std::move(m_rowids[size_t(d)]));
            ++d;
        }
    };
    static const TaskList::Day noRows;
    static const std::vector<qint64> noRowids;
    for (auto &[key, edit] : edits) {
        keepUntouched(&key);
        // An existing day with this key is merged. Otherwise the day is built from the added rows
        // alone.
        if (d < old.size() && old[d].constFirst().dateAssigned == key) {
            mergeDay(old[d], m_rowids[size_t(d)], edit, days, rowids);
            ++d;
        } else {
            mergeDay(noRows, noRowids, edit, days, rowids);
        }
    }
    keepUntouched(nullptr);

    retire(std::move(m_list));
    m_list = TaskList::fromDays(std::move(days));
    m_rowids = std::move(rowids);
}

void TaskSnapshot::retire(TaskList &&old)
{
    TaskList list = std::move(old);
    // Kept only if it has rows and someone else still shares it.
    if (!list.isEmpty() && !list.isDetached())
        m_retired.push_back(std::move(list));
    // Otherwise whatever only it held is freed right here, on the worker thread.
}

void TaskSnapshot::releaseUnused()
{
    // A retired list that is empty or no longer shared is dropped here, freeing what only it held.
    std::erase_if(m_retired, [](const TaskList &list) { return list.isEmpty() || list.isDetached(); });
}

} // namespace quorvel
