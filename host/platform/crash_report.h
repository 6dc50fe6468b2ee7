#pragma once

namespace quorvel::host {

// On a fatal signal, writes the signal and a backtrace to standard error, then lets the
// signal end the program as it would have (core dump included). A crash then leaves a trace
// in the log a user or a test collects. Does nothing in sanitizer builds, whose own reports
// say more.
void installCrashReport();

} // namespace quorvel::host
