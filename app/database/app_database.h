#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "database/backup_copy.h"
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
    // Where the daily copies go; empty for a "backups" folder beside the database file.
    QString backupFolder;
};

// The end of a restore that got as far as closing the store: the current file saved as
// `saved`, then replaced by the chosen copy unless `error` says why not (the old file is
// then still in place). Either way the store is closed.
struct RestoreOutcome {
    BackupCopy saved;    // empty when the current file could not be opened
    QString damagedKept; // then: where it was kept, beside the database
    bool replaced = false;
    QString error;
    QString warning; // replaced, but not everything after it succeeded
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
                                             std::shared_ptr<toolkit::Clock> clock,
                                             QString backupFolder = {});
    // The program's backups folder: "Quorvel/Quorvel/backups" in the user's data folder
    // (~/.local/share). Tests leave it empty, for a folder beside their own file.
    static QString userBackupFolder();

    explicit AppDatabase(DatabaseConnection connection, QObject *parent = nullptr);
    ~AppDatabase() override; // closes (and waits for queued work to end)

    // Tasks and projects.
    QFuture<TaskList> getAllTasks();
    // The rows of one day (all projects), as getAllTasks would list them. Cheap before the
    // first getAllTasks, which is what lets a start show the day before the whole history.
    QFuture<TaskList> getTasksOfDay(const QString &dateAssigned);
    QFuture<qint64> createTask(const TasksTableCompanion &row);
    // Creates the row and gives each id its index in `ids` as priority, in one transaction:
    // a new item placed between others whose priorities leave it no room.
    QFuture<qint64> createTaskInOrder(const TasksTableCompanion &row, const QStringList &ids);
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
    // Makes the index on the day when the file lacks it (true when made). A file without it
    // works as well, only the day's reads cost a pass over the history; so it is made apart
    // from the start, after the history is in.
    QFuture<bool> ensureDayIndex();
    // The full check of the file as it is on disk, unless it passed one on `day` (true when
    // it ran). An opening that finds the file as the last clean close left it skips that
    // check; this runs it once a day. A damaged file fails it, and every later operation
    // fails with the same error, so nothing more is written to it.
    QFuture<bool> checkFileIfDue(QDate day);

    // Focus sessions.
    QFuture<void> recordFocusSession(bool completed, qint64 seconds);
    QFuture<QList<FocusSession>> getFocusSessions();

    // Backups, on the store's queue like every operation.
    // The copy of `day` when there is none yet, then the rotation. The day is the caller's:
    // the one whose load the copy follows, even when the clock passes midnight meanwhile.
    QFuture<std::optional<BackupCopy>> backUpIfDue(QDate day);
    // A new copy of today, replacing an earlier one of the same day, then the rotation.
    QFuture<BackupCopy> backUpNow();
    // The copies that verify, newest first.
    QFuture<QList<BackupCopy>> listBackups();
    // The current file's figures, to show beside a copy's.
    QFuture<BackupFigures> currentFigures();
    // Checks the chosen copy and saves the current file as a verified before-restore copy;
    // a failure there leaves the store open and the file untouched (the future fails). Then
    // closes the store for good and replaces the file with the chosen copy.
    QFuture<RestoreOutcome> restoreBackup(const QString &copyPath);

    // Ends the connection after the queued operations; later operations fail.
    QFuture<void> close();

    // The path of the database file once it has been looked up (empty before).
    QString filePath() const;

private:
    std::unique_ptr<DatabaseWorker> m_worker;
};

} // namespace quorvel
