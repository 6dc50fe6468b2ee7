#include "database/task_snapshot.h"

#include <algorithm>

namespace quorvel {

void TaskSnapshot::load(SqliteDatabase &db)
{
    invalidate();
    QList<TasksTableData> rows;
    std::vector<qint64> rowids;
    readAllTaskRows(db, rows, rowids);
    m_rows = std::move(rows);
    m_rowids = std::move(rowids);
    m_loaded = true;
}

void TaskSnapshot::invalidate()
{
    retire(std::move(m_rows));
    m_rows = {};
    m_rowids.clear();
    m_loaded = false;
}

qsizetype TaskSnapshot::find(const Key &key) const
{
    qsizetype low = 0;
    qsizetype high = m_rows.size();
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        const TasksTableData &row = m_rows.at(mid);
        if (taskRowLess(row.dateAssigned, row.priority, m_rowids[size_t(mid)], key.dateAssigned, key.priority,
                        key.rowid))
            low = mid + 1;
        else
            high = mid;
    }
    if (low < m_rows.size() && m_rowids[size_t(low)] == key.rowid)
        return low;
    return -1;
}

void TaskSnapshot::replace(const QList<Key> &removed, QList<TaskRow> added)
{
    if (!m_loaded)
        return;
    std::vector<qsizetype> gone;
    gone.reserve(size_t(removed.size()));
    for (const Key &key : removed) {
        const qsizetype at = find(key);
        if (at >= 0)
            gone.push_back(at);
    }
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    if (gone.empty() && added.isEmpty())
        return;
    std::sort(added.begin(), added.end(), [](const TaskRow &a, const TaskRow &b) {
        return taskRowLess(a.data.dateAssigned, a.data.priority, a.rowid, b.data.dateAssigned, b.data.priority,
                           b.rowid);
    });

    const qsizetype count = m_rows.size() - qsizetype(gone.size()) + added.size();
    QList<TasksTableData> next;
    next.reserve(count);
    std::vector<qint64> nextRowids;
    nextRowids.reserve(size_t(count));
    // Rows nobody else holds can be moved; shared ones must be copied.
    const bool own = m_rows.isDetached();
    TasksTableData *source = own ? m_rows.data() : nullptr;
    auto goneAt = gone.cbegin();
    qsizetype a = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (goneAt != gone.cend() && *goneAt == i) {
            ++goneAt;
            continue;
        }
        const TasksTableData &row = m_rows.at(i);
        const qint64 rowid = m_rowids[size_t(i)];
        while (a < added.size()
               && taskRowLess(added[a].data.dateAssigned, added[a].data.priority, added[a].rowid, row.dateAssigned,
                              row.priority, rowid)) {
            next.append(std::move(added[a].data));
            nextRowids.push_back(added[a].rowid);
            ++a;
        }
        if (own)
            next.append(std::move(source[i]));
        else
            next.append(row);
        nextRowids.push_back(rowid);
    }
    for (; a < added.size(); ++a) {
        next.append(std::move(added[a].data));
        nextRowids.push_back(added[a].rowid);
    }
    retire(std::move(m_rows));
    m_rows = std::move(next);
    m_rowids = std::move(nextRowids);
}

void TaskSnapshot::retire(QList<TasksTableData> &&old)
{
    QList<TasksTableData> list = std::move(old);
    if (!list.isEmpty() && !list.isDetached())
        m_retired.push_back(std::move(list));
    // Otherwise it is freed right here, on the worker thread.
}

void TaskSnapshot::releaseUnused()
{
    std::erase_if(m_retired, [](const QList<TasksTableData> &list) { return list.isEmpty() || list.isDetached(); });
}

} // namespace quorvel
