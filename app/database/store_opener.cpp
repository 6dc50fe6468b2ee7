#include "database/store_opener.h"

#include "database/app_database.h"
#include "database/file_facts.h"
#include "database/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace quorvel {

namespace {

constexpr qint64 headerSize = 100;

quint32 bigEndian32(const QByteArray &bytes, int offset)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + offset);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Looks at the header before SQLite does: SQLite opens anything and only complains at the
// first read, and a truncated file can read partly before it does. False when there was no
// header to look at (a new file, or one a hot journal is still to roll back).
bool checkHeader(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return false; // new file
    // A crash in the middle of a transaction leaves a hot journal, and the file may be half
    // written until SQLite rolls it back at the first read; that read is checked instead.
    if (QFileInfo(path + QStringLiteral("-journal")).size() > 0)
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(
            QStringLiteral("The database file cannot be read: %1 (%2)").arg(path, file.errorString()), 0,
            path);
    const qint64 size = file.size();
    const QByteArray header = file.read(headerSize);
    if (header.size() < headerSize || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        throw DatabaseError(QStringLiteral("The file is not a SQLite database: %1").arg(path), 26, path);

    const uint rawPageSize = (uint(uchar(header[16])) << 8) | uint(uchar(header[17]));
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        throw DatabaseError(QStringLiteral("The database file is damaged (bad page size): %1").arg(path), 11,
                            path);
    const quint32 changeCounter = bigEndian32(header, 24);
    const quint32 pageCount = bigEndian32(header, 28);
    const quint32 validFor = bigEndian32(header, 92);
    if (size % pageSize != 0 ||
        (validFor == changeCounter && pageCount != 0 && qint64(pageCount) * pageSize > size))
        throw DatabaseError(QStringLiteral("The database file is truncated: %1").arg(path), 11, path);
    return true;
}

// Reads the whole schema and checks the b-trees without writing anything.
void checkReadsCleanly(SqliteDatabase &db)
{
    QString problem;
    int code = 11;
    try {
        db.queryInteger("PRAGMA schema_version");
        SqliteStatement check = db.prepare("PRAGMA quick_check(1)");
        if (check.step() && check.text(0) != QLatin1String("ok"))
            problem = check.text(0);
    } catch (const DatabaseError &error) {
        problem = error.message();
        code = error.sqliteCode();
    }
    if (!problem.isEmpty())
        throw DatabaseError(
            QStringLiteral("The database file is damaged or unreadable (%1): %2").arg(problem, db.path()),
            code, db.path());
}

// Read tuning: these settings change no data and leave the rollback journal and full sync
// as they are.
void tuneConnection(SqliteDatabase &db)
{
    db.exec("PRAGMA busy_timeout = 5000");
    db.exec("PRAGMA synchronous = FULL");
    db.exec("PRAGMA temp_store = MEMORY");
    db.exec("PRAGMA cache_size = -65536");
    // No memory map: the first read touches every page of the file once, and mapped pages
    // count as the process's own memory for as long as the connection lives. Through the
    // page cache they cost the 64 MB cache at most, and the read was no slower.
    db.exec("PRAGMA mmap_size = 0");
}

} // namespace

QString resolveDatabasePath(const DatabaseConnection &connection)
{
    QString folder;
    try {
        folder = connection.documents->documentsPath();
    } catch (const std::exception &error) {
        throw DatabaseError(QStringLiteral("The documents folder could not be determined: %1")
                                .arg(QString::fromUtf8(error.what())));
    }
    if (folder.isEmpty())
        throw DatabaseError(QStringLiteral("The documents folder could not be determined"));
    const QString path = QDir(folder).filePath(connection.fileName);
    if (!QDir().mkpath(folder))
        throw DatabaseError(QStringLiteral("The documents folder could not be created: %1").arg(folder), 0,
                            path);
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        throw DatabaseError(QStringLiteral("The documents folder cannot be written: %1").arg(folder), 0,
                            path);
    return path;
}

OpenedStore openStore(const QString &path, StoreLock &lock, QDate today)
{
    lock.acquire(path);
    try {
        if (QFileInfo(path).isDir())
            throw DatabaseError(QStringLiteral("The database path is a folder: %1").arg(path), 0, path);
        const std::optional<CleanClose> remembered = CleanClose::fromText(lock.takeNote());
        const bool hasHeader = checkHeader(path);
        std::optional<FileFacts> facts;
        if (remembered && hasHeader)
            facts = FileFacts::of(path);
        const bool asLeft = facts && *facts == remembered->facts;

        OpenedStore opened;
        opened.db = std::make_unique<SqliteDatabase>(path);
        SqliteDatabase &db = *opened.db;
        db.exec("PRAGMA busy_timeout = 5000");
        if (asLeft) {
            // Untouched since it last closed sound: the schema's read is enough now, and the
            // day's full check runs later, away from the start.
            db.queryInteger("PRAGMA schema_version");
            opened.checkedOn = remembered->checkedOn;
        } else {
            // Checked before the 64 MB cache is set: filling that cache made the check twice
            // as slow as the scan the first day's read saves by finding the pages there.
            checkReadsCleanly(db);
            opened.checkedOn = today;
        }
        tuneConnection(db);
        schema::migrate(db);
        return opened;
    } catch (...) {
        lock.release();
        throw;
    }
}

void checkFileAgain(const QString &path)
{
    SqliteDatabase db(path, SqliteDatabase::Mode::ReadOnly);
    db.exec("PRAGMA busy_timeout = 5000");
    checkReadsCleanly(db);
}

} // namespace quorvel
