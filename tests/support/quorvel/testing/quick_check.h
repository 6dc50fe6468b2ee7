#pragma once

#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace quorvel::testing {

// What SQLite itself says of a file ("ok" for a sound one), read-only. For tests that damage
// a file and must first know the damage is damage. The test links SQLite.
inline QString quickCheck(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *check = nullptr;
    QString result;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
    else
        result = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(check);
    sqlite3_close(db);
    return result;
}

} // namespace quorvel::testing
