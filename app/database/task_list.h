#pragma once

#include "database/records.h"

#include <QList>

#include <initializer_list>
#include <iterator>

namespace quorvel {

// A task list in store order, held as runs of rows of one day each. Runs are shared between
// lists: a list that differs from another in one day shares every other day with it, so a
// change to years of history costs one day's rows, and copying a list costs nothing.
//
// Lists are read-only but for the few edits below, each of which copies only the runs it
// touches. Rows of a run all have the same `dateAssigned`; a list built from rows in any other
// order still works (isOrdered() is then false and lookups fall back to scanning).
class TaskList final {
public:
    using Day = QList<TasksTableData>;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TasksTableData;
        using difference_type = qsizetype;
        using pointer = const TasksTableData *;
        using reference = const TasksTableData &;

        const_iterator() = default;
        reference operator*() const { return (*m_days)[m_day][m_row]; }
        pointer operator->() const { return &**this; }
        const_iterator &operator++()
        {
            if (++m_row == (*m_days)[m_day].size()) {
                ++m_day;
                m_row = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_day == b.m_day && a.m_row == b.m_row;
        }

    private:
        friend class TaskList;
        const_iterator(const QList<Day> *days, qsizetype day)
            : m_days(days)
            , m_day(day)
        {
        }
        const QList<Day> *m_days = nullptr;
        qsizetype m_day = 0;
        qsizetype m_row = 0;
    };
    using iterator = const_iterator;
    using value_type = TasksTableData;

    TaskList() = default;
    // Consecutive rows with the same day key form one run.
    explicit TaskList(const QList<TasksTableData> &rows);
    TaskList(std::initializer_list<TasksTableData> rows);
    // Runs as given; empty ones are dropped.
    static TaskList fromDays(QList<Day> days);

    qsizetype size() const { return m_offsets.isEmpty() ? 0 : m_offsets.constLast(); }
    bool isEmpty() const { return size() == 0; }
    const TasksTableData &at(qsizetype i) const;
    const TasksTableData &operator[](qsizetype i) const { return at(i); }
    const TasksTableData &first() const { return m_days.constFirst().constFirst(); }
    const TasksTableData &last() const { return m_days.constLast().constLast(); }
    const_iterator begin() const { return const_iterator(&m_days, 0); }
    const_iterator end() const { return const_iterator(&m_days, m_days.size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    QList<TasksTableData> toList() const;

    qsizetype dayCount() const { return m_days.size(); }
    const Day &day(qsizetype d) const { return m_days.at(d); }
    // Position in the whole list of the first row of run d.
    qsizetype dayOffset(qsizetype d) const { return m_offsets.at(d); }
    const QList<Day> &days() const { return m_days; }
    // Day keys strictly descending, one run per day.
    bool isOrdered() const { return m_ordered; }
    // The run of this day key, or -1. With an unordered list, the first such run.
    qsizetype findDay(const QString &dateKey) const;

    // Position of the row with this id, or -1. Looks in the run of `dateKey` first, so that a
    // row whose day is known is found without a walk over the whole list.
    qsizetype indexOfId(const QString &id, const QString &dateKey = QString()) const;

    // Replaces row i; the row keeps its place. Copies only its run.
    void replace(qsizetype i, const TasksTableData &row);
    // Replaces run d with these rows (dropping it when empty). Copies only that run.
    void setDay(qsizetype d, Day rows);

    // True when no other list shares this list's runs table.
    bool isDetached() const { return m_days.isDetached(); }

    friend bool operator==(const TaskList &a, const TaskList &b);
    friend bool operator!=(const TaskList &a, const TaskList &b) { return !(a == b); }

private:
    void reindex();

    QList<Day> m_days;
    QList<qsizetype> m_offsets; // dayCount() + 1 entries, the last being size()
    bool m_ordered = true;
};

} // namespace quorvel
