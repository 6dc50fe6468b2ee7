#pragma once

#include <QByteArray>

namespace quorvel {

class SqliteDatabase;

namespace schema {

extern const char *const createTasksTable;
extern const char *const createStandupDays;
extern const char *const createProjectFolders;
extern const char *const createFocusSessions;

// The index on the day. Not part of the tables' creation: a file without it (another build's,
// an old backup) opens and works as it is, and the index is made later, apart from the start.
extern const char *const dayIndexName;
extern const char *const createDayIndex;
bool hasDayIndex(SqliteDatabase &db);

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
