#pragma once

#include "database/task_list.h"

#include <QList>

#include <iterator>

namespace quorvel {

// Some rows of a task list, by position, in list order. A search over years of history can
// match thousands of rows; holding their positions instead of copies keeps a keystroke from
// touching every matched record, while a view still reads them as a list.
class TaskSelection final {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TasksTableData;
        using difference_type = qsizetype;
        using pointer = const TasksTableData *;
        using reference = const TasksTableData &;

        const_iterator() = default;
        reference operator*() const { return m_list->at(*m_at); }
        pointer operator->() const { return &**this; }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_at == b.m_at; }

    private:
        friend class TaskSelection;
        const_iterator(const TaskList *list, QList<qsizetype>::const_iterator at)
            : m_list(list)
            , m_at(at)
        {
        }
        const TaskList *m_list = nullptr;
        QList<qsizetype>::const_iterator m_at;
    };
    using iterator = const_iterator;
    using value_type = TasksTableData;

    TaskSelection() = default;
    // Positions ascending, each within the list.
    TaskSelection(TaskList list, QList<qsizetype> positions)
        : m_list(std::move(list))
        , m_positions(std::move(positions))
    {
    }

    qsizetype size() const { return m_positions.size(); }
    bool isEmpty() const { return m_positions.isEmpty(); }
    const TasksTableData &at(qsizetype i) const { return m_list.at(m_positions.at(i)); }
    const TasksTableData &operator[](qsizetype i) const { return at(i); }
    const TasksTableData &first() const { return at(0); }
    const TasksTableData &last() const { return at(size() - 1); }
    const_iterator begin() const { return const_iterator(&m_list, m_positions.cbegin()); }
    const_iterator end() const { return const_iterator(&m_list, m_positions.cend()); }
    QList<TasksTableData> toList() const { return QList<TasksTableData>(begin(), end()); }

private:
    TaskList m_list;
    QList<qsizetype> m_positions;
};

} // namespace quorvel
