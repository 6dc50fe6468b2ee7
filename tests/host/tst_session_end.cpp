#include <QGuiApplication>
#include <QSessionManager>
#include <QTest>

#include <signal.h>

#include "platform/session_end.h"

using namespace quorvel::host;

namespace {
bool handlerIsDefault(int signal)
{
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}
} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endsAsQuit_data()
    {
        QTest::addColumn<int>("signal");
        // 0: the session manager's save request instead of a signal.
        QTest::newRow("SIGTERM (logout, shutdown, kill)") << int(SIGTERM);
        QTest::newRow("SIGINT (Ctrl+C in a terminal)") << int(SIGINT);
        QTest::newRow("SIGHUP (terminal closed)") << int(SIGHUP);
        QTest::newRow("session manager asks to save") << 0;
    }

    void endsAsQuit()
    {
        QFETCH(int, signal);
        int quits = 0;
        {
            SessionEnd sessionEnd([&quits] { ++quits; });
            if (signal) {
                // The process survives the signal: it only asks the event loop to quit.
                QCOMPARE(::raise(signal), 0);
                QCOMPARE(quits, 0);
            } else {
                auto *manager = qApp->findChild<QSessionManager *>();
                QVERIFY(manager);
                Q_EMIT qApp->commitDataRequest(*manager);
            }
            QTRY_COMPARE(quits, 1);
        }
        // Gone, it gives the signals back their default action.
        if (signal)
            QVERIFY(handlerIsDefault(signal));
    }
};

QTEST_MAIN(TestSessionEnd)
#include "tst_session_end.moc"
