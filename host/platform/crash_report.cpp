#include "platform/crash_report.h"

#include <execinfo.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <iterator>

namespace quorvel::host {

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// strsignal() may allocate and read the locale: neither is safe in a signal handler.
struct SignalName {
    int signal;
    const char *name;
};
constexpr SignalName signalNames[] = {
    {SIGSEGV, "SIGSEGV (invalid memory access)"},
    {SIGBUS, "SIGBUS (bus error)"},
    {SIGILL, "SIGILL (illegal instruction)"},
    {SIGFPE, "SIGFPE (arithmetic error)"},
    {SIGABRT, "SIGABRT (aborted)"},
};

// A stack overflow leaves no stack to report it on: the handler runs on this one.
constexpr size_t alternateStackSize = 64 * 1024;
alignas(16) char alternateStack[alternateStackSize];

void writeText(const char *text)
{
    // Only async-signal-safe calls from here on.
    ssize_t ignored = ::write(STDERR_FILENO, text, strlen(text));
    (void)ignored;
}

void report(int signal)
{
    const char *name = "an unknown signal";
    for (const SignalName &entry : signalNames) {
        if (entry.signal == signal)
            name = entry.name;
    }
    writeText("Quorvel stopped on signal ");
    writeText(name);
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
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    const bool ownStack = sigaltstack(&stack, nullptr) == 0;
    struct sigaction action {};
    action.sa_handler = report;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | (ownStack ? SA_ONSTACK : 0);
    for (int signal : fatalSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace quorvel::host
