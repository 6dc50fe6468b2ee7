/*
 * Tests how AppVersion's getVersionInfo turns each kind of host answer into what its caller gets,
 * using a FakeHost on a fresh Messenger that each data row scripts. The local outcome coroutine
 * folds the version text and three thrown error kinds into one string, so each row compares a
 * single value. An error answer still comes back as "Failed to get version info: ..." text. A null
 * or non-text success counts as malformed, and a method the host does not handle counts as
 * missing. A channel that closes before answering throws a ChannelError, which carries its code.
 */
#include "quorvel/testing/await.h"
#include <QCoro/QCoroTask>
#include <QTest>

#include <optional>

#include "../services/fake_host.h"
#include "support/app_version.h"

using namespace quorvel;
using namespace quorvel::toolkit;

namespace {
// Any exception other than the three caught here leaves the task, so testing::await rethrows it
// and the test fails rather than comparing.
QCoro::Task<QString> outcome(AppVersion version)
{
    QString text;
    try {
        text = co_await version.getVersionInfo();
    } catch (const MissingPluginError &) {
        text = QStringLiteral("<missing>");
    } catch (const MalformedAnswerError &) {
        text = QStringLiteral("<malformed>");
    } catch (const ChannelError &e) {
        // For a closed channel this gives "<channel failed: channel-closed>", the text checked in
        // the last test.
        text = QStringLiteral("<channel failed: ") + e.code() + QLatin1Char('>');
    }
    co_return text;
}
} // namespace

class TestAppVersion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<bool>("scripted");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("expected");

        // The error rows show the message being appended as it is; with no message the row expects
        // the literal word "null".
        QTest::newRow("version") << true << false << QVariant(QStringLiteral("Quorvel v1.4.0"))
                                 << "Quorvel v1.4.0";
        QTest::newRow("error with message") << true << true << QVariant(QStringLiteral("no bundle"))
                                            << "Failed to get version info: no bundle";
        QTest::newRow("error without message")
            << true << true << QVariant() << "Failed to get version info: null";
        QTest::newRow("not text") << true << false << QVariant(qint64(14)) << "<malformed>";
        QTest::newRow("null") << true << false << QVariant() << "<malformed>";
        // An unscripted row still creates the FakeHost on the channel, but with no reply for
        // getVersionInfo, so the call reaches the host and is counted.
        QTest::newRow("no handler for the method") << false << false << QVariant() << "<missing>";
    }
    void answers()
    {
        QFETCH(bool, scripted);
        QFETCH(bool, isError);
        QFETCH(QVariant, answer);
        QFETCH(QString, expected);

        Messenger messenger;
        FakeHost host(messenger, AppVersion::channelName);
        if (scripted && isError)
            host.fail(QStringLiteral("getVersionInfo"), answer);
        else if (scripted)
            host.answer(QStringLiteral("getVersionInfo"), answer);
        QCOMPARE(testing::await(outcome(AppVersion(messenger))), expected);
        // Exactly one call in every row, failures included, so nothing is retried.
        QCOMPARE(host.calls, QStringList{QStringLiteral("getVersionInfo")});
        // getVersionInfo is sent with no argument, so the first recorded argument is an invalid
        // QVariant.
        QVERIFY(!host.arguments.value(0).isValid());
    }

    // Unlike the unscripted row, nothing listens on the channel at all, and that also ends as
    // missing.
    void unboundChannelIsMissing()
    {
        Messenger messenger;
        QCOMPARE(testing::await(outcome(AppVersion(messenger))), QStringLiteral("<missing>"));
    }

    // The channel went away before the host answered: no answer is no error answer, so the
    // caller sees the failure instead of a version text.
    void channelClosedBeforeTheAnswerReachesTheCaller()
    {
        // Allocated on the heap so it can be destroyed while the call it carries is still waiting.
        auto *messenger = new Messenger;
        std::optional<MethodResult> held;
        MethodChannel(*messenger, AppVersion::channelName)
            .setMethodCallHandler([&held](const MethodCall &, MethodResult result) { held = result; });
        // The task has already sent its call, and held now keeps the only MethodResult for it.
        auto task = outcome(AppVersion(*messenger));
        delete messenger;
        // Dropping the last result copy after the messenger is gone leaves the call with no
        // answer, which the task must report as channel-closed rather than hang.
        held.reset();
        QCOMPARE(testing::await(std::move(task)), QStringLiteral("<channel failed: channel-closed>"));
    }
};

QTEST_GUILESS_MAIN(TestAppVersion)
#include "tst_app_version.moc"
