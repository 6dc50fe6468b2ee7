#pragma once

#include "database/app_database.h"
#include "database/records.h"
#include "database/task_list.h"
#include "database/task_patch.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace quorvel {

class StoreSession;

// The statements behind each AppDatabase operation. They run on the worker thread and
// throw DatabaseError.
namespace operations {

// Tasks (task_statements.cpp).
TaskList getAllTasks(StoreSession &session);
TaskList getTasksOfDay(StoreSession &session, const QString &dateAssigned);
qint64 createTask(StoreSession &session, const TasksTableCompanion &row);
qint64 createTaskInOrder(StoreSession &session, const TasksTableCompanion &row, const QStringList &ids);
qint64 updateTaskFields(StoreSession &session, const QString &id, const TaskPatch &patch);
qint64 deleteTask(StoreSession &session, const QString &id);
void updateTaskPriorities(StoreSession &session, const QStringList &ids);

// Projects (project_statements.cpp).
QList<ProjectFolder> getProjects(StoreSession &session);
void createProject(StoreSession &session, const QString &id, const QString &name);

// Days (day_statements.cpp).
void recordStandupDay(StoreSession &session, const QString &date);
QStringList getRecordedStandupDays(StoreSession &session);
void rollOpenItemsForward(StoreSession &session, const QString &fromDate, const QString &toDate);
void seedWorkDemoHistory(StoreSession &session);
// Reads both days of a carry (parameters: to, to, from), through the day index when the file
// has it. Given for tests that ask SQLite how it runs it.
extern const char *const carryDaysStatement;

// Upkeep (day_statements.cpp): makes the day index when the file lacks it; true when made.
bool ensureDayIndex(StoreSession &session);

// Focus sessions (focus_statements.cpp).
void recordFocusSession(StoreSession &session, bool completed, qint64 seconds);
QList<FocusSession> getFocusSessions(StoreSession &session);

// Backups (store_backups.cpp).
std::optional<BackupCopy> backUpIfDue(StoreSession &session, QDate day);
BackupCopy backUpNow(StoreSession &session);
QList<BackupCopy> listBackups(StoreSession &session);
BackupFigures currentFigures(StoreSession &session);
RestoreOutcome restoreBackup(StoreSession &session, const QString &copyPath);

} // namespace operations
} // namespace quorvel
