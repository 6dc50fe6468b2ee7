#include "workspace/task_index.h"

#include <algorithm>
#include <set>

namespace quorvel {

void TaskIndex::rebuild(const QList<TasksTableData> *tasks)
{
    m_tasks = tasks;
    m_runs.clear();
    m_sorted = true;
    m_lowered = false;
    m_lowTitles.clear();
    m_lowNotes.clear();
    const qsizetype n = tasks->size();
    qsizetype begin = 0;
    for (qsizetype i = 1; i <= n; ++i) {
        if (i < n && (*tasks)[i].dateAssigned == (*tasks)[begin].dateAssigned)
            continue;
        if (!m_runs.empty() && !((*tasks)[begin].dateAssigned < m_runs.back().key))
            m_sorted = false;
        m_runs.push_back(DayRun{(*tasks)[begin].dateAssigned, begin, i});
        begin = i;
    }
}

QList<TasksTableData> TaskIndex::rowsFor(const QString &dateKey, const QString &projectId, bool blockers) const
{
    QList<TasksTableData> rows;
    if (!m_tasks)
        return rows;
    const auto take = [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            const TasksTableData &row = (*m_tasks)[i];
            if (row.isBlocker == blockers && row.projectId == projectId && row.dateAssigned == dateKey)
                rows.append(row);
        }
    };
    if (!m_sorted) {
        take(0, m_tasks->size());
        return rows;
    }
    // Runs are in descending key order.
    const auto it = std::lower_bound(m_runs.begin(), m_runs.end(), dateKey,
                                     [](const DayRun &run, const QString &key) { return key < run.key; });
    if (it != m_runs.end() && it->key == dateKey)
        take(it->begin, it->end);
    return rows;
}

QList<QDate> TaskIndex::datesOf(const QString &projectId, const QDate &today) const
{
    std::set<QDate, std::greater<>> dates;
    dates.insert(today);
    if (m_tasks) {
        for (const DayRun &run : m_runs) {
            const bool present = std::any_of(m_tasks->begin() + run.begin, m_tasks->begin() + run.end,
                                             [&](const TasksTableData &row) { return row.projectId == projectId; });
            if (!present)
                continue;
            const QDate date = QDate::fromString(run.key, QStringLiteral("yyyy-MM-dd"));
            if (date.isValid())
                dates.insert(date);
        }
    }
    return QList<QDate>(dates.begin(), dates.end());
}

void TaskIndex::ensureLowered() const
{
    if (m_lowered || !m_tasks)
        return;
    const qsizetype n = m_tasks->size();
    m_lowTitles.resize(n);
    m_lowNotes.resize(n);
    for (qsizetype i = 0; i < n; ++i) {
        const TasksTableData &row = (*m_tasks)[i];
        m_lowTitles[i] = row.title.toLower();
        m_lowNotes[i] = row.notes ? row.notes->toLower() : QString();
    }
    m_lowered = true;
}

void TaskIndex::titleChanged(qsizetype row)
{
    if (m_lowered && row >= 0 && row < qsizetype(m_lowTitles.size()))
        m_lowTitles[row] = (*m_tasks)[row].title.toLower();
}

QList<TasksTableData> TaskIndex::search(const QString &query, SearchScope scope,
                                        const std::optional<QString> &projectFilter) const
{
    QList<TasksTableData> results;
    if (!m_tasks || query.isEmpty())
        return results;
    ensureLowered();
    const qsizetype n = m_tasks->size();
    for (qsizetype i = 0; i < n; ++i) {
        const TasksTableData &row = (*m_tasks)[i];
        if (projectFilter && row.projectId != *projectFilter)
            continue;
        const bool inNotes = m_lowNotes[i].contains(query);
        if (!inNotes && !m_lowTitles[i].contains(query))
            continue;
        bool passes = true;
        switch (scope) {
        case SearchScope::everything:
            break;
        case SearchScope::tasks:
            passes = !row.isBlocker;
            break;
        case SearchScope::blockers:
            passes = row.isBlocker;
            break;
        case SearchScope::completed:
            passes = row.isCompleted;
            break;
        case SearchScope::open:
            passes = !row.isCompleted;
            break;
        case SearchScope::notes:
            passes = inNotes;
            break;
        }
        if (passes)
            results.append(row);
    }
    return results;
}

} // namespace quorvel
