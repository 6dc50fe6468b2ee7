#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

#include "database/records.h"
#include "workspace/search_scope.h"

namespace quorvel {

// Lookups over the task list, built once per change of the list so that a redraw does not
// walk years of history. The list is in store order (newest day first), so each day is one
// contiguous run found by binary search; a list that is not in that order still works,
// through a plain scan.
class TaskIndex final {
public:
    void rebuild(const QList<TasksTableData> *tasks);

    // Rows of one day and project of one kind, in list order.
    QList<TasksTableData> rowsFor(const QString &dateKey, const QString &projectId, bool blockers) const;

    // Days on which the project has rows, plus today, newest first.
    QList<QDate> datesOf(const QString &projectId, const QDate &today) const;

    // Search over every row; `query` trimmed and lower-cased, not empty. Yields row positions
    // in list order. A query that extends the previous one, with the same filters and list,
    // looks only at the previous matches: typing a word narrows instead of starting over.
    std::vector<qsizetype> search(const QString &query, SearchScope scope,
                                  const std::optional<QString> &projectFilter) const;
    QList<TasksTableData> rowsAt(const std::vector<qsizetype> &positions) const;

    // A title patched in place (no reordering).
    void titleChanged(qsizetype row);

private:
    struct DayRun {
        QString key;
        qsizetype begin = 0;
        qsizetype end = 0;
    };
    void ensureLowered() const;

    const QList<TasksTableData> *m_tasks = nullptr;
    std::vector<DayRun> m_runs;
    bool m_sorted = true;
    // Lower-cased title and notes per row, made on the first search after a change. Rows
    // whose text did not change since the last lowering reuse it: a reload after one write
    // gives back the same strings, and lower-casing years of notes is the slow part.
    mutable std::vector<QString> m_lowTitles;
    mutable std::vector<QString> m_lowNotes;
    mutable bool m_lowered = false;
    mutable QList<TasksTableData> m_loweredFrom;
    // The last search, for narrowing.
    struct LastSearch {
        QString query;
        SearchScope scope = SearchScope::everything;
        std::optional<QString> projectFilter;
        std::vector<qsizetype> matches;
    };
    mutable std::optional<LastSearch> m_last;
};

} // namespace quorvel
