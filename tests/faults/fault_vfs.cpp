/*
 * Wraps the process's default SQLite VFS so every file opened through it can be made to fail or
 * end the process at a chosen write, sync or truncate, or at a chosen read. Each open file is a
 * FaultFile header followed, in the same block SQLite allocates, by the real VFS's own file
 * object. xOpen tags the file by kind and points its methods at the wrappers. Writes, truncates
 * and syncs pass through failHere on one shared counter, and reads pass through failReadHere once
 * armed. Successful changes and deletes go into a mutex-guarded log that takeIoLog drains.
 * installFaultVfs must run before any connection opens.
 */
#include "fault_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace quorvel::faults {

namespace {

// base must stay the first member so the sqlite3_file pointer SQLite passes in can be cast back to
// FaultFile.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file *real;
    char kind; // D, J or O
};

// Set only by installFaultVfs; the wrapped open and delete forward to it.
sqlite3_vfs *realVfs = nullptr;
sqlite3_vfs faultVfs;
FaultPlan plan;
// One count across all files and kinds of change; fired counts the points that failHere made fail.
std::atomic<long> seen{0};
std::atomic<long> fired{0};
// 0 turns the full-disk mode off, otherwise it holds a file kind ('D' or 'J').
std::atomic<char> fullKind{0};
std::atomic<bool> readsArmed{false};
std::atomic<long> reads{0};
std::atomic<long> readsFired{0};
// The store writes on its own thread; the driver reads the log between ops.
std::mutex logMutex;
// Guarded by logMutex, together with lastEvent.
std::string ioLog;
std::string lastEvent;

// Collapses runs of the same event, so write, write, sync on the database becomes "Dw Ds".
// lastEvent is cleared by takeIoLog, so the first event after a take is always written.
void logEvent(char file, char what)
{
    const std::string event{file, what};
    std::lock_guard lock(logMutex);
    if (event == lastEvent)
        return;
    lastEvent = event;
    if (!ioLog.empty())
        ioLog += ' ';
    ioLog += event;
}

char kindOf(const sqlite3_file *file)
{
    return reinterpret_cast<const FaultFile *>(file)->kind;
}

sqlite3_file *real(sqlite3_file *file)
{
    return reinterpret_cast<FaultFile *>(file)->real;
}

// Counts one I/O point and says whether it is to fail.
bool failHere()
{
    // The crash check comes first, so a point equal to both crashAt and failAt ends the process.
    // Because n starts at 1, a plan value of 0 never matches. With failAt 5, only point 5 fails;
    // with sticky also set, points 5, 6, 7 and on all fail.
    const long n = ++seen;
    if (n == plan.crashAt)
        ::_exit(42); // no unwinding, no flush: what a SIGKILL at this point leaves
    if (plan.failAt > 0 && (n == plan.failAt || (plan.sticky && n > plan.failAt))) {
        ++fired;
        return true;
    }
    return false;
}

// The real file is closed only if its open set pMethods; clearing our own pMethods keeps SQLite
// from closing this file again.
int xClose(sqlite3_file *f)
{
    sqlite3_file *r = real(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
// Reads are not counted at all until armReadFaults, and the sticky rule is the same as in
// failHere.
bool failReadHere()
{
    if (!readsArmed)
        return false;
    const long n = ++reads;
    if (plan.failReadAt > 0 && (n == plan.failReadAt || (plan.sticky && n > plan.failReadAt))) {
        ++readsFired;
        return true;
    }
    return false;
}

int xRead(sqlite3_file *f, void *buf, int amount, sqlite3_int64 offset)
{
    if (failReadHere())
        return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), buf, amount, offset);
}
int xWrite(sqlite3_file *f, const void *buf, int amount, sqlite3_int64 offset)
{
    // A failed point is counted but nothing reaches the real file and nothing is logged.
    if (failHere())
        return SQLITE_IOERR_WRITE;
    // Checked after failHere, so a write refused as full still uses up an I/O point.
    if (fullKind != 0 && kindOf(f) == fullKind)
        return SQLITE_FULL;
    const int rc = real(f)->pMethods->xWrite(real(f), buf, amount, offset);
    // Only changes the real file accepted go into the log.
    if (rc == SQLITE_OK)
        logEvent(kindOf(f), 'w');
    return rc;
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    if (failHere())
        return SQLITE_IOERR_TRUNCATE;
    const int rc = real(f)->pMethods->xTruncate(real(f), size);
    if (rc == SQLITE_OK)
        logEvent(kindOf(f), 't');
    return rc;
}
int xSync(sqlite3_file *f, int flags)
{
    if (failHere())
        return SQLITE_IOERR_FSYNC;
    const int rc = real(f)->pMethods->xSync(real(f), flags);
    if (rc == SQLITE_OK)
        logEvent(kindOf(f), 's');
    return rc;
}
// These calls are forwarded unchanged and are neither counted nor logged.
int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file *f, int *out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file *f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file *f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file *f, int page, int size, int extend, void volatile **out)
{
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file *f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int xUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *page)
{
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

const sqlite3_io_methods faultMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

// Flags decide the kind: the main database is 'D', its rollback journal is 'J', and anything else
// is 'O'.
int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *wrapper = reinterpret_cast<FaultFile *>(file);
    wrapper->kind = (flags & SQLITE_OPEN_MAIN_DB) ? 'D' : (flags & SQLITE_OPEN_MAIN_JOURNAL) ? 'J' : 'O';
    // The real file object lives right after the wrapper, in the extra space that installFaultVfs
    // adds to szOsFile.
    wrapper->real = reinterpret_cast<sqlite3_file *>(wrapper + 1);
    wrapper->real->pMethods = nullptr;
    const int rc = realVfs->xOpen(realVfs, name, wrapper->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open.
    wrapper->base.pMethods = wrapper->real->pMethods ? &faultMethods : nullptr;
    return rc;
}

// The delete goes through before the path is classified, and a null name counts as empty. The main
// database's own delete is logged as 'O' as well, because only the "-journal" suffix is
// recognised.
int xDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    const int rc = realVfs->xDelete(realVfs, name, syncDir);
    const std::string path(name ? name : "");
    const std::string suffix = "-journal";
    const bool journal =
        path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (rc == SQLITE_OK)
        logEvent(journal ? 'J' : 'O', 'x');
    return rc;
}

} // namespace

// Only xOpen and xDelete are replaced; every other VFS call is inherited from the copy of the real
// VFS. The registration's second argument of 1 makes this VFS the default.
void installFaultVfs(const FaultPlan &faultPlan)
{
    plan = faultPlan;
    realVfs = sqlite3_vfs_find(nullptr);
    faultVfs = *realVfs;
    faultVfs.zName = "quorvel-faults";
    faultVfs.szOsFile = int(sizeof(FaultFile)) + realVfs->szOsFile;
    faultVfs.xOpen = xOpen;
    faultVfs.xDelete = xDelete;
    faultVfs.pNext = nullptr;
    sqlite3_vfs_register(&faultVfs, 1);
}

long ioPointsSeen()
{
    return seen;
}

long faultsFired()
{
    return fired;
}

void setWritesFull(char kind)
{
    fullKind = kind;
}

// Counting restarts from zero on each call, so failReadAt refers to reads made after the latest
// arming.
void armReadFaults()
{
    reads = 0;
    readsFired = 0;
    readsArmed = true;
}

long readsSeen()
{
    return reads;
}

long readFaultsFired()
{
    return readsFired;
}

// The swap leaves the log empty for the next call.
std::string takeIoLog()
{
    std::lock_guard lock(logMutex);
    std::string log;
    log.swap(ioLog);
    lastEvent.clear();
    return log;
}

} // namespace quorvel::faults
