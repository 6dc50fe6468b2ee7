// Placeholder: every operation fails until the store lands.
#include "database/app_database.h"

#include <QPromise>

namespace quorvel {

class DatabaseWorker {};

namespace {
template<typename T>
QFuture<T> failed()
{
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(DatabaseError(QStringLiteral("The store is not available"))));
    promise.finish();
    return promise.future();
}
} // namespace

DatabaseConnection AppDatabase::openConnection(std::shared_ptr<toolkit::DocumentsFolder> documents,
                                               std::shared_ptr<toolkit::Clock> clock)
{
    return DatabaseConnection{std::move(documents), std::move(clock)};
}

AppDatabase::AppDatabase(DatabaseConnection, QObject *parent) : QObject(parent) {}
AppDatabase::~AppDatabase() = default;
QFuture<QList<TasksTableData>> AppDatabase::getAllTasks() { return failed<QList<TasksTableData>>(); }
QFuture<qint64> AppDatabase::createTask(const TasksTableCompanion &) { return failed<qint64>(); }
QFuture<qint64> AppDatabase::updateTaskFields(const QString &, std::optional<QString>, std::optional<QString>,
                                              std::optional<QString>, std::optional<bool>)
{
    return failed<qint64>();
}
QFuture<qint64> AppDatabase::deleteTask(const QString &) { return failed<qint64>(); }
QFuture<void> AppDatabase::updateTaskPriorities(const QStringList &) { return failed<void>(); }
QFuture<QList<ProjectFolder>> AppDatabase::getProjects() { return failed<QList<ProjectFolder>>(); }
QFuture<void> AppDatabase::createProject(const QString &, const QString &) { return failed<void>(); }
QFuture<void> AppDatabase::recordStandupDay(const QString &) { return failed<void>(); }
QFuture<QStringList> AppDatabase::getRecordedStandupDays() { return failed<QStringList>(); }
QFuture<void> AppDatabase::rollOpenItemsForward(const QString &, const QString &) { return failed<void>(); }
QFuture<void> AppDatabase::seedWorkDemoHistory() { return failed<void>(); }
QFuture<void> AppDatabase::recordFocusSession(bool, qint64) { return failed<void>(); }
QFuture<QList<FocusSession>> AppDatabase::getFocusSessions() { return failed<QList<FocusSession>>(); }
QFuture<void> AppDatabase::close() { return failed<void>(); }
QString AppDatabase::filePath() const { return {}; }

} // namespace quorvel
