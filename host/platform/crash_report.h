#pragma once

namespace quorvel::host {

// On a fatal signal, writes the signal and a backtrace to standard error, then lets the
// signal end the program as it would have (core dump included). A crash then leaves a trace
// in the log a user or a test collects. The handler runs on a stack of its own, so a stack
// overflow is reported too. Only the thread that calls it gets that stack.
void installCrashReport();

} // namespace quorvel::host
