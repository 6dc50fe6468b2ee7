#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace quorvel {

// A prepared statement. Columns are 0-based, parameters 1-based, as in SQLite itself.
class SqliteStatement final {
public:
    SqliteStatement(sqlite3 *db, const char *sql, const QString &path);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    SqliteStatement &operator=(SqliteStatement &&) = delete;

    void bind(int index, const QString &value);
    void bind(int index, const std::optional<QString> &value);
    void bind(int index, qint64 value);
    void bind(int index, bool value) { bind(index, qint64(value ? 1 : 0)); }
    void bindNull(int index);

    // True while a row is available; throws DatabaseError on failure.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;
    std::optional<QString> nullableText(int column) const;
    // The raw UTF-8 bytes without copying; valid until the next step.
    QByteArrayView bytes(int column) const;

private:
    [[noreturn]] void fail(int rc) const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_path;
};

// One open SQLite connection, closed on destruction.
class SqliteDatabase final {
public:
    enum class Mode { ReadWrite, ReadOnly };
    // Opens the file (creating it when missing, unless read-only); throws DatabaseError.
    explicit SqliteDatabase(const QString &path, Mode mode = Mode::ReadWrite);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    void exec(const char *sql);
    SqliteStatement prepare(const char *sql) const { return SqliteStatement(m_db, sql, m_path); }
    qint64 queryInteger(const char *sql);
    qint64 lastInsertRowid() const;
    qint64 changes() const;
    const QString &path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
};

// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless committed, so a failing
// write leaves nothing behind.
class WriteTransaction final {
public:
    explicit WriteTransaction(SqliteDatabase &db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;
    void commit();

private:
    SqliteDatabase &m_db;
    bool m_open = true;
};

} // namespace quorvel
