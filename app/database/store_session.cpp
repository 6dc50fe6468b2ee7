/*
 * Opens the database at the first db() call and tracks whether the connection is not yet opened,
 * open, failed or closed. A failed opening keeps its error, and every later db() call rethrows it.
 * close() writes what the file looks like into the lock file, unless an I/O, corruption or
 * not-a-database error set m_inDoubt, so the next opening may skip the full check. Task reads come
 * from a snapshot that is reloaded when data_version moves, and writes patch it through keysForIds
 * and patchTasks. m_path is guarded by a mutex because filePath() may be called from other
 * threads.
 */
#include "database/store_session.h"

#include "database/file_facts.h"
#include "database/store_log.h"
#include "database/store_opener.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

namespace quorvel {

StoreSession::StoreSession(DatabaseConnection connection)
    : m_connection(std::move(connection))
{
}

StoreSession::~StoreSession()
{
    close();
}

SqliteDatabase &StoreSession::db()
{
    switch (m_state) {
    case State::Open:
        return *m_db;
    case State::Failed:
        // A failed opening is not retried: the same error comes back each time.
        throw *m_error;
    case State::Closed:
        throw DatabaseError(QStringLiteral("The store is closed (file %1)").arg(filePath()), 0, filePath());
    case State::NotOpened:
        break;
    }
    try {
        const QString path = resolveDatabasePath(m_connection);
        {
            // Set under the mutex before opening, so filePath() from another thread names the file
            // even when the opening fails.
            QMutexLocker locker(&m_pathMutex);
            m_path = path;
        }
        // The day comes from the connection's clock when one is given, so tests can fix it.
        OpenedStore opened = openStore(path, m_lock, now().date());
        m_db = std::move(opened.db);
        m_checkedOn = opened.checkedOn;
        m_state = State::Open;
        return *m_db;
    } catch (const DatabaseError &error) {
        m_error = error;
    } catch (const std::exception &error) {
        m_error = DatabaseError(QString::fromUtf8(error.what()), 0, filePath());
    }
    // Both catch paths end here, so any exception leaves the store Failed with a DatabaseError
    // kept.
    m_state = State::Failed;
    throw *m_error;
}

void StoreSession::close()
{
    m_snapshot.invalidate();
    m_snapshot.releaseUnused();
    // False after checkFileIfDue failed, since that reset m_db and set Failed; no note is then
    // written.
    const bool wasOpen = m_db != nullptr && m_state == State::Open;
    m_db.reset();
    // A file in doubt gets no note, so the next opening runs the full check.
    if (wasOpen && !m_inDoubt) {
        // Read with the connection closed: reading the file apart from SQLite while it
        // holds locks would drop them.
        if (const std::optional<FileFacts> facts = FileFacts::of(filePath()))
            m_lock.writeNote(CleanClose{*facts, m_checkedOn}.toText());
    }
    m_lock.release();
    // Failed stays Failed, so db() keeps rethrowing the opening or check error instead of the
    // closed one.
    if (m_state != State::Failed)
        m_state = State::Closed;
}

void StoreSession::replaceFileAndClose(const std::function<void(const QString &)> &replace)
{
    m_snapshot.invalidate();
    m_snapshot.releaseUnused();
    m_db.reset();
    try {
        // The connection is gone but the lock is still held, and no clean-close note is written
        // for the new file.
        replace(filePath());
    } catch (...) {
        m_lock.release();
        m_state = State::Closed;
        throw;
    }
    m_lock.release();
    m_state = State::Closed;
}

void StoreSession::resolvePath()
{
    if (!filePath().isEmpty())
        return;
    const QString path = resolveDatabasePath(m_connection);
    QMutexLocker locker(&m_pathMutex);
    m_path = path;
}

void StoreSession::replaceUnopenedFile(const std::function<void(const QString &)> &replace)
{
    m_snapshot.invalidate();
    m_snapshot.releaseUnused();
    m_db.reset();
    resolvePath();
    m_lock.acquire(filePath());
    try {
        replace(filePath());
    } catch (...) {
        m_lock.release();
        throw;
    }
    m_lock.release();
    // Reached only when replace succeeded; on a throw the state is left as it was.
    m_state = State::Closed;
}

QString StoreSession::backupFolder() const
{
    if (!m_connection.backupFolder.isEmpty())
        return m_connection.backupFolder;
    const QString path = filePath();
    // For example /data/quorvel.db gives /data/backups; an unknown path gives an empty folder.
    return path.isEmpty() ? QString() : QFileInfo(path).dir().filePath(QStringLiteral("backups"));
}

QDateTime StoreSession::now() const
{
    return m_connection.clock ? m_connection.clock->now() : QDateTime::currentDateTime();
}

QString StoreSession::filePath() const
{
    QMutexLocker locker(&m_pathMutex);
    return m_path;
}

TaskList StoreSession::allTasks()
{
    SqliteDatabase &database = db();
    // data_version moves only when another connection commits; our own writes patch the
    // snapshot instead.
    const qint64 version = database.queryInteger("PRAGMA data_version");
    if (!m_snapshot.isLoaded() || version != m_snapshotDataVersion) {
        m_snapshot.load(database);
        m_snapshotDataVersion = version;
    }
    return m_snapshot.rows();
}

TaskList StoreSession::dayTasks(const QString &dateAssigned)
{
    SqliteDatabase &database = db();
    if (m_snapshot.isLoaded() && database.queryInteger("PRAGMA data_version") == m_snapshotDataVersion) {
        const TaskList &all = m_snapshot.rows();
        const qsizetype d = all.findDay(dateAssigned);
        // Builds a one-run list from the snapshot's run, with no database read.
        return d < 0 ? TaskList() : TaskList::fromDays({all.day(d)});
    }
    return TaskList(readDayTaskRows(database, dateAssigned));
}

QList<TaskSnapshot::Key> StoreSession::keysForIds(const QStringList &ids)
{
    QList<TaskSnapshot::Key> keys;
    if (!m_snapshot.isLoaded())
        return keys;
    SqliteStatement select =
        db().prepare("SELECT rowid, date_assigned, priority FROM tasks_table WHERE id = ?");
    for (const QString &id : ids) {
        select.reset();
        select.bind(1, id);
        // Ids with no row are skipped.
        if (!select.step())
            continue;
        const qint64 rowid = select.integer(0);
        // A list may name a row twice; it must still come back once.
        if (std::none_of(keys.cbegin(), keys.cend(),
                         [rowid](const TaskSnapshot::Key &k) { return k.rowid == rowid; }))
            keys.append({select.text(1), select.integer(2), rowid});
    }
    return keys;
}

void StoreSession::patchTasks(const QList<TaskSnapshot::Key> &removed, const QList<qint64> &rowids)
{
    if (!m_snapshot.isLoaded())
        return;
    try {
        m_snapshot.replace(removed, readTaskRowsByRowid(db(), rowids));
    } catch (const std::exception &error) {
        // The write itself succeeded; the next read simply starts over.
        qCWarning(lcStore).noquote() << "The task list is read again after a write:" << error.what();
        m_snapshot.invalidate();
    } catch (...) {
        m_snapshot.invalidate();
    }
}

void StoreSession::afterOperation()
{
    m_snapshot.releaseUnused();
}

void StoreSession::afterFailure(const DatabaseError &error)
{
    // Extended result codes keep the primary code in the low byte, so 522 masks to 10.
    switch (error.sqliteCode() & 0xff) {
    case 10: // SQLITE_IOERR
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        m_inDoubt = true;
        break;
    default:
        break;
    }
}

bool StoreSession::checkFileIfDue(QDate day)
{
    db();
    if (m_checkedOn == day)
        return false;
    try {
        checkFileAgain(filePath());
    } catch (const DatabaseError &error) {
        m_error = error;
    } catch (const std::exception &error) {
        m_error = DatabaseError(QString::fromUtf8(error.what()), 0, filePath());
    }
    if (m_error) {
        m_snapshot.invalidate();
        // The lock is kept until close(), which then writes no note because m_db is null.
        m_db.reset();
        m_state = State::Failed;
        throw *m_error;
    }
    m_checkedOn = day;
    return true;
}

} // namespace quorvel
