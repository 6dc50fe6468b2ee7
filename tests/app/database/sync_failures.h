#pragma once

// Fails every sync of one folder in this process while armed: the test executable's fsync
// is found before the C library's, by the store's code and by SQLite's alike. Include in
// one file only.

#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>

namespace quorvel::test {

struct FolderSyncFailure {
    std::atomic<bool> armed{false};
    std::atomic<dev_t> device{0};
    std::atomic<ino_t> inode{0};
    std::atomic<int> failed{0};
};
inline FolderSyncFailure folderSyncFailure;

// Arms the failure for `folder` for the life of the object.
struct FailFolderSyncs {
    explicit FailFolderSyncs(const QString &folder)
    {
        struct stat status {};
        if (::stat(QFile::encodeName(folder).constData(), &status) == 0) {
            folderSyncFailure.device = status.st_dev;
            folderSyncFailure.inode = status.st_ino;
            folderSyncFailure.failed = 0;
            folderSyncFailure.armed = true;
        }
    }
    ~FailFolderSyncs() { folderSyncFailure.armed = false; }
    FailFolderSyncs(const FailFolderSyncs &) = delete;
    FailFolderSyncs &operator=(const FailFolderSyncs &) = delete;
};

} // namespace quorvel::test

extern "C" int fsync(int fd)
{
    using Sync = int (*)(int);
    static const auto real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync"));
    auto &failure = quorvel::test::folderSyncFailure;
    struct stat status {};
    if (failure.armed && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_dev == failure.device && status.st_ino == failure.inode) {
        ++failure.failed;
        errno = EIO;
        return -1;
    }
    return real(fd);
}
