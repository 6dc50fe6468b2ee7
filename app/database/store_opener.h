#pragma once

#include "database/sqlite_handle.h"
#include "database/store_lock.h"

#include <QDate>
#include <QString>

#include <memory>

namespace quorvel {

struct DatabaseConnection;

// The path of the database file in the documents folder (the folder is created when
// missing). Throws DatabaseError.
QString resolveDatabasePath(const DatabaseConnection &connection);

struct OpenedStore {
    std::unique_ptr<SqliteDatabase> db;
    // The day the file last passed the full check: `today` when the opening ran it.
    QDate checkedOn;
};

// Locks, opens and migrates the file. Nothing is written to a file that did not read
// cleanly; such a file is left as it was. The full check of every page is left out only when
// the file is as the last clean close left it (the note in the lock file). Throws
// DatabaseError.
OpenedStore openStore(const QString &path, StoreLock &lock, QDate today);

// The full check again, on a connection of its own that reads the file as it is on disk (the
// store's connection may answer from its cache). Throws DatabaseError naming the problem.
void checkFileAgain(const QString &path);

} // namespace quorvel
