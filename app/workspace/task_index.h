#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "database/task_list.h"
#include "workspace/search_scope.h"
#include "workspace/search_text.h"

namespace quorvel {

// Lookups over the task list, kept per day: a new list after a write shares all but a day or
// two with the previous one, so what was worked out for the shared days is kept, and a
// rebuild costs the number of days, not of rows. The list is in store order (newest day
// first), so a day is found by binary search; a list not in that order still works, through
// plain scans.
class TaskIndex final {
public:
    void rebuild(const TaskList *tasks);

    // Rows of one day and project of one kind, in list order.
    QList<TasksTableData> rowsFor(const QString &dateKey, const QString &projectId, bool blockers) const;

    // Days on which the project has rows, plus today, newest first.
    QList<QDate> datesOf(const QString &projectId, const QDate &today) const;

    // Search over every row; `query` trimmed and lower-cased. Yields row positions in list
    // order. A query that extends the previous one, with the same filters and list, looks
    // only at the previous matches: typing a word narrows instead of starting over. The list
    // is shared with what is kept for narrowing, so a result of most rows is not copied.
    QList<qsizetype> search(const QString &query, SearchScope scope,
                            const std::optional<QString> &projectFilter) const;
    // The rows at ascending positions, as search() yields them.
    QList<TasksTableData> rowsAt(const QList<qsizetype> &positions) const;

    // Days whose text is not lowered yet. The copies share the rows and may be read on any
    // thread; lower() them there and hand the result back with addLowered().
    QList<TaskList::Day> daysToLower() const;
    static SearchText lower(const TaskList::Day &day);
    void addLowered(const TaskList::Day &day, SearchText text);
    // Bytes held by the lowered text of the days lowered so far.
    size_t loweredBytes() const;

private:
    // What is known of one day's rows. Found again after a rebuild by the identity of the
    // shared rows, which `rows` keeps alive.
    struct DayFacts {
        TaskList::Day rows;
        QDate date; // invalid when the key does not parse
        QList<QString> projects;
        std::optional<SearchText> lowered;
    };
    const DayFacts &facts(qsizetype d) const { return *m_days[size_t(d)]; }
    const SearchText &loweredDay(qsizetype d) const;
    void searchDay(qsizetype d, std::string_view query, SearchScope scope,
                   const std::optional<QString> &projectFilter, QList<qsizetype> &matches) const;
    // The matching rule row by row on the records, for queries the buffers cannot answer.
    QList<qsizetype> searchPlainly(const QString &query, SearchScope scope,
                                   const std::optional<QString> &projectFilter) const;

    const TaskList *m_tasks = nullptr;
    std::vector<std::shared_ptr<DayFacts>> m_days;
    QHash<const void *, std::shared_ptr<DayFacts>> m_byRows;
    // The last search, for narrowing.
    struct LastSearch {
        QString query;
        SearchScope scope = SearchScope::everything;
        std::optional<QString> projectFilter;
        QList<qsizetype> matches;
    };
    mutable std::optional<LastSearch> m_last;
};

} // namespace quorvel
