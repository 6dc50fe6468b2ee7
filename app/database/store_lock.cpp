#include "database/store_lock.h"

#include "database/database_error.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

StoreLock::~StoreLock()
{
    release();
}

void StoreLock::acquire(const QString &databasePath)
{
    const QString lockPath = databasePath + QStringLiteral(".lock");
    const QByteArray native = QFile::encodeName(lockPath);
    // Private whatever the umask, like the database beside it.
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int error = errno;
        throw DatabaseError(QStringLiteral("The documents folder cannot be written: could not create %1 (%2)")
                                .arg(lockPath, QString::fromLocal8Bit(std::strerror(error))),
                            0, databasePath);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw DatabaseError(QStringLiteral("The database %1 is already in use by another Quorvel process")
                                    .arg(databasePath),
                                0, databasePath);
        throw DatabaseError(QStringLiteral("Could not lock %1 (%2)")
                                .arg(lockPath, QString::fromLocal8Bit(std::strerror(error))),
                            0, databasePath);
    }
    // A lock file made by an older release was readable by all; only its owner can change that.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_uid == ::geteuid())
        ::fchmod(fd, 0600);
    m_fd = fd;
}

void StoreLock::release()
{
    if (m_fd >= 0) {
        // The lock file itself stays: removing it would let two processes lock different inodes.
        ::close(m_fd);
        m_fd = -1;
    }
}

QByteArray StoreLock::takeNote()
{
    if (m_fd < 0)
        return {};
    QByteArray note(256, '\0');
    const ssize_t read = ::pread(m_fd, note.data(), note.size(), 0);
    note.truncate(read > 0 ? qsizetype(read) : 0);
    // Taken, not only read: a run that ends without a clean close leaves no note behind.
    if (::ftruncate(m_fd, 0) != 0)
        return {};
    return note;
}

void StoreLock::writeNote(const QByteArray &note)
{
    if (m_fd < 0)
        return;
    // A note cut short by a crash reads as no note; nothing more is needed than the write.
    if (::ftruncate(m_fd, 0) == 0)
        (void)::pwrite(m_fd, note.constData(), size_t(note.size()), 0);
}

} // namespace quorvel
