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
    m_last.reset();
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

namespace {
bool sameText(const QString &a, const QString &b)
{
    return a.isSharedWith(b) || a == b;
}
} // namespace

void TaskIndex::ensureLowered() const
{
    if (m_lowered || !m_tasks)
        return;
    const QList<TasksTableData> &now = *m_tasks;
    const QList<TasksTableData> &before = m_loweredFrom;
    const qsizetype n = now.size();
    std::vector<QString> titles(n);
    std::vector<QString> notes(n);
    // Walk both lists in step; they differ only around the rows that were written.
    qsizetype j = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const TasksTableData &row = now[i];
        const QString rowNotes = row.notes.value_or(QString());
        if (j + 1 < before.size() && before[j].id != row.id && before[j + 1].id == row.id)
            ++j; // a row was deleted
        const bool inserted = j < before.size() && before[j].id != row.id && i + 1 < n && now[i + 1].id == before[j].id;
        if (j < before.size() && before[j].id == row.id && size_t(j) < m_lowTitles.size()) {
            const TasksTableData &old = before[j];
            titles[i] = sameText(old.title, row.title) ? m_lowTitles[j] : row.title.toLower();
            notes[i] = sameText(old.notes.value_or(QString()), rowNotes) ? m_lowNotes[j] : rowNotes.toLower();
        } else {
            titles[i] = row.title.toLower();
            notes[i] = rowNotes.toLower();
        }
        if (!inserted)
            ++j;
    }
    m_lowTitles = std::move(titles);
    m_lowNotes = std::move(notes);
    m_loweredFrom = now;
    m_lowered = true;
}

void TaskIndex::titleChanged(qsizetype row)
{
    if (m_lowered && row >= 0 && row < qsizetype(m_lowTitles.size())) {
        m_lowTitles[row] = (*m_tasks)[row].title.toLower();
        m_loweredFrom = *m_tasks;
    }
    m_last.reset();
}

std::vector<qsizetype> TaskIndex::search(const QString &query, SearchScope scope,
                                         const std::optional<QString> &projectFilter) const
{
    std::vector<qsizetype> matches;
    if (!m_tasks || query.isEmpty())
        return matches;
    ensureLowered();
    const auto test = [&](qsizetype i) {
        const TasksTableData &row = (*m_tasks)[i];
        if (projectFilter && row.projectId != *projectFilter)
            return false;
        const bool inNotes = m_lowNotes[i].contains(query);
        if (!inNotes && !m_lowTitles[i].contains(query))
            return false;
        switch (scope) {
        case SearchScope::everything:
            return true;
        case SearchScope::tasks:
            return !row.isBlocker;
        case SearchScope::blockers:
            return row.isBlocker;
        case SearchScope::completed:
            return row.isCompleted;
        case SearchScope::open:
            return !row.isCompleted;
        case SearchScope::notes:
            return inNotes;
        }
        return false;
    };
    // Whatever contains the longer query contains the shorter one.
    if (m_last && m_last->scope == scope && m_last->projectFilter == projectFilter && query.contains(m_last->query)) {
        for (qsizetype i : m_last->matches) {
            if (test(i))
                matches.push_back(i);
        }
    } else {
        const qsizetype n = m_tasks->size();
        for (qsizetype i = 0; i < n; ++i) {
            if (test(i))
                matches.push_back(i);
        }
    }
    m_last = LastSearch{query, scope, projectFilter, matches};
    return matches;
}

QList<TasksTableData> TaskIndex::rowsAt(const std::vector<qsizetype> &positions) const
{
    QList<TasksTableData> rows;
    rows.reserve(qsizetype(positions.size()));
    for (qsizetype i : positions)
        rows.append((*m_tasks)[i]);
    return rows;
}

} // namespace quorvel
