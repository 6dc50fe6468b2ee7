#include "workspace/task_index.h"

#include "database/date_key.h"

#include <algorithm>
#include <set>

namespace quorvel {

void TaskIndex::rebuild(const TaskList *tasks)
{
    m_tasks = tasks;
    m_last.reset();
    QHash<const void *, std::shared_ptr<DayFacts>> byRows;
    std::vector<std::shared_ptr<DayFacts>> days;
    const qsizetype count = tasks ? tasks->dayCount() : 0;
    days.reserve(size_t(count));
    byRows.reserve(count);
    for (qsizetype d = 0; d < count; ++d) {
        const TaskList::Day &rows = tasks->day(d);
        std::shared_ptr<DayFacts> known = m_byRows.value(rows.constData());
        if (!known) {
            known = std::make_shared<DayFacts>();
            known->rows = rows;
            known->date = dateOfKey(rows.constFirst().dateAssigned);
            for (const TasksTableData &row : rows) {
                if (!known->projects.contains(row.projectId))
                    known->projects.append(row.projectId);
            }
        }
        byRows.insert(rows.constData(), known);
        days.push_back(std::move(known));
    }
    m_days = std::move(days);
    m_byRows = std::move(byRows);
}

QList<TasksTableData> TaskIndex::rowsFor(const QString &dateKey, const QString &projectId,
                                         bool blockers) const
{
    QList<TasksTableData> rows;
    if (!m_tasks)
        return rows;
    const auto take = [&](qsizetype d) {
        if (!facts(d).projects.contains(projectId))
            return;
        for (const TasksTableData &row : m_tasks->day(d)) {
            if (row.isBlocker == blockers && row.projectId == projectId && row.dateAssigned == dateKey)
                rows.append(row);
        }
    };
    if (m_tasks->isOrdered()) {
        const qsizetype d = m_tasks->findDay(dateKey);
        if (d >= 0)
            take(d);
        return rows;
    }
    for (qsizetype d = 0; d < m_tasks->dayCount(); ++d) {
        if (m_tasks->day(d).constFirst().dateAssigned == dateKey)
            take(d);
    }
    return rows;
}

QList<QDate> TaskIndex::datesOf(const QString &projectId, const QDate &today) const
{
    std::set<QDate, std::greater<>> dates;
    dates.insert(today);
    if (m_tasks) {
        for (qsizetype d = 0; d < m_tasks->dayCount(); ++d) {
            const DayFacts &day = facts(d);
            if (day.date.isValid() && day.projects.contains(projectId))
                dates.insert(day.date);
        }
    }
    return QList<QDate>(dates.begin(), dates.end());
}

LoweredDay TaskIndex::lower(const TaskList::Day &day)
{
    LoweredDay text;
    text.titles.reserve(size_t(day.size()));
    text.notes.reserve(size_t(day.size()));
    for (const TasksTableData &row : day) {
        // toLower() uses the locale-independent Unicode case mapping.
        text.titles.push_back(row.title.toLower());
        text.notes.push_back(row.notes ? row.notes->toLower() : QString());
    }
    return text;
}

QList<TaskList::Day> TaskIndex::daysToLower() const
{
    QList<TaskList::Day> days;
    for (const std::shared_ptr<DayFacts> &day : m_days) {
        if (!day->lowered)
            days.append(day->rows);
    }
    return days;
}

void TaskIndex::addLowered(const TaskList::Day &day, LoweredDay text)
{
    // A day that has left the list since is simply not found.
    const std::shared_ptr<DayFacts> known = m_byRows.value(day.constData());
    if (known && !known->lowered && text.titles.size() == size_t(known->rows.size()))
        known->lowered = std::move(text);
}

const LoweredDay &TaskIndex::loweredDay(qsizetype d) const
{
    DayFacts &day = *m_days[size_t(d)];
    if (!day.lowered)
        day.lowered = lower(day.rows);
    return *day.lowered;
}

std::vector<qsizetype> TaskIndex::search(const QString &query, SearchScope scope,
                                         const std::optional<QString> &projectFilter) const
{
    std::vector<qsizetype> matches;
    if (!m_tasks || query.isEmpty())
        return matches;
    const auto test = [&](const TasksTableData &row, const LoweredDay &text, size_t r) {
        if (projectFilter && row.projectId != *projectFilter)
            return false;
        // Titles are short and usually decide it; notes are looked at only when needed.
        if (scope == SearchScope::notes)
            return text.notes[r].contains(query);
        if (!text.titles[r].contains(query) && !text.notes[r].contains(query))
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
            break;
        }
        return false;
    };
    // Whatever contains the longer query contains the shorter one.
    if (m_last && m_last->scope == scope && m_last->projectFilter == projectFilter &&
        query.contains(m_last->query)) {
        qsizetype d = 0;
        for (qsizetype i : m_last->matches) {
            while (m_tasks->dayOffset(d + 1) <= i)
                ++d;
            const qsizetype r = i - m_tasks->dayOffset(d);
            if (test(m_tasks->day(d)[r], loweredDay(d), size_t(r)))
                matches.push_back(i);
        }
    } else {
        for (qsizetype d = 0; d < m_tasks->dayCount(); ++d) {
            const DayFacts &day = facts(d);
            if (projectFilter && !day.projects.contains(*projectFilter))
                continue;
            const LoweredDay &text = loweredDay(d);
            const qsizetype offset = m_tasks->dayOffset(d);
            for (qsizetype r = 0; r < day.rows.size(); ++r) {
                if (test(day.rows[r], text, size_t(r)))
                    matches.push_back(offset + r);
            }
        }
    }
    m_last = LastSearch{query, scope, projectFilter, matches};
    return matches;
}

QList<TasksTableData> TaskIndex::rowsAt(const std::vector<qsizetype> &positions) const
{
    QList<TasksTableData> rows;
    rows.reserve(qsizetype(positions.size()));
    qsizetype d = 0;
    for (qsizetype i : positions) {
        // Positions ascend, so the day only ever moves forward.
        while (m_tasks->dayOffset(d + 1) <= i)
            ++d;
        rows.append(m_tasks->day(d)[i - m_tasks->dayOffset(d)]);
    }
    return rows;
}

} // namespace quorvel
