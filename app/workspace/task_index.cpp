/*
 * Indexes a task list by day for lookups and text search. rebuild records each day's rows, date,
 * projects and an optional lowered search text, and reuses the record of any day whose row data is
 * the same shared block as before; the index keeps a pointer to the list, not a copy. search turns
 * the query into bytes and then scans each day's buffer, or refines the previous result when the
 * new query contains the old one, or falls back to comparing QStrings row by row. Results are
 * ascending positions across the whole list, which rowsAt turns back into rows.
 */
#include "workspace/task_index.h"

#include "database/date_key.h"

#include <algorithm>
#include <set>

namespace quorvel {

namespace {

// Whether a row passes the filters, given where the query was found in it.
bool passes(const TasksTableData &row, bool inTitle, bool inNotes, SearchScope scope,
            const std::optional<QString> &projectFilter)
{
    // The checks run in order: project filter, then whether the query was found at all, then
    // scope.
    if (projectFilter && row.projectId != *projectFilter)
        return false;
    if (!inTitle && !inNotes)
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
        // For the notes scope only a notes hit counts, whatever the title holds.
        return inNotes;
    }
    return false;
}

} // namespace

void TaskIndex::rebuild(const TaskList *tasks)
{
    m_tasks = tasks;
    // The cached result holds positions in the previous list, so it cannot be refined against the
    // new one.
    m_last.reset();
    QHash<const void *, std::shared_ptr<DayFacts>> byRows;
    std::vector<std::shared_ptr<DayFacts>> days;
    const qsizetype count = tasks ? tasks->dayCount() : 0;
    days.reserve(size_t(count));
    byRows.reserve(count);
    for (qsizetype d = 0; d < count; ++d) {
        const TaskList::Day &rows = tasks->day(d);
        // A day whose rows still share their data with a day seen last time keeps its facts,
        // including any lowered text already built.
        std::shared_ptr<DayFacts> known = m_byRows.value(rows.constData());
        if (!known) {
            known = std::make_shared<DayFacts>();
            known->rows = rows;
            // The date comes from the first row, so every day must hold at least one row.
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
        // Days without the project are skipped before their rows are read.
        if (!facts(d).projects.contains(projectId))
            return;
        for (const TasksTableData &row : m_tasks->day(d)) {
            if (row.isBlocker == blockers && row.projectId == projectId && row.dateAssigned == dateKey)
                rows.append(row);
        }
    };
    // In an ordered list one lookup finds the day. Otherwise every day whose first row has the key
    // is scanned, and each row's own key is still checked.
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
    // Sorted newest first with duplicates merged; today is always included, even when the project
    // has no rows.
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

SearchText TaskIndex::lower(const TaskList::Day &day)
{
    return SearchText::of(day);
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

void TaskIndex::addLowered(const TaskList::Day &day, SearchText text)
{
    // A day that has left the list since is simply not found.
    const std::shared_ptr<DayFacts> known = m_byRows.value(day.constData());
    // Also refused when the day already has a text or when the row counts differ, so a text built
    // from other rows never attaches to this day.
    if (known && !known->lowered && text.rowCount() == known->rows.size())
        known->lowered = std::move(text);
}

size_t TaskIndex::loweredBytes() const
{
    size_t bytes = 0;
    for (const std::shared_ptr<DayFacts> &day : m_days)
        bytes += day->lowered ? day->lowered->byteSize() : 0;
    return bytes;
}

// Builds the text on first use; the facts sit behind shared pointers, so a const call can fill
// them in.
const SearchText &TaskIndex::loweredDay(qsizetype d) const
{
    DayFacts &day = *m_days[size_t(d)];
    if (!day.lowered)
        day.lowered = lower(day.rows);
    return *day.lowered;
}

void TaskIndex::searchDay(qsizetype d, std::string_view query, SearchScope scope,
                          const std::optional<QString> &projectFilter, QList<qsizetype> &matches) const
{
    const SearchText &text = loweredDay(d);
    const TaskList::Day &rows = facts(d).rows;
    // Adding the day's offset turns a row index within the day into a position in the whole list.
    const qsizetype offset = m_tasks->dayOffset(d);
    const std::string_view bytes = text.bytes();
    size_t from = 0;
    size_t field = 0;
    for (;;) {
        const size_t hit = findBytes(bytes, query, from);
        if (hit == std::string_view::npos)
            break;
        // Hits only move forward, and on a common query they are close together.
        while (text.fieldStart(field + 1) <= hit)
            ++field;
        // Fields alternate title and notes, so field 5 is the notes of row 2.
        const size_t r = field / 2;
        const bool inNotes = field % 2 == 1;
        if (!inNotes && scope == SearchScope::notes) {
            // A title match does not count here; the row's notes still may.
            from = text.fieldStart(field + 1);
            continue;
        }
        // Matches of a row come title first, so a notes match means the title had none.
        if (passes(rows[qsizetype(r)], !inNotes, inNotes, scope, projectFilter))
            matches.push_back(offset + qsizetype(r));
        // Jumping to the next row's title reports each row at most once, even if its text matches
        // again.
        from = text.fieldStart(2 * r + 2);
    }
}

QList<qsizetype> TaskIndex::searchPlainly(const QString &query, SearchScope scope,
                                          const std::optional<QString> &projectFilter) const
{
    QList<qsizetype> matches;
    qsizetype i = 0;
    for (const TasksTableData &row : *m_tasks) {
        // toLower() uses the locale-independent Unicode case mapping.
        const bool inTitle = row.title.toLower().contains(query);
        const bool inNotes = row.notes && row.notes->toLower().contains(query);
        if (passes(row, inTitle, inNotes, scope, projectFilter))
            matches.push_back(i);
        ++i;
    }
    return matches;
}

QList<qsizetype> TaskIndex::search(const QString &query, SearchScope scope,
                                   const std::optional<QString> &projectFilter) const
{
    QList<qsizetype> matches;
    if (!m_tasks || query.isEmpty())
        return matches;
    // An empty byte string means the query cannot be searched in the buffers.
    const std::string bytes = searchBytes(query);
    if (bytes.empty()) {
        m_last.reset();
        return searchPlainly(query, scope, projectFilter);
    }
    // Whatever contains the longer query contains the shorter one.
    if (m_last && m_last->scope == scope && m_last->projectFilter == projectFilter &&
        query.contains(m_last->query)) {
        matches.reserve(m_last->matches.size());
        qsizetype d = 0;
        for (qsizetype i : m_last->matches) {
            // Cached positions ascend, so the day index only ever moves forward.
            while (m_tasks->dayOffset(d + 1) <= i)
                ++d;
            const qsizetype r = i - m_tasks->dayOffset(d);
            const SearchText &text = loweredDay(d);
            const bool inTitle =
                scope != SearchScope::notes && text.field(r, 0).find(bytes) != std::string_view::npos;
            // Notes are searched only when the title missed, as passes expects.
            const bool inNotes = !inTitle && text.field(r, 1).find(bytes) != std::string_view::npos;
            if (passes(m_tasks->day(d)[r], inTitle, inNotes, scope, projectFilter))
                matches.push_back(i);
        }
    } else {
        // Room for every row: the list never moves while it grows, and pages no result
        // reaches are never touched.
        matches.reserve(m_tasks->size());
        for (qsizetype d = 0; d < m_tasks->dayCount(); ++d) {
            // Days lacking the filtered project are skipped without building their text.
            if (projectFilter && !facts(d).projects.contains(*projectFilter))
                continue;
            searchDay(d, bytes, scope, projectFilter, matches);
        }
    }
    // A result held on to should not keep the room of one that never came; no match at
    // all holds nothing, like a list that never reserved.
    if (matches.isEmpty())
        matches = QList<qsizetype>();
    else if (matches.size() < matches.capacity() / 2)
        matches.squeeze();
    // Stored so that a later query containing this one can refine these matches.
    m_last = LastSearch{query, scope, projectFilter, matches};
    return matches;
}

QList<TasksTableData> TaskIndex::rowsAt(const QList<qsizetype> &positions) const
{
    QList<TasksTableData> rows;
    rows.reserve(positions.size());
    qsizetype d = 0;
    for (qsizetype i : positions) {
        // Positions ascend, so the day only ever moves forward.
        while (m_tasks->dayOffset(d + 1) <= i)
            ++d;
        // The position minus the day's first position is the row within that day.
        rows.append(m_tasks->day(d)[i - m_tasks->dayOffset(d)]);
    }
    return rows;
}

} // namespace quorvel
