/*
 * Builds and edits lists held as runs of same-day rows, with m_offsets giving the position of each
 * run's first row. Each constructor and edit ends in reindex(), which rebuilds the offsets and the
 * ordered flag from the runs, so no run may be empty. at() and replace() find a row's run by
 * binary search over the offsets. findDay() binary-searches the runs only when they are strictly
 * descending, and otherwise scans them.
 */
#include "database/task_list.h"

#include "database/task_rows.h"

#include <algorithm>

namespace quorvel {

TaskList::TaskList(const QList<TasksTableData> &rows)
{
    qsizetype begin = 0;
    const qsizetype n = rows.size();
    // i runs up to n so the last run is flushed: keys A,A,B give runs at i=2 and i=3, and no rows
    // give no runs.
    for (qsizetype i = 1; i <= n; ++i) {
        if (i < n && rows[i].dateAssigned == rows[begin].dateAssigned)
            continue;
        m_days.append(rows.sliced(begin, i - begin));
        begin = i;
    }
    reindex();
}

TaskList::TaskList(std::initializer_list<TasksTableData> rows)
    : TaskList(QList<TasksTableData>(rows))
{
}

TaskList TaskList::fromDays(QList<Day> days)
{
    // Empty runs must go, because reindex() and findDay() read each run's first row.
    days.removeIf([](const Day &day) { return day.isEmpty(); });
    TaskList list;
    list.m_days = std::move(days);
    list.reindex();
    return list;
}

void TaskList::reindex()
{
    QList<qsizetype> offsets;
    offsets.reserve(m_days.size() + 1);
    qsizetype total = 0;
    bool ordered = true;
    for (qsizetype d = 0; d < m_days.size(); ++d) {
        offsets.append(total);
        total += m_days[d].size();
        // Equal or ascending neighbouring keys clear the flag; only strictly descending runs allow
        // the binary search.
        if (d > 0 && compareAsSqlite(m_days[d - 1].constFirst().dateAssigned,
                                     m_days[d].constFirst().dateAssigned) <= 0)
            ordered = false;
    }
    offsets.append(total);
    m_offsets = std::move(offsets);
    m_ordered = ordered;
}

const TasksTableData &TaskList::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < size());
    // The last offset not above i names the run.
    const auto it = std::upper_bound(m_offsets.cbegin(), m_offsets.cend(), i);
    // With offsets 0,2,5 and i=3, upper_bound stops at 5, so d=1 and the row within it is 3-2=1.
    const qsizetype d = qsizetype(it - m_offsets.cbegin()) - 1;
    return m_days[d][i - m_offsets[d]];
}

QList<TasksTableData> TaskList::toList() const
{
    QList<TasksTableData> rows;
    rows.reserve(size());
    for (const Day &day : m_days)
        rows.append(day);
    return rows;
}

qsizetype TaskList::findDay(const QString &dateKey) const
{
    if (!m_ordered) {
        for (qsizetype d = 0; d < m_days.size(); ++d) {
            if (m_days[d].constFirst().dateAssigned == dateKey)
                return d;
        }
        return -1;
    }
    // Runs are in descending key order.
    const auto it =
        std::lower_bound(m_days.cbegin(), m_days.cend(), dateKey, [](const Day &day, const QString &key) {
            // Finds the first run whose key does not sort above dateKey; the equality check below
            // tells a match from an insertion point.
            return compareAsSqlite(day.constFirst().dateAssigned, key) > 0;
        });
    if (it != m_days.cend() && it->constFirst().dateAssigned == dateKey)
        return qsizetype(it - m_days.cbegin());
    return -1;
}

qsizetype TaskList::indexOfId(const QString &id, const QString &dateKey) const
{
    const qsizetype hinted = dateKey.isEmpty() ? -1 : findDay(dateKey);
    if (hinted >= 0) {
        const Day &rows = m_days[hinted];
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (rows[r].id == id)
                return m_offsets[hinted] + r;
        }
    }
    for (qsizetype d = 0; d < m_days.size(); ++d) {
        // The hinted run was already searched.
        if (d == hinted)
            continue;
        const Day &rows = m_days[d];
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (rows[r].id == id)
                return m_offsets[d] + r;
        }
    }
    return -1;
}

void TaskList::replace(qsizetype i, const TasksTableData &row)
{
    Q_ASSERT(i >= 0 && i < size());
    const auto it = std::upper_bound(m_offsets.cbegin(), m_offsets.cend(), i);
    const qsizetype d = qsizetype(it - m_offsets.cbegin()) - 1;
    // Writing to the copy detaches only this run; every other run stays shared.
    Day rows = m_days[d];
    rows[i - m_offsets[d]] = row;
    setDay(d, std::move(rows));
}

void TaskList::setDay(qsizetype d, Day rows)
{
    Q_ASSERT(d >= 0 && d < m_days.size());
    if (rows.isEmpty())
        m_days.removeAt(d);
    else
        m_days[d] = std::move(rows);
    reindex();
}

bool operator==(const TaskList &a, const TaskList &b)
{
    if (a.size() != b.size())
        return false;
    if (a.m_days.isSharedWith(b.m_days))
        return true;
    // Compares row by row, so lists split into runs differently still compare equal.
    return std::equal(a.begin(), a.end(), b.begin());
}

} // namespace quorvel
