#include "database/database_error.h"

#include <sqlite3.h>

namespace quorvel {

DatabaseError sqliteError(sqlite3 *db, int rc, const QString &what, const QString &path)
{
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    // The connection's message can be stale when the code came from elsewhere.
    const char *text = (db && (code & 0xff) == (rc & 0xff)) ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const QString reason = QString::fromUtf8(text);
    return DatabaseError(QStringLiteral("%1: %2 (file %3)").arg(what, reason, path), db ? code : rc, path,
                         reason);
}

} // namespace quorvel
