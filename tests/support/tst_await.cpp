/*
 * Tests the await and failed helpers against a coroutine that returns, throws or hangs: failed
 * must report only a throw as a failure and let a hang's AwaitTimeout out, and await must return
 * the value or rethrow.
 */
#include <QFuture>
#include <QPromise>
#include <QTest>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <stdexcept>

#include "quorvel/testing/await.h"
#include "quorvel/testing/flush_events.h"

using namespace quorvel::testing;

namespace {

enum class Ending { returns, throws, hangs };

// Ends as asked; a hang waits on a promise the test finishes once the wait has given up.
QCoro::Task<int> operation(Ending ending, QFuture<void> gate)
{
    // Only a hang awaits the gate; the other endings are given an empty future that is never
    // awaited.
    if (ending == Ending::hangs)
        co_await gate;
    if (ending == Ending::throws)
        throw std::runtime_error("refused");
    co_return 7;
}

// Short enough that the hang row ends in well under a second instead of waiting awaitLimitMs.
constexpr int shortLimitMs = 300;

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestAwait : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failedTellsAFailureFromAHang_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("isFailure");
        QTest::addColumn<bool>("isTimeout");
        QTest::newRow("returns") << Ending::returns << false << false;
        QTest::newRow("throws") << Ending::throws << true << false;
        QTest::newRow("hangs") << Ending::hangs << false << true;
    }
    void failedTellsAFailureFromAHang()
    {
        QFETCH(Ending, ending);
        QFETCH(bool, isFailure);
        QFETCH(bool, isTimeout);

        QPromise<void> gate;
        gate.start();
        // spinUntil logs this line before it throws AwaitTimeout; expecting it also makes its
        // absence fail the test.
        if (isTimeout)
            QTest::ignoreMessage(QtCriticalMsg, "a task did not finish");
        bool timedOut = false;
        bool failure = false;
        try {
            failure = failed(operation(ending, gate.future()), shortLimitMs);
        } catch (const AwaitTimeout &) {
            timedOut = true;
        }
        QCOMPARE(timedOut, isTimeout);
        QCOMPARE(failure, isFailure);

        // Lets a hung task end, so its frame is freed before the test ends.
        gate.finish();
        flushPostedEvents();
    }

    void awaitReturnsOrRethrows()
    {
        QCOMPARE(await(operation(Ending::returns, {})), 7);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(operation(Ending::throws, {})));
    }
};

QTEST_GUILESS_MAIN(TestAwait)
#include "tst_await.moc"
