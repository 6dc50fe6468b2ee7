#pragma once

#include "database/app_database.h"
#include "database/sqlite_handle.h"
#include "database/store_lock.h"
#include "database/task_snapshot.h"

#include <QDate>
#include <QMutex>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The worker side of the store: the connection's state (not yet opened, open, failed,
// closed), the file lock and the task snapshot. Used only on the worker thread, except
// filePath().
class StoreSession final {
public:
    explicit StoreSession(DatabaseConnection connection);
    ~StoreSession();

    // The open connection; opens it at the first call. Throws the kept opening error, or
    // the closed error, without another attempt.
    SqliteDatabase &db();
    // Ends the connection. When it was open and no failure put the file in doubt, remembers
    // what the file looks like now, so the next opening can leave out the full check.
    void close();
    // Ends the connection, runs replace(filePath()) while the file is still locked, then
    // leaves the store closed, whatever replace does.
    void replaceFileAndClose(const std::function<void(const QString &)> &replace);

    // For a file that did not open (damaged, or failing the opening checks): takes the lock,
    // runs replace(filePath()), then leaves the store closed. Throws when the path is
    // unknown or another process holds the lock; replace is then not run.
    void replaceUnopenedFile(const std::function<void(const QString &)> &replace);
    // Looks the file's path up without opening it (so the backups folder is known).
    void resolvePath();

    // The folder of the backups: the connection's, else "backups" beside the database file.
    // Known once the file has been looked up.
    QString backupFolder() const;
    // The day the last daily backup was made or found by this store.
    QDate &lastBackupDay() { return m_lastBackupDay; }

    QDateTime now() const;
    QString filePath() const;

    // Every task in list order, from the snapshot (loaded or reloaded as needed).
    TaskList allTasks();
    // One day's tasks in list order: from the snapshot when it is current, else read alone,
    // which costs one pass over the table instead of holding every row.
    TaskList dayTasks(const QString &dateAssigned);
    // The current keys of the rows with these ids, to find them in the snapshot later.
    QList<TaskSnapshot::Key> keysForIds(const QStringList &ids);
    // After a committed write: drop the rows at the old keys, add the rows now stored at
    // these rowids.
    void patchTasks(const QList<TaskSnapshot::Key> &removed, const QList<qint64> &rowids);
    // Housekeeping after each operation.
    void afterOperation();
    // A failed operation: a damaged or unreadable file must get the full check next time.
    void afterFailure(const DatabaseError &error);

    // The full check of the file, read as it is on disk, unless it already passed one on
    // `day`; true when it ran. A failure leaves the store failed with that error, so nothing
    // more is written to the file.
    bool checkFileIfDue(QDate day);

private:
    enum class State { NotOpened, Open, Failed, Closed };

    DatabaseConnection m_connection;
    State m_state = State::NotOpened;
    std::optional<DatabaseError> m_error;
    StoreLock m_lock;
    std::unique_ptr<SqliteDatabase> m_db;
    TaskSnapshot m_snapshot;
    qint64 m_snapshotDataVersion = -1;
    QDate m_lastBackupDay;
    QDate m_checkedOn;
    bool m_inDoubt = false;
    mutable QMutex m_pathMutex;
    QString m_path;
};

} // namespace quorvel
