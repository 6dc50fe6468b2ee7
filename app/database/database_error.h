#pragma once

#include "database/app_database.h"

struct sqlite3;

namespace quorvel {

// The error of the last failed call on db, naming what was being done and the file.
DatabaseError sqliteError(sqlite3 *db, int rc, const QString &what, const QString &path);

} // namespace quorvel
