#include <QTest>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/crash_report.h"

using namespace quorvel::host;

namespace {

volatile int g_keepGoing = 1;

// Not a tail call, with a frame the optimiser must keep: the stack does run out.
__attribute__((noinline)) int deeper(int depth)
{
    volatile char frame[1024];
    frame[0] = char(depth);
    if (!g_keepGoing)
        return frame[0];
    return deeper(depth + 1) + frame[0];
}

enum class Crash { raise, overflow };

struct Outcome {
    QByteArray standardError;
    int endedBy = 0;
};

// A child that installs the report and crashes; what it wrote and the signal that ended it.
Outcome crashChild(Crash crash, int signal)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        // No core file of a crash made on purpose.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        installCrashReport();
        if (crash == Crash::overflow)
            deeper(0);
        else
            ::raise(signal);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    Outcome outcome;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        outcome.standardError.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.endedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return outcome;
}

} // namespace

class TestCrashReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each fatal signal is named from a fixed table (no strsignal in a handler) with a
    // backtrace, and still ends the program as it would have.
    void reportsAndEndsWithTheSignal_data()
    {
        QTest::addColumn<int>("crash");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("invalid memory access")
            << int(Crash::raise) << int(SIGSEGV) << QByteArray("SIGSEGV (invalid memory access)");
        QTest::newRow("abort") << int(Crash::raise) << int(SIGABRT) << QByteArray("SIGABRT (aborted)");
        QTest::newRow("bus error") << int(Crash::raise) << int(SIGBUS) << QByteArray("SIGBUS (bus error)");
        QTest::newRow("illegal instruction")
            << int(Crash::raise) << int(SIGILL) << QByteArray("SIGILL (illegal instruction)");
        QTest::newRow("arithmetic") << int(Crash::raise) << int(SIGFPE)
                                    << QByteArray("SIGFPE (arithmetic error)");
        // No stack is left to run a handler on: only a stack of its own reports this one.
        QTest::newRow("stack overflow")
            << int(Crash::overflow) << int(SIGSEGV) << QByteArray("SIGSEGV (invalid memory access)");
    }
    void reportsAndEndsWithTheSignal()
    {
        QFETCH(int, crash);
        QFETCH(int, signal);
        QFETCH(QByteArray, line);
        const Outcome outcome = crashChild(Crash(crash), signal);
        const QByteArray expected = QByteArray("Quorvel stopped on signal ") + line + "; backtrace:\n";
        QVERIFY2(outcome.standardError.startsWith(expected), outcome.standardError.constData());
        // At least one frame follows the line.
        QVERIFY2(outcome.standardError.count('\n') > 1, outcome.standardError.constData());
        QCOMPARE(outcome.endedBy, signal);
    }
};

QTEST_GUILESS_MAIN(TestCrashReport)
#include "tst_crash_report.moc"
