#pragma once

#include <cstdio>
#include <ctime>

namespace quorvel {

// One start-up mark on standard error: "quorvel-startup EVENT NANOSECONDS", CLOCK_MONOTONIC.
// The start-up benchmark's script reads these lines from the program and from its floor.
inline void startupMark(const char *event)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "quorvel-startup %s %lld\n", event,
                 static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
    std::fflush(stderr);
}

} // namespace quorvel
