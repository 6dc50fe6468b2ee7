#pragma once

// How the cost of some work grows with its size, measured in the CPU time of the calling
// thread, so that other load on the machine matters less: work linear in n costs about four
// times as much on 4n (a little more as the data outgrows the caches), quadratic work
// sixteen times.

#include <QString>

#include <algorithm>
#include <ctime>
#include <functional>

namespace quorvel::testing {

inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Growth {
    int factor = 4;
    double smallMs = 1e300; // the least CPU time of the work on n
    double largeMs = 1e300; // and on factor × n
    double ratio() const { return largeMs / std::max(smallMs, 0.001); }
    // Well under the square of the factor. Work that stays under 5 ms on the larger size is
    // too little to be quadratic at the sizes the tests use, and too short to time.
    bool linear() const { return largeMs < 5 || ratio() < 2.5 * factor; }
    QString describe() const
    {
        return QStringLiteral("%1 ms on n, %2 ms on %3n: %4 times")
            .arg(smallMs, 0, 'f', 2)
            .arg(largeMs, 0, 'f', 2)
            .arg(factor)
            .arg(ratio(), 0, 'f', 2);
    }
};

// Runs work(n) and work(factor × n) in turn, `runs` times each, and keeps the least time of
// each: the runs disturbed least by the rest of the machine. `work` prepares its input
// untimed, then calls `start()` where the part to time begins.
inline Growth growth(const std::function<void(int n, const std::function<void()> &start)> &work, int n,
                     int factor = 4, int runs = 3)
{
    Growth result;
    result.factor = factor;
    for (int run = 0; run < runs; ++run) {
        for (const int size : {n, factor * n}) {
            double started = 0;
            work(size, [&started] { started = threadCpuMs(); });
            const double spent = threadCpuMs() - started;
            double &least = size == n ? result.smallMs : result.largeMs;
            least = std::min(least, spent);
        }
    }
    return result;
}

} // namespace quorvel::testing
