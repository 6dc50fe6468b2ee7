// The store's upkeep after the day's load (the day's check of the file, the day index, the
// daily backup), and the settings page's backup operations.
#include "workspace/workspace_state.h"

namespace quorvel {

QCoro::Task<> WorkspaceState::checkFileIfDue(QDate day)
{
    QPointer<WorkspaceState> self(this);
    try {
        co_await m_database->checkFileIfDue(day);
    } catch (const std::exception &error) {
        if (self && self->isShown()) {
            const auto *dbError = dynamic_cast<const DatabaseError *>(&error);
            Q_EMIT self->fileCheckFailed(dbError ? dbError->message() : QString::fromUtf8(error.what()));
        }
        throw;
    }
}

QCoro::Task<> WorkspaceState::keepUpStore(QDate day)
{
    QPointer<WorkspaceState> self(this);
    try {
        co_await checkFileIfDue(day);
    } catch (const std::exception &) {
        co_return; // reported; the store now refuses everything, upkeep included
    }
    if (!self || !self->isShown())
        co_return;
    try {
        co_await m_database->ensureDayIndex();
    } catch (const std::exception &error) {
        // Without the index every read works, only the day's reads cost more; the next start
        // tries again.
        qCWarning(lcWorkspace).noquote() << "The index on the day could not be made:" << error.what();
    }
    if (!self || !self->isShown())
        co_return;
    co_await backUpIfDue(day);
}

QCoro::Task<> WorkspaceState::backUpIfDue(QDate day)
{
    QPointer<WorkspaceState> self(this);
    QString problem;
    try {
        const std::optional<BackupCopy> made = co_await m_database->backUpIfDue(day);
        if (!self)
            co_return;
        const bool hadFailed = !m_backupFailure.isEmpty();
        m_backupFailure.clear();
        if (made || hadFailed)
            Q_EMIT self->backupsChanged();
        co_return;
    } catch (const std::exception &error) {
        // The live file is untouched and the workspace goes on; the next sync tries again.
        problem = QString::fromUtf8(error.what());
        qCWarning(lcWorkspace).noquote() << "The daily backup failed:" << problem;
    }
    if (!self)
        co_return;
    m_backupFailure = problem;
    Q_EMIT backupsChanged();
    // Once a day in the window; Settings shows it for as long as it holds.
    if (m_backupFailureShownFor != day) {
        m_backupFailureShownFor = day;
        Q_EMIT backupFailed(problem);
    }
}

QCoro::Task<BackupCopy> WorkspaceState::backUpNow()
{
    QPointer<WorkspaceState> self(this);
    BackupCopy copy = co_await m_database->backUpNow();
    if (self)
        Q_EMIT self->backupsChanged();
    co_return copy;
}

QCoro::Task<QList<BackupCopy>> WorkspaceState::listBackups()
{
    co_return co_await m_database->listBackups();
}

QCoro::Task<BackupFigures> WorkspaceState::currentFigures()
{
    co_return co_await m_database->currentFigures();
}

QCoro::Task<QString> WorkspaceState::restoreBackup(QString copyPath)
{
    QPointer<WorkspaceState> self(this);
    // Fails with the store still open and the file untouched when the restore is refused.
    const RestoreOutcome outcome = co_await m_database->restoreBackup(copyPath);
    if (!self || !self->isShown())
        co_return outcome.warning;
    // The old store is closed for good. Its object goes once the futures it still
    // completes have been delivered.
    m_database.release()->deleteLater();
    m_database = std::make_unique<AppDatabase>(m_connection);
    // Edits the old file refused belong to it, not to the copy.
    const bool hadUnsaved = !m_unsavedTitles.empty() || !m_unsavedNotes.empty();
    m_unsavedTitles.clear();
    m_unsavedNotes.clear();
    if (hadUnsaved)
        Q_EMIT unsavedChanged();
    Q_EMIT databaseReplaced();
    Q_EMIT backupsChanged();
    co_await synchronizeDay(true);
    if (!outcome.replaced)
        throw DatabaseError(outcome.error);
    co_return outcome.warning;
}

} // namespace quorvel
