#include "platform/crash_report.h"

#include <execinfo.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <iterator>

namespace quorvel::host {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

void installCrashReport() {}

#else

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void writeText(const char *text)
{
    // Only async-signal-safe calls from here on.
    ssize_t ignored = ::write(STDERR_FILENO, text, strlen(text));
    (void)ignored;
}

void report(int signal)
{
    writeText("Quorvel stopped on signal ");
    writeText(strsignal(signal));
    writeText("; backtrace:\n");
    void *frames[64];
    const int count = backtrace(frames, int(std::size(frames)));
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    // Once: the default action then ends the program with this signal.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void installCrashReport()
{
    // Loads libgcc's unwinder now: the first backtrace() may allocate, which a crashed heap
    // would not survive.
    void *warm[1];
    backtrace(warm, 1);
    struct sigaction action {};
    action.sa_handler = report;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : fatalSignals)
        sigaction(signal, &action, nullptr);
}

#endif

} // namespace quorvel::host
