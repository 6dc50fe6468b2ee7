/*
 * Wraps the SQLite C API in three owning classes. SqliteDatabase opens and closes one connection
 * and hands out SqliteStatement objects, which bind, step and read one prepared statement;
 * WriteTransaction brackets writes with BEGIN IMMEDIATE, then COMMIT or ROLLBACK. Error codes
 * other than the expected ones become a DatabaseError carrying the file path, and a statement that
 * failed is reset so it can run again.
 */
#include "database/sqlite_handle.h"

#include "database/database_error.h"

#include <sqlite3.h>

namespace quorvel {

SqliteStatement::SqliteStatement(sqlite3 *db, const char *sql, const QString &path)
    : m_db(db)
    , m_path(path)
{
    // -1 reads sql up to its terminating NUL; only the first statement in it is compiled.
    const int rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(db, rc, QStringLiteral("Could not prepare a statement"), path);
}

SqliteStatement::~SqliteStatement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db)
    , m_stmt(other.m_stmt)
    , m_path(std::move(other.m_path))
{
    // The moved-from object gives up its handle, so only one destructor finalizes it.
    other.m_stmt = nullptr;
}

void SqliteStatement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // An empty text must stay an empty text, never NULL.
    const int rc = sqlite3_bind_text(m_stmt, index, utf8.isNull() ? "" : utf8.constData(), int(utf8.size()),
                                     SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bind(int index, const std::optional<QString> &value)
{
    if (value)
        bind(index, *value);
    else
        bindNull(index);
}

void SqliteStatement::bind(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindNull(int index)
{
    const int rc = sqlite3_bind_null(m_stmt, index);
    if (rc != SQLITE_OK)
        fail(rc);
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(rc);
}

void SqliteStatement::run()
{
    // Steps until SQLITE_DONE, so any rows the statement yields are read and dropped.
    while (step()) {
    }
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    // Clearing makes unbound parameters NULL again, so a value from the last run cannot carry over
    // into the next.
    sqlite3_clear_bindings(m_stmt);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QByteArrayView SqliteStatement::bytes(int column) const
{
    // sqlite3_column_text is called before sqlite3_column_bytes so the length is that of the UTF-8
    // text; a NULL column gives a null pointer and length 0, which is an empty view.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, column));
}

QString SqliteStatement::text(int column) const
{
    return QString::fromUtf8(bytes(column));
}

std::optional<QString> SqliteStatement::nullableText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

void SqliteStatement::fail(int rc) const
{
    const char *sql = sqlite3_sql(m_stmt);
    const QString what = QStringLiteral("Statement failed (%1)").arg(QString::fromUtf8(sql).left(60));
    // Leave the statement reusable after an error.
    sqlite3_reset(m_stmt);
    throw sqliteError(m_db, rc, what, m_path);
}

SqliteDatabase::SqliteDatabase(const QString &path, Mode mode)
    : m_path(path)
{
    const int flags =
        (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The error is built from m_db before it is closed; sqlite3_open_v2 can hand back a handle
        // even when it fails, and that handle must still be closed.
        DatabaseError error = sqliteError(m_db, rc, QStringLiteral("Could not open the database"), path);
        sqlite3_close(m_db);
        throw error;
    }
    sqlite3_extended_result_codes(m_db, 1);
}

SqliteDatabase::~SqliteDatabase()
{
    // close_v2 defers the close until every statement still open on the connection is finalized.
    sqlite3_close_v2(m_db);
}

void SqliteDatabase::exec(const char *sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw sqliteError(
            m_db, rc, QStringLiteral("Statement failed (%1)").arg(QString::fromUtf8(sql).left(60)), m_path);
}

qint64 SqliteDatabase::queryInteger(const char *sql)
{
    SqliteStatement statement = prepare(sql);
    // A query that returns no row gives 0.
    return statement.step() ? statement.integer(0) : 0;
}

qint64 SqliteDatabase::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(m_db);
}

qint64 SqliteDatabase::changes() const
{
    return sqlite3_changes64(m_db);
}

WriteTransaction::WriteTransaction(SqliteDatabase &db)
    : m_db(db)
{
    // IMMEDIATE takes the write lock up front, so a busy file waits in the busy handler
    // instead of failing halfway through.
    m_db.exec("BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction()
{
    // Rolls back only when not committed and SQLite still has a transaction open; some errors end
    // the transaction already.
    if (m_open && !sqlite3_get_autocommit(m_db.handle()))
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void WriteTransaction::commit()
{
    m_db.exec("COMMIT");
    // Cleared only after COMMIT succeeds, so a failed commit is still rolled back in the
    // destructor.
    m_open = false;
}

} // namespace quorvel
