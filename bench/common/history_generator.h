#pragma once

// Deterministic standup histories for benchmarks: years of working days over several
// projects, each day's open items carried forward as the app does, notes on about a quarter
// of the rows, focus sessions. The files are cached, so a size is generated once.

#include <QString>

namespace quorvel::bench {

struct HistoryShape {
    qint64 taskRows = 10'000; // about this many tasks_table rows (stops at the first day past it)
    quint32 seed = 20250305;
};

struct HistoryFile {
    QString path;
    qint64 taskRows = 0;
    QString firstDay;
    QString lastDay;
    int projects = 0;
};

// Writes a version-6 tasks.sqlite at path (replacing any file there) with raw inserts in
// one transaction.
HistoryFile generateHistory(const QString &path, const HistoryShape &shape);

// The cached file for this shape in the cache folder (QUORVEL_BENCH_CACHE, else a folder in
// the system temp folder), generated first when missing.
HistoryFile cachedHistory(const HistoryShape &shape);

// Copies a history into folder as tasks.sqlite, for a case that writes to it.
QString copyHistoryTo(const HistoryFile &history, const QString &folder);

// Ends the run when a fixture holds fewer rows than the history has: a case measured over
// part of the history would report figures that look fine and mean nothing.
void requireWholeHistory(const HistoryFile &history, qint64 rowsHeld);

} // namespace quorvel::bench
