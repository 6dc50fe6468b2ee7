#pragma once

#include "database/task_rows.h"

#include <vector>

namespace quorvel {

// The task list as getAllTasks returns it, kept on the worker thread so that reads after the
// first one cost no query. Each of the store's own writes patches it with the rows it
// touched, read back from the file; a change by another connection makes it reload.
//
// The list is handed out shared (copy-on-write). A list the UI still holds is retired rather
// than dropped, so its rows are freed here on the worker thread, never on the UI thread.
class TaskSnapshot final {
public:
    struct Key {
        QString dateAssigned;
        qint64 priority = 0;
        qint64 rowid = 0;
    };

    bool isLoaded() const { return m_loaded; }
    void load(SqliteDatabase &db);
    void invalidate();
    const QList<TasksTableData> &rows() const { return m_rows; }
    const std::vector<qint64> &rowids() const { return m_rowids; }

    // Removes the rows with these keys and adds these rows, in one pass over the list.
    void replace(const QList<Key> &removed, QList<TaskRow> added);

    // Frees retired lists that nobody else holds any more.
    void releaseUnused();

private:
    qsizetype find(const Key &key) const;
    void retire(QList<TasksTableData> &&old);

    bool m_loaded = false;
    QList<TasksTableData> m_rows;
    std::vector<qint64> m_rowids;
    std::vector<QList<TasksTableData>> m_retired;
};

} // namespace quorvel
