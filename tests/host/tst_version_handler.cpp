/*
 * Tests installVersionHandler, which answers getVersionInfo on versionChannelName with text built
 * from a map of bundle information. It also tests bundleInformation, which fills that map for the
 * running program. Each answer is read through a MethodChannel on a fresh Messenger.
 */
#include "quorvel/testing/await.h"
#include <QCoro/QCoroTask>
#include <QTest>

#include "quorvel/toolkit/messenger.h"
#include "version/version_handler.h"

using namespace quorvel::host;
using namespace quorvel::toolkit;

namespace {
// Flattens every outcome to one string so a single table column can compare it: a value, a missing
// method, or any other failure.
QCoro::Task<QString> ask(MethodChannel channel, QString method)
{
    try {
        const QVariant v = co_await channel.invokeMethod(method);
        co_return QStringLiteral("value:") + v.toString();
    } catch (const MissingPluginError &) {
        co_return QStringLiteral("missing");
    } catch (const std::exception &) {
        co_return QStringLiteral("failure");
    }
}
} // namespace

class TestVersionHandler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QVariantMap>("information");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("answer");

        const QVariantMap both{{bundleNameKey, QStringLiteral("Quorvel")},
                               {bundleShortVersionKey, QStringLiteral("1.4.0")}};
        QTest::newRow("both keys") << both << "getVersionInfo"
                                   << "value:Quorvel v1.4.0";
        // Absent keys read as empty text, and the " v" between them stays: the name alone gives
        // "Quorvel v", neither gives " v".
        QTest::newRow("version missing")
            << QVariantMap{{bundleNameKey, QStringLiteral("Quorvel")}} << "getVersionInfo"
            << "value:Quorvel v";
        QTest::newRow("both missing") << QVariantMap() << "getVersionInfo"
                                      << "value: v";
        // Values that are not text are treated as absent rather than converted, though QVariant
        // would turn 3 and true into text.
        QTest::newRow("not text") << QVariantMap{{bundleNameKey, qint64(3)}, {bundleShortVersionKey, true}}
                                  << "getVersionInfo"
                                  << "value: v";
        // Method names are matched case-sensitively.
        QTest::newRow("other capitals") << both << "GetVersionInfo"
                                        << "missing";
        QTest::newRow("other name") << both << "status"
                                    << "missing";
    }
    void answers()
    {
        QFETCH(QVariantMap, information);
        QFETCH(QString, method);
        QFETCH(QString, answer);

        Messenger messenger;
        installVersionHandler(messenger, information);
        QCOMPARE(quorvel::testing::await(ask(MethodChannel(messenger, versionChannelName), method)), answer);
    }

    void programInformation()
    {
        // bundleInformation takes the name from the application name set here.
        QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
        const QVariantMap info = bundleInformation();
        QCOMPARE(info.value(bundleNameKey).toString(), QStringLiteral("Quorvel"));
        // The version the package states (packaging/…metainfo.xml): a bump changes both.
        QCOMPARE(info.value(bundleShortVersionKey).toString(), QStringLiteral("1.0.0"));
    }
};

QTEST_GUILESS_MAIN(TestVersionHandler)
#include "tst_version_handler.moc"
