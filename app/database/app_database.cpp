/*
 * Turns each store operation into a job for the DatabaseWorker and hands back the worker's future.
 * Lambdas capture their arguments by value, so the caller's strings, lists and rows may change or
 * go away before the job runs on the worker thread. Operations that need nothing but the session
 * pass the operations function itself. Because every job, close included, goes through the same
 * worker, their order is the order of the calls.
 */
#include "database/app_database.h"

#include "database/database_worker.h"
#include "database/store_operations.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvel {

// Only fills the struct; nothing is opened here, and fileName keeps its default.
DatabaseConnection AppDatabase::openConnection(std::shared_ptr<toolkit::DocumentsFolder> documents,
                                               std::shared_ptr<toolkit::Clock> clock, QString backupFolder)
{
    DatabaseConnection connection;
    connection.documents = std::move(documents);
    connection.clock = std::move(clock);
    connection.backupFolder = std::move(backupFolder);
    return connection;
}

QString AppDatabase::userBackupFolder()
{
    // writableLocation gives an empty string when it knows no data folder. The empty result then
    // means the connection's own default: a backups folder beside the database file.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("Quorvel/Quorvel/backups"));
}

// The worker takes over the connection, so the documents folder and clock live as long as the
// store does.
AppDatabase::AppDatabase(DatabaseConnection connection, QObject *parent)
    : QObject(parent)
    , m_worker(std::make_unique<DatabaseWorker>(std::move(connection)))
{
}

// Defined here, where DatabaseWorker is a complete type, because the unique_ptr's deleter needs
// the full type.
AppDatabase::~AppDatabase() = default;

QFuture<TaskList> AppDatabase::getAllTasks()
{
    // A pointer to a function taking the session serves as the job, with no capture needed.
    return m_worker->run<TaskList>(&operations::getAllTasks);
}

QFuture<TaskList> AppDatabase::getTasksOfDay(const QString &dateAssigned)
{
    return m_worker->run<TaskList>(
        [dateAssigned](StoreSession &s) { return operations::getTasksOfDay(s, dateAssigned); });
}

QFuture<qint64> AppDatabase::createTask(const TasksTableCompanion &row)
{
    // The row is copied into the job, because the caller's reference may be gone by the time the
    // worker runs it.
    return m_worker->run<qint64>([row](StoreSession &s) { return operations::createTask(s, row); });
}

QFuture<qint64> AppDatabase::createTaskInOrder(const TasksTableCompanion &row, const QStringList &ids)
{
    return m_worker->run<qint64>(
        [row, ids](StoreSession &s) { return operations::createTaskInOrder(s, row, ids); });
}

QFuture<qint64> AppDatabase::updateTaskFields(const QString &id, const TaskPatch &patch)
{
    return m_worker->run<qint64>(
        [id, patch](StoreSession &s) { return operations::updateTaskFields(s, id, patch); });
}

QFuture<qint64> AppDatabase::deleteTask(const QString &id)
{
    return m_worker->run<qint64>([id](StoreSession &s) { return operations::deleteTask(s, id); });
}

QFuture<void> AppDatabase::updateTaskPriorities(const QStringList &ids)
{
    // A void job: the lambda returns nothing, and the future only reports completion or a
    // DatabaseError.
    return m_worker->run<void>([ids](StoreSession &s) { operations::updateTaskPriorities(s, ids); });
}

QFuture<QList<ProjectFolder>> AppDatabase::getProjects()
{
    return m_worker->run<QList<ProjectFolder>>(&operations::getProjects);
}

QFuture<void> AppDatabase::createProject(const QString &id, const QString &name)
{
    return m_worker->run<void>([id, name](StoreSession &s) { operations::createProject(s, id, name); });
}

QFuture<void> AppDatabase::recordStandupDay(const QString &date)
{
    return m_worker->run<void>([date](StoreSession &s) { operations::recordStandupDay(s, date); });
}

QFuture<QStringList> AppDatabase::getRecordedStandupDays()
{
    return m_worker->run<QStringList>(&operations::getRecordedStandupDays);
}

QFuture<void> AppDatabase::rollOpenItemsForward(const QString &fromDate, const QString &toDate)
{
    return m_worker->run<void>(
        [fromDate, toDate](StoreSession &s) { operations::rollOpenItemsForward(s, fromDate, toDate); });
}

QFuture<void> AppDatabase::seedWorkDemoHistory()
{
    return m_worker->run<void>(&operations::seedWorkDemoHistory);
}

QFuture<bool> AppDatabase::ensureDayIndex()
{
    return m_worker->run<bool>(&operations::ensureDayIndex);
}

QFuture<bool> AppDatabase::checkFileIfDue(QDate day)
{
    // Calls the session itself rather than an operations function. The day comes from the caller,
    // so a clock passing midnight meanwhile does not change which day is checked.
    return m_worker->run<bool>([day](StoreSession &s) { return s.checkFileIfDue(day); });
}

QFuture<void> AppDatabase::recordFocusSession(bool completed, qint64 seconds)
{
    return m_worker->run<void>(
        [completed, seconds](StoreSession &s) { operations::recordFocusSession(s, completed, seconds); });
}

QFuture<QList<FocusSession>> AppDatabase::getFocusSessions()
{
    return m_worker->run<QList<FocusSession>>(&operations::getFocusSessions);
}

QFuture<std::optional<BackupCopy>> AppDatabase::backUpIfDue(QDate day)
{
    return m_worker->run<std::optional<BackupCopy>>(
        [day](StoreSession &s) { return operations::backUpIfDue(s, day); });
}

QFuture<BackupCopy> AppDatabase::backUpNow()
{
    return m_worker->run<BackupCopy>(&operations::backUpNow);
}

QFuture<QList<BackupCopy>> AppDatabase::listBackups()
{
    return m_worker->run<QList<BackupCopy>>(&operations::listBackups);
}

QFuture<BackupFigures> AppDatabase::currentFigures()
{
    return m_worker->run<BackupFigures>(&operations::currentFigures);
}

QFuture<RestoreOutcome> AppDatabase::restoreBackup(const QString &copyPath)
{
    return m_worker->run<RestoreOutcome>(
        [copyPath](StoreSession &s) { return operations::restoreBackup(s, copyPath); });
}

QFuture<void> AppDatabase::close()
{
    // Queued like every other job, so it runs after all the work queued before it, and jobs queued
    // later meet a closed session.
    return m_worker->run<void>([](StoreSession &s) { s.close(); });
}

QString AppDatabase::filePath() const
{
    // Asked of the worker directly, not queued, so it answers at once, even while jobs are
    // running.
    return m_worker->filePath();
}

} // namespace quorvel
