#pragma once

// Start-up timing for the start-up benchmark. A build configured with QUORVEL_STARTUP_PROBE
// prints when App starts, when the first frame is drawn and when the first task row is drawn
// (CLOCK_MONOTONIC, on standard error), then quits. In every other build this does nothing.
namespace quorvel {
void installStartupProbe();
} // namespace quorvel
