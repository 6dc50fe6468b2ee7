#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// Keeps a second Quorvel process away from the same database file: an exclusive flock on a
// file beside it, released by the kernel even when the process dies.
class StoreLock final {
public:
    StoreLock() = default;
    ~StoreLock();
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

    // Throws DatabaseError when the lock file cannot be made or another holder has it.
    void acquire(const QString &databasePath);
    void release();

    // The lock file also carries a short note between two runs (what the database file
    // looked like at the last clean close). Both need the lock held; writing replaces it.
    QByteArray takeNote();
    void writeNote(const QByteArray &note);

private:
    int m_fd = -1;
};

} // namespace quorvel
