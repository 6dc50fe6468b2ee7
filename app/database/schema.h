#pragma once

#include <QByteArray>

namespace quorvel {

class SqliteDatabase;

namespace schema {

extern const char *const createTasksTable;
extern const char *const createStandupDays;
extern const char *const createProjectFolders;
extern const char *const createFocusSessions;

// The three opening steps. They run on a file that has already been read cleanly.
void create(SqliteDatabase &db);
void upgrade(SqliteDatabase &db, int fromVersion);
// previousVersion is the version read at opening (0 for a new file).
void beforeOpen(SqliteDatabase &db, int previousVersion);

// "PRAGMA user_version = " the current version (AppDatabase::schemaVersion).
QByteArray currentVersionStatement();

// Brings the file to the current version; returns the version it had.
int migrate(SqliteDatabase &db);

} // namespace schema
} // namespace quorvel
