#pragma once

#include "database/sqlite_handle.h"
#include "database/store_lock.h"

#include <QString>

#include <memory>

namespace quorvel {

struct DatabaseConnection;

// The path of the database file in the documents folder (the folder is created when
// missing). Throws DatabaseError.
QString resolveDatabasePath(const DatabaseConnection &connection);

// Locks, opens and migrates the file. Nothing is written to a file that did not read
// cleanly; such a file is left as it was. Throws DatabaseError.
std::unique_ptr<SqliteDatabase> openStore(const QString &path, StoreLock &lock);

} // namespace quorvel
