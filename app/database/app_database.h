#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "database/database_error.h"
#include "database/records.h"
#include "database/task_list.h"
#include "database/task_patch.h"
#include "quorvel/toolkit/plugins.h"

namespace quorvel {

// How to reach the file: the documents folder is looked up only when the first statement is
// to run. The clock stamps focus sessions.
struct DatabaseConnection {
    std::shared_ptr<toolkit::DocumentsFolder> documents;
    std::shared_ptr<toolkit::Clock> clock;
    QString fileName = QStringLiteral("tasks.sqlite");
};

class DatabaseWorker;

// The store. All operations are asynchronous: they run in order on one worker thread that
// owns the one SQLite connection, and their futures complete on the thread that created the
// store (App's UI thread). Failures arrive as DatabaseError through the future.
class AppDatabase final : public QObject {
    Q_OBJECT
public:
    static constexpr int schemaVersion = 6;

    static DatabaseConnection openConnection(std::shared_ptr<toolkit::DocumentsFolder> documents,
                                             std::shared_ptr<toolkit::Clock> clock);

    explicit AppDatabase(DatabaseConnection connection, QObject *parent = nullptr);
    ~AppDatabase() override; // closes (and waits for queued work to end)

    // Tasks and projects.
    QFuture<TaskList> getAllTasks();
    QFuture<qint64> createTask(const TasksTableCompanion &row);
    // Writes only the fields the patch holds; an empty patch runs no statement and returns 0.
    QFuture<qint64> updateTaskFields(const QString &id, const TaskPatch &patch);
    QFuture<qint64> deleteTask(const QString &id);
    QFuture<void> updateTaskPriorities(const QStringList &ids);
    QFuture<QList<ProjectFolder>> getProjects();
    QFuture<void> createProject(const QString &id, const QString &name);

    // Days and carry-forward.
    QFuture<void> recordStandupDay(const QString &date);
    QFuture<QStringList> getRecordedStandupDays();
    QFuture<void> rollOpenItemsForward(const QString &fromDate, const QString &toDate);
    QFuture<void> seedWorkDemoHistory();

    // Focus sessions.
    QFuture<void> recordFocusSession(bool completed, qint64 seconds);
    QFuture<QList<FocusSession>> getFocusSessions();

    // Ends the connection after the queued operations; later operations fail.
    QFuture<void> close();

    // The path of the database file once it has been looked up (empty before).
    QString filePath() const;

private:
    std::unique_ptr<DatabaseWorker> m_worker;
};

} // namespace quorvel
