/*
 * Makes, checks, lists, rotates and restores copies of the SQLite store file in a backups folder.
 * writeBackup copies the pages through SQLite's online backup into a private temporary file, syncs
 * and checks it, and records its SHA-256 in a ".sha256" sidecar before renaming it into place.
 * verifyBackup accepts a copy only when its hash is one of those recorded and the database passes
 * the integrity and schema checks. File names carry the date, plus the time and a serial for
 * before-restore copies; parseName reads them back for listing, sorting and rotation. Every
 * failure throws DatabaseError with the path involved.
 */
#include "database/backup_copy.h"

#include "database/app_database.h"
#include "database/backup_rotation.h"
#include "database/database_error.h"
#include "database/date_key.h"
#include "database/sqlite_handle.h"
#include "database/store_log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

BackupFigures readBackupFigures(SqliteDatabase &db)
{
    BackupFigures figures;
    // SUM over a comparison counts the matching rows. COALESCE turns the NULL sum of an empty
    // table into 0, and MAX gives NULL there too, which is read as an empty day.
    SqliteStatement items = db.prepare(
        "SELECT COALESCE(SUM(is_blocker = 0), 0), COALESCE(SUM(is_blocker = 1), 0), MAX(date_assigned) "
        "FROM tasks_table");
    if (items.step()) {
        figures.tasks = items.integer(0);
        figures.blockers = items.integer(1);
        figures.lastDayWithItems = items.isNull(2) ? QString() : items.text(2);
    }
    figures.projects = db.queryInteger("SELECT COUNT(*) FROM project_folders");
    figures.recordedDays = db.queryInteger("SELECT COUNT(*) FROM standup_days");
    figures.focusSessions = db.queryInteger("SELECT COUNT(*) FROM focus_sessions");
    return figures;
}

namespace backups {

namespace {

const QString checksumSuffix = QStringLiteral(".sha256");

[[noreturn]] void failWith(const QString &message, const QString &path)
{
    // These failures come from the file system or the checks, not SQLite, so the code is 0.
    throw DatabaseError(message, 0, path);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void syncPath(const QString &path, bool folder)
{
    // O_DIRECTORY opens a folder; syncing the folder makes the renames done in it last.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        failWith(QStringLiteral("Could not open %1 to sync it (%2)").arg(path, systemError()), path);
    const int rc = ::fsync(fd);
    // errno is read before close, which could overwrite it.
    const QString error = rc != 0 ? systemError() : QString();
    ::close(fd);
    if (rc != 0)
        failWith(QStringLiteral("Could not sync %1 (%2)").arg(path, error), path);
}

void renameOver(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        failWith(QStringLiteral("Could not rename %1 to %2 (%3)").arg(from, to, systemError()), to);
}

// The entry itself, not what a link points at: a link to /dev/zero or a named pipe would
// never end a read.
bool isRegularFile(const QString &path)
{
    struct stat status {};
    // lstat looks at the entry itself, so a symlink is not a regular file even when it points at
    // one.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QByteArray checksumOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failWith(QStringLiteral("The backup %1 cannot be read (%2)").arg(path, file.errorString()), path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the whole file and returns false on a read error.
    if (!hash.addData(&file))
        failWith(QStringLiteral("The backup %1 cannot be read (%2)").arg(path, file.errorString()), path);
    return hash.result().toHex();
}

// The checksums a copy may have: one line each. While a copy is being replaced the file
// lists the old and the new one, so a crash between the renames leaves a copy that matches.
QList<QByteArray> recordedChecksums(const QString &copyPath)
{
    // Two lines at most are ever written; anything longer is not ours.
    constexpr qint64 longest = 4096;
    QFile file(copyPath + checksumSuffix);
    // A missing sidecar, or one that is not a regular file, gives an empty list, which
    // verifyBackup treats as never verified.
    if (!isRegularFile(file.fileName()) || !file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> sums;
    // Only the first 4096 bytes count. Blank lines and surrounding whitespace are dropped, so the
    // trailing newline adds nothing.
    for (const QByteArray &line : file.read(longest).split('\n')) {
        if (!line.trimmed().isEmpty())
            sums.append(line.trimmed());
    }
    return sums;
}

// A new file only its owner may read, whatever the umask: the copies hold a person's notes.
int createPrivate(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        failWith(QStringLiteral("Could not create %1 (%2)").arg(path, systemError()), path);
    if (::fchmod(fd, 0600) != 0) {
        const QString error = systemError();
        ::close(fd);
        failWith(QStringLiteral("Could not make %1 private (%2)").arg(path, error), path);
    }
    return fd;
}

void writeChecksums(const QString &copyPath, const QList<QByteArray> &sums)
{
    const QString path = copyPath + checksumSuffix;
    const QString temporary = path + QStringLiteral(".partial");
    QByteArray bytes;
    for (const QByteArray &sum : sums)
        bytes += sum + '\n';
    try {
        const int fd = createPrivate(temporary);
        qsizetype written = 0;
        // Short writes continue from where they stopped, and an interrupted write is retried.
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                const QString error = systemError();
                ::close(fd);
                failWith(QStringLiteral("Could not write %1 (%2)").arg(path, error), path);
            }
            written += n;
        }
        if (::fsync(fd) != 0) {
            const QString error = systemError();
            ::close(fd);
            failWith(QStringLiteral("Could not sync %1 (%2)").arg(path, error), path);
        }
        ::close(fd);
        // Written, synced and renamed, so the sidecar holds either the old list or the new one,
        // never half of one.
        renameOver(temporary, path);
    } catch (...) {
        // Any failure, including one from renameOver, removes the temporary file and passes the
        // error on.
        QFile::remove(temporary);
        throw;
    }
}

// Integrity, version and figures of a database file, opened read-only.
BackupFigures checkDatabase(const QString &path)
{
    try {
        SqliteDatabase db(path, SqliteDatabase::Mode::ReadOnly);
        // integrity_check(1) reports at most one problem, and gives "ok" when it finds none.
        SqliteStatement check = db.prepare("PRAGMA integrity_check(1)");
        const QString result = check.step() ? check.text(0) : QString();
        if (result != QLatin1String("ok"))
            failWith(QStringLiteral("The backup %1 is damaged (%2)").arg(path, result), path);
        const qint64 version = db.queryInteger("PRAGMA user_version");
        if (version != AppDatabase::schemaVersion)
            failWith(QStringLiteral("The backup %1 has schema version %2, not %3")
                         .arg(path)
                         .arg(version)
                         .arg(AppDatabase::schemaVersion),
                     path);
        return readBackupFigures(db);
    } catch (const DatabaseError &error) {
        // Errors already worded about the backup pass through unchanged. Any other, such as SQLite
        // failing to open the file, is reworded as damaged or unreadable.
        if (error.message().startsWith(QStringLiteral("The backup ")))
            throw;
        failWith(QStringLiteral("The backup %1 is damaged or unreadable (%2)").arg(path, error.message()),
                 path);
    }
}

// SQLite's online backup: the pages as they are, in one read transaction of the source.
// The copy's own journal and syncs are off: a half-written copy is thrown away anyway, and
// the whole file is synced once at the end.
void copyPages(SqliteDatabase &source, const QString &path)
{
    // SQLite keeps the mode of a file that exists; an empty file is an empty database.
    ::close(createPrivate(path));
    SqliteDatabase copy(path);
    copy.exec("PRAGMA journal_mode = OFF");
    copy.exec("PRAGMA synchronous = OFF");
    // Copies from the source's main database into the copy's; a null handle means SQLite refused
    // to start.
    sqlite3_backup *backup = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
    if (!backup)
        throw sqliteError(copy.handle(), sqlite3_errcode(copy.handle()),
                          QStringLiteral("Could not start the backup"), path);
    // A step of -1 copies every page at once. finish is called before either result is checked, so
    // the backup handle is always released.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        throw sqliteError(copy.handle(), stepped, QStringLiteral("The backup failed"), path);
    if (finished != SQLITE_OK)
        throw sqliteError(copy.handle(), finished, QStringLiteral("The backup failed"), path);
}

struct ParsedName {
    QDate date;
    bool beforeRestore = false;
    QString time; // of a before-restore copy, "yyyy-MM-ddTHH-mm-ss"
    int serial = 1;
};

std::optional<ParsedName> parseName(const QString &fileName)
{
    static const QRegularExpression daily(QStringLiteral("^tasks-(\\d{4}-\\d{2}-\\d{2})\\.sqlite$"));
    static const QRegularExpression before(QStringLiteral(
        "^tasks-before-restore-((\\d{4}-\\d{2}-\\d{2})T\\d{2}-\\d{2}-\\d{2})(-(\\d+))?\\.sqlite$"));
    if (const auto match = daily.match(fileName); match.hasMatch()) {
        // A name whose digits make no valid day is not taken as a backup.
        const QDate date = dateOfKey(match.captured(1));
        if (date.isValid())
            return ParsedName{date, false};
    }
    if (const auto match = before.match(fileName); match.hasMatch()) {
        const QDate date = dateOfKey(match.captured(2));
        // A name with no suffix has serial 1, so the second copy of the same second is "-2".
        const int serial = match.captured(4).isEmpty() ? 1 : match.captured(4).toInt();
        if (date.isValid())
            return ParsedName{date, true, match.captured(1), serial};
    }
    return std::nullopt;
}

} // namespace

QString dailyFileName(QDate day)
{
    return QStringLiteral("tasks-%1.sqlite").arg(dateKeyOf(day));
}

QString beforeRestoreFileName(const QString &folder, const QDateTime &at)
{
    // Never the name of a copy already there (that may be the very copy being restored), and
    // after every copy of the same second, so the order of the names is the order made.
    const QString time = at.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
    int last = 0;
    // Hidden and system entries are listed too, so no existing file can be overwritten by the new
    // name.
    const QStringList names = QDir(folder).entryList({QStringLiteral("tasks-before-restore-%1*").arg(time)},
                                                     QDir::AllEntries | QDir::System | QDir::Hidden);
    for (const QString &name : names) {
        // A sidecar is counted as its copy, so a checksum left without its copy still reserves the
        // name.
        const QString copyName = name.endsWith(checksumSuffix) ? name.chopped(checksumSuffix.size()) : name;
        if (const auto parsed = parseName(copyName); parsed && parsed->time == time)
            last = std::max(last, parsed->serial);
        else
            last = std::max(last, 1); // something else holds a name of that second
    }
    if (last == 0)
        return QStringLiteral("tasks-before-restore-%1.sqlite").arg(time);
    // With one copy of that second and its sidecar, last is 1 and the name ends in "-2"; with "-2"
    // there as well, it ends in "-3".
    return QStringLiteral("tasks-before-restore-%1-%2.sqlite").arg(time).arg(last + 1);
}

BackupCopy describe(const QString &path, const BackupFigures &figures, const QByteArray &sha256)
{
    const QFileInfo info(path);
    const auto name = parseName(info.fileName());
    BackupCopy copy;
    copy.figures = figures;
    copy.path = info.absoluteFilePath();
    copy.fileName = info.fileName();
    // A name parseName rejects gives an invalid date and counts as a daily copy.
    copy.date = name ? name->date : QDate();
    copy.beforeRestore = name && name->beforeRestore;
    copy.size = info.size();
    copy.sha256 = sha256;
    return copy;
}

BackupCopy verifyBackup(const QString &path)
{
    const QFileInfo info(path);
    const auto name = parseName(info.fileName());
    if (!name)
        failWith(QStringLiteral("%1 is not a backup of Quorvel").arg(path), path);
    if (!isRegularFile(path))
        failWith(QStringLiteral("The backup %1 is not a regular file").arg(path), path);
    const QList<QByteArray> sums = recordedChecksums(path);
    if (sums.isEmpty())
        failWith(QStringLiteral("The backup %1 has no checksum: it was never verified").arg(path), path);
    const QByteArray sum = checksumOf(path);
    if (!sums.contains(sum))
        failWith(QStringLiteral("The backup %1 is damaged (its checksum differs)").arg(path), path);
    // The figures come from the read-only check, and the hash is the one just computed, which
    // replaceWithCopy later compares against.
    return describe(path, checkDatabase(path), sum);
}

BackupCopy writeBackup(SqliteDatabase &db, const QString &folder, const QString &fileName)
{
    // mkpath succeeds when the folder already exists; the chmod that follows then narrows it to
    // its owner.
    if (!QDir().mkpath(folder))
        failWith(QStringLiteral("The backups folder could not be created: %1").arg(folder), folder);
    // Also when it was made before, by an older release or by hand.
    if (::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
        failWith(
            QStringLiteral("The backups folder %1 could not be made private (%2)").arg(folder, systemError()),
            folder);
    const QString target = QDir(folder).filePath(fileName);
    BackupFigures source;
    QByteArray sum;
    const QString temporary =
        QDir(folder).filePath(QStringLiteral(".") + fileName + QStringLiteral(".partial"));
    // Clears what an earlier failed attempt left behind.
    QFile::remove(temporary);
    try {
        // Nothing else writes the file: this connection is the only one and runs one job at a time.
        source = readBackupFigures(db);
        copyPages(db, temporary);
        syncPath(temporary, false);
        const BackupFigures copied = checkDatabase(temporary);
        // The source's figures are counted in the same job as the copy, so a mismatch means the
        // copy lost data, and it fails before taking the name.
        if (copied != source)
            failWith(QStringLiteral("The backup %1 does not hold what the database holds").arg(target),
                     target);
        sum = checksumOf(temporary);
        // A copy of the same name stays valid until the new one has replaced it.
        QList<QByteArray> sums = QFileInfo::exists(target) ? recordedChecksums(target) : QList<QByteArray>();
        // removeAll keeps an identical copy from listing its hash twice.
        sums.removeAll(sum);
        sums.append(sum);
        // The sidecar lists both the old and the new hash before the rename, so after a crash
        // whichever file holds the name still matches.
        writeChecksums(target, sums);
        renameOver(temporary, target);
        syncPath(folder, true);
        // Once the rename is durable, the sidecar is narrowed to the new hash alone.
        if (sums.size() > 1)
            writeChecksums(target, {sum});
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // Checked above, before it took the name.
    return describe(target, source, sum);
}

QList<BackupCopy> listBackups(const QString &folder)
{
    QList<BackupCopy> copies;
    const QStringList names = QDir(folder).entryList({QStringLiteral("tasks-*.sqlite")}, QDir::Files);
    for (const QString &name : names) {
        if (!parseName(name) || !isRegularFile(QDir(folder).filePath(name)))
            continue;
        try {
            copies.append(verifyBackup(QDir(folder).filePath(name)));
        } catch (const DatabaseError &error) {
            // A copy that fails verification is logged and left out; it does not stop the listing.
            qCWarning(lcStore).noquote() << "A backup is not offered for restore:" << error.message();
        }
    }
    // Newest date first, then file name descending, which puts the before-restore copies of a day
    // ahead of that day's daily copy.
    std::sort(copies.begin(), copies.end(), [](const BackupCopy &a, const BackupCopy &b) {
        return a.date != b.date ? a.date > b.date : a.fileName > b.fileName;
    });
    return copies;
}

std::optional<BackupCopy> newestNotAfter(const QList<BackupCopy> &copies, QDate today)
{
    // The list is newest first.
    for (const BackupCopy &copy : copies) {
        // Relies on the newest-first order: copies dated after today are skipped, and an empty
        // list gives nullopt.
        if (copy.date <= today)
            return copy;
    }
    return std::nullopt;
}

void rotateBackups(const QString &folder, QDate today, const QString &written)
{
    constexpr qsizetype beforeRestoreCopies = 3;
    QList<QDate> daily;
    QList<std::pair<ParsedName, QString>> before;
    const QStringList names = QDir(folder).entryList({QStringLiteral("tasks-*.sqlite")}, QDir::Files);
    for (const QString &name : names) {
        const auto parsed = parseName(name);
        if (!parsed || !isRegularFile(QDir(folder).filePath(name)))
            continue;
        if (parsed->beforeRestore)
            before.append({*parsed, name});
        else
            daily.append(parsed->date);
    }
    const auto remove = [&folder, &written](const QString &name) {
        // The copy just written is never removed, even when the rules below would drop it.
        if (name == written)
            return;
        const QString path = QDir(folder).filePath(name);
        QFile::remove(path);
        // A sidecar is removed only when it is a regular file, so a link at that name is left
        // alone.
        if (isRegularFile(path + checksumSuffix))
            QFile::remove(path + checksumSuffix);
    };
    // Daily copies whose dates backupDatesToKeep does not return are removed.
    const QList<QDate> keep = backupDatesToKeep(daily, today);
    for (const QDate &day : daily) {
        if (!keep.contains(day))
            remove(dailyFileName(day));
    }
    // "-2", "-3" ... are later copies of the same second.
    std::sort(before.begin(), before.end(), [](const auto &a, const auto &b) {
        // The time strings sort as text in time order; within one second, the higher serial is
        // later.
        return a.first.time != b.first.time ? a.first.time > b.first.time : a.first.serial > b.first.serial;
    });
    // Keeps the three newest before-restore copies. With five of them, indexes 3 and 4, the two
    // oldest, are removed.
    for (qsizetype i = beforeRestoreCopies; i < before.size(); ++i)
        remove(before[i].second);
}

QString keepDamagedFile(const QString &livePath, const QDateTime &at)
{
    // No live file gives an empty path, and nothing is kept.
    if (!QFileInfo::exists(livePath))
        return {};
    const QDir folder = QFileInfo(livePath).dir();
    const QString time = at.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
    QString kept = folder.filePath(QStringLiteral("tasks-damaged-%1.sqlite").arg(time));
    // exists() follows links, so a dangling symlink would read as free; isSymLink counts it as
    // taken.
    for (int n = 2; QFileInfo(kept).exists() || QFileInfo(kept).isSymLink(); ++n)
        kept = folder.filePath(QStringLiteral("tasks-damaged-%1-%2.sqlite").arg(time).arg(n));
    // A second name keeps every byte, the damaged ones too, at no cost.
    if (::link(QFile::encodeName(livePath).constData(), QFile::encodeName(kept).constData()) == 0)
        return kept;
    // When the hard link fails, a full copy is made and synced instead.
    if (!QFile::copy(livePath, kept))
        failWith(QStringLiteral("The damaged database %1 could not be kept as %2").arg(livePath, kept),
                 livePath);
    syncPath(kept, false);
    return kept;
}

QString replaceWithCopy(const BackupCopy &copy, const QString &livePath)
{
    // The temporary file sits beside the database, so the rename stays within one folder and
    // replaces the file in one step.
    const QString temporary = livePath + QStringLiteral(".restoring");
    // Clears a leftover from an earlier attempt.
    QFile::remove(temporary);
    try {
        QFile source(copy.path);
        if (!source.copy(temporary))
            failWith(QStringLiteral("The backup %1 could not be copied beside the database (%2)")
                         .arg(copy.path, source.errorString()),
                     livePath);
        // The hash taken when the copy was verified: its files may have changed since.
        if (copy.sha256.isEmpty() || checksumOf(temporary) != copy.sha256)
            failWith(QStringLiteral("The copy of %1 beside the database differs from it").arg(copy.path),
                     livePath);
        // Synced before the rename, so the restored contents are on disk before the name points at
        // them.
        syncPath(temporary, false);
        // A journal beside the database would be played back into the restored file.
        if (QFileInfo(livePath + QStringLiteral("-journal")).size() > 0)
            failWith(
                QStringLiteral("The database %1 has a journal beside it; it was not replaced").arg(livePath),
                livePath);
        renameOver(temporary, livePath);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    try {
        // The file is already replaced, so a failed folder sync becomes a warning string rather
        // than an error. An empty string means every step succeeded.
        syncPath(QFileInfo(livePath).absolutePath(), true);
    } catch (const DatabaseError &error) {
        return QStringLiteral("The restore may not survive a power cut: %1").arg(error.message());
    }
    return {};
}

} // namespace backups
} // namespace quorvel
