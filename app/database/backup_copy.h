#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace quorvel {

class SqliteDatabase;

// What a database file holds, as a restore preview shows it, and the row counts a copy is
// checked against.
struct BackupFigures {
    qint64 tasks = 0;    // tasks_table rows that are tasks, every day and project
    qint64 blockers = 0; // tasks_table rows that are blockers
    qint64 projects = 0;
    qint64 recordedDays = 0;
    qint64 focusSessions = 0;
    QString lastDayWithItems; // the latest date_assigned, empty when there are no items

    bool operator==(const BackupFigures &) const = default;
};

// A copy in the backups folder that passed verification.
struct BackupCopy {
    QString path;
    QString fileName;
    QDate date;                 // the day of a daily copy, the day it was saved for the others
    bool beforeRestore = false; // saved by a restore, not by the daily backup
    qint64 size = 0;
    BackupFigures figures;
    QByteArray sha256; // hex, of the bytes that were verified
};

BackupFigures readBackupFigures(SqliteDatabase &db);

namespace backups {

// "tasks-2025-03-05.sqlite", and the before-restore copy "tasks-before-restore-<time>.sqlite".
QString dailyFileName(QDate day);
// A name no file in the folder has yet ("-2", "-3" ... after the time when needed).
QString beforeRestoreFileName(const QString &folder, const QDateTime &at);

// Writes a consistent copy of db into folder/fileName: SQLite's online backup into a
// temporary name, synced, verified against db's counts, its checksum written beside it,
// then renamed into place (a copy of that name is replaced only by one that verified). Throws DatabaseError;
// on any failure the temporary file is removed and nothing else changes.
BackupCopy writeBackup(SqliteDatabase &db, const QString &folder, const QString &fileName);

// Opens the copy read-only and checks it: its checksum, integrity_check "ok", user_version
// 6. Throws DatabaseError naming what failed.
BackupCopy verifyBackup(const QString &path);

// Every copy in the folder that verifies, newest first. Copies that fail are left as they
// are and reported on the console.
QList<BackupCopy> listBackups(const QString &folder);

// The copy "Last backup" names: the newest not dated after today (a copy from a clock that
// ran ahead never stands for the last one made).
std::optional<BackupCopy> newestNotAfter(const QList<BackupCopy> &copies, QDate today);

// Removes the daily copies (and their checksums) the rotation does not keep on `today`, and
// the before-restore copies but the three newest; never `written`, the copy just made.
void rotateBackups(const QString &folder, QDate today, const QString &written);

// Keeps the file at livePath, which did not open, as "tasks-damaged-<time>.sqlite" beside it
// (a second name for the same file, or a copy), and returns that path; empty when there is
// no file. Throws DatabaseError when it cannot be kept.
QString keepDamagedFile(const QString &livePath, const QDateTime &at);

// Replaces the file at livePath with a byte copy of the verified copy: written beside it,
// checked against the copy's checksum, synced, renamed over the live file, folder synced.
// Throws DatabaseError; the live file is then untouched. Once the copy has taken the live
// name, a failed folder sync is returned as a warning: the restore did happen.
QString replaceWithCopy(const BackupCopy &copy, const QString &livePath);

} // namespace backups
} // namespace quorvel

Q_DECLARE_METATYPE(quorvel::BackupCopy)
