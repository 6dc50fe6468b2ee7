#pragma once

#include <string>

// A SQLite VFS that wraps the default one and can fail the k-th write, sync or truncate of
// any file (the database or its journal), once or from then on, or end the process there;
// or, counted apart, the k-th read. Registered as the
// default VFS, so the store picks it up without knowing.

namespace quorvel::faults {

struct FaultPlan {
    long failAt = 0;     // 1-based I/O point to fail; 0 never fails
    bool sticky = false; // keep failing every later point too
    long crashAt = 0;    // 1-based I/O point at which the process dies, as if killed, before doing it
    long failReadAt = 0; // 1-based read, counted from armReadFaults(), to fail (sticky applies)
};

// Installs the shim as the process's default VFS. Call once, before any connection opens.
void installFaultVfs(const FaultPlan &plan);

// Writes, syncs and truncates seen so far, and how many of them were failed.
long ioPointsSeen();
long faultsFired();

// While on, every write to a file of this kind (D the database, J its journal) fails with
// SQLITE_FULL, as the unix VFS reports ENOSPC: a full disk met in the journal or at the
// commit. 0 turns it off. Independent of the plan.
void setWritesFull(char kind);

// Starts counting reads (of any file) towards the plan's failReadAt, from zero. Reads before
// are never failed, so a test can set its file up through the same store first.
void armReadFaults();
long readsSeen();
long readFaultsFired();

// What reached the disk since the last call, in order, as space-separated events: the file
// (D the database, J its rollback journal, O any other) and what was done to it (w write,
// s sync, t truncate, x delete). Repeats of one event in a row are written once.
std::string takeIoLog();

} // namespace quorvel::faults
