#pragma once

#include "database/task_list.h"
#include "database/task_rows.h"

#include <vector>

namespace quorvel {

// The task list as getAllTasks returns it, kept on the worker thread so that reads after the
// first one cost no query. Each of the store's own writes patches it with the rows it
// touched, read back from the file; a change by another connection makes it reload.
//
// The list is handed out shared. A write copies only the days it touched, so its cost
// follows the size of a day, not of the history. A list the UI still holds is retired rather
// than dropped, so rows only it holds are freed here on the worker thread, never on the UI
// thread.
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
    const TaskList &rows() const { return m_list; }

    // Removes the rows with these keys and adds these rows.
    void replace(const QList<Key> &removed, QList<StoredTaskRow> added);

    // Frees retired lists that nobody else holds any more.
    void releaseUnused();

private:
    void retire(TaskList &&old);

    bool m_loaded = false;
    TaskList m_list;
    // Rowids in step with the list, one vector per day.
    std::vector<std::vector<qint64>> m_rowids;
    std::vector<TaskList> m_retired;
};

} // namespace quorvel
