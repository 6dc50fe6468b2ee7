// Loaded into the program (LD_PRELOAD) by the full-disk journey where it cannot mount a small
// disk: while the file named by QUORVEL_FULL_DISK_FLAG exists, every write to a file in the
// folder QUORVEL_FULL_DISK_DIR fails with ENOSPC, as on a full disk, so SQLite meets the same
// error and reports the same SQLITE_FULL.

#include <dlfcn.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool diskFull(int fd)
{
    const char *flag = std::getenv("QUORVEL_FULL_DISK_FLAG");
    const char *folder = std::getenv("QUORVEL_FULL_DISK_DIR");
    if (flag == nullptr || folder == nullptr || ::access(flag, F_OK) != 0)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    const size_t prefix = std::strlen(folder);
    return std::strncmp(path, folder, prefix) == 0 && path[prefix] == '/';
}

template<typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

ssize_t write(int fd, const void *buffer, size_t count)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    if (diskFull(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buffer, count);
}

ssize_t pwrite(int fd, const void *buffer, size_t count, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    if (diskFull(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void *buffer, size_t count, off64_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    if (diskFull(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buffer, count, offset);
}

ssize_t writev(int fd, const struct iovec *vectors, int count)
{
    static const auto real = next<ssize_t (*)(int, const struct iovec *, int)>("writev");
    if (diskFull(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, vectors, count);
}

} // extern "C"
