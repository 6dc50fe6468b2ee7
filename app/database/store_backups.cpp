#include "database/backup_copy.h"
#include "database/store_log.h"
#include "database/store_operations.h"
#include "database/store_session.h"

#include <QDir>

namespace quorvel::operations {

namespace {
BackupCopy writeDaily(StoreSession &session, SqliteDatabase &db, QDate day)
{
    const QString folder = session.backupFolder();
    BackupCopy copy = backups::writeBackup(db, folder, backups::dailyFileName(day));
    session.lastBackupDay() = day;
    // Older copies go only now that a newer one verified.
    backups::rotateBackups(folder, day, copy.fileName);
    return copy;
}
} // namespace

std::optional<BackupCopy> backUpIfDue(StoreSession &session, QDate day)
{
    SqliteDatabase &db = session.db();
    if (session.lastBackupDay() == day)
        return std::nullopt;
    try {
        backups::verifyBackup(QDir(session.backupFolder()).filePath(backups::dailyFileName(day)));
        session.lastBackupDay() = day;
        return std::nullopt;
    } catch (const DatabaseError &) {
        // None yet, or one that no longer verifies: write it (again).
    }
    try {
        return writeDaily(session, db, day);
    } catch (const DatabaseError &error) {
        throw DatabaseError(
            QStringLiteral("The daily backup to %1 failed: %2").arg(session.backupFolder(), error.message()),
            error.sqliteCode(), error.filePath());
    }
}

BackupCopy backUpNow(StoreSession &session)
{
    return writeDaily(session, session.db(), session.now().date());
}

QList<BackupCopy> listBackups(StoreSession &session)
{
    // Not the live file: the copies are what a damaged one is restored from.
    session.resolvePath();
    return backups::listBackups(session.backupFolder());
}

BackupFigures currentFigures(StoreSession &session)
{
    return readBackupFigures(session.db());
}

RestoreOutcome restoreBackup(StoreSession &session, const QString &copyPath)
{
    const auto refused = [](const QString &why) -> QString {
        return QStringLiteral("The backup was not restored: ") + why;
    };
    BackupCopy chosen;
    RestoreOutcome outcome;
    SqliteDatabase *live = nullptr;
    try {
        live = &session.db();
    } catch (const DatabaseError &) {
        // Damaged, or failing the opening checks: the case backups exist for.
    }
    if (!live) {
        try {
            chosen = backups::verifyBackup(copyPath);
            const QDateTime now = session.now();
            // The lock is taken first: with another Quorvel on the file, nothing goes further.
            session.replaceUnopenedFile([&chosen, &outcome, now](const QString &path) {
                outcome.damagedKept = backups::keepDamagedFile(path, now);
                outcome.warning = backups::replaceWithCopy(chosen, path);
            });
        } catch (const DatabaseError &error) {
            throw DatabaseError(refused(error.message()), error.sqliteCode(), error.filePath());
        }
        outcome.replaced = true;
        if (!outcome.warning.isEmpty())
            qCWarning(lcStore).noquote() << outcome.warning;
        return outcome;
    }
    try {
        // Opening took the file's lock: with another Quorvel on it, nothing went further.
        SqliteDatabase &db = *live;
        chosen = backups::verifyBackup(copyPath);
        outcome.saved =
            backups::writeBackup(db, session.backupFolder(),
                                 backups::beforeRestoreFileName(session.backupFolder(), session.now()));
    } catch (const DatabaseError &error) {
        throw DatabaseError(refused(error.message()), error.sqliteCode(), error.filePath());
    }
    try {
        session.replaceFileAndClose([&chosen, &outcome](const QString &live) {
            outcome.warning = backups::replaceWithCopy(chosen, live);
        });
        outcome.replaced = true;
        // Only now: the chosen copy may itself be an old before-restore copy.
        backups::rotateBackups(session.backupFolder(), session.now().date(), outcome.saved.fileName);
    } catch (const DatabaseError &error) {
        outcome.error = refused(error.message());
        qCWarning(lcStore).noquote() << outcome.error;
    }
    if (!outcome.warning.isEmpty())
        qCWarning(lcStore).noquote() << outcome.warning;
    return outcome;
}

} // namespace quorvel::operations
