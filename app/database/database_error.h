#pragma once

#include <QString>

#include <stdexcept>

struct sqlite3;

namespace quorvel {

// A failed store operation. message() names the problem (and the file where one is
// involved); sqliteCode() is SQLite's extended result code, or 0 when SQLite was not the
// source (for example the two migration checks). filePath() is the database file, when known.
// reason() is SQLite's own words ("database or disk is full") without the statement, for
// people; empty when SQLite was not the source.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const QString &message, int sqliteCode = 0, const QString &filePath = {},
                  const QString &reason = {})
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_code(sqliteCode)
        , m_path(filePath)
        , m_reason(reason)
    {
    }
    const QString &message() const { return m_message; }
    int sqliteCode() const { return m_code; }
    const QString &filePath() const { return m_path; }
    const QString &reason() const { return m_reason; }

private:
    QString m_message;
    int m_code;
    QString m_path;
    QString m_reason;
};

// The error of the last failed call on db, naming what was being done and the file.
DatabaseError sqliteError(sqlite3 *db, int rc, const QString &what, const QString &path);

} // namespace quorvel
