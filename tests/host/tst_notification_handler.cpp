/*
 * Drives the notification handler through a real Messenger on the notifications MethodChannel. A
 * fake notification center records calls, a settings opener counts opens, and a fake clock fixes
 * the time. Each test builds a Fixture, which installs the handler with the clock on a Wednesday
 * afternoon, then sends methods and reads each answer as a value, an error or a missing method.
 * The protocol table pins every method name to its answer and to the exact sequence of center
 * calls. The other tests check the content of shown and scheduled notifications, and that a new
 * morning schedule replaces the old one.
 */
#include "quorvel/testing/await.h"
#include <QCoro/QCoroTask>
#include <QTest>

#include "fake_notification_center.h"
#include "notifications/morning_schedule.h"
#include "notifications/notification_handler.h"
#include "notifications/notification_settings_opener.h"
#include "quorvel/testing/fake_clock.h"
#include "quorvel/toolkit/messenger.h"

using namespace quorvel::host;
using namespace quorvel::toolkit;

// Registering the enum with QVariant lets it be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(AuthorizationStatus)

namespace {

// Counts opens, so protocol can expect exactly one for openSettings and none for every other
// method.
class CountingSettingsOpener final : public NotificationSettingsOpener {
public:
    void open() override { ++opened; }
    int opened = 0;
};

// The answer as the caller sees it.
struct Answer {
    QString kind; // value, error, missing
    QVariant value;
};

// Maps each outcome to a kind: a returned value (null included) becomes "value", a ChannelError
// becomes "error", and a MissingPluginError becomes "missing". The table expects "missing" for
// unknown names, case variants and the empty name. Any other exception is not caught here.
QCoro::Task<Answer> call(MethodChannel channel, QString method, QVariant arguments)
{
    // One step per statement: GCC 12 mishandles temporaries around co_await in an initialiser.
    Answer answer;
    try {
        const QVariant value = co_await channel.invokeMethod(method, arguments);
        answer.kind = QStringLiteral("value");
        answer.value = value;
    } catch (const ChannelError &) {
        answer.kind = QStringLiteral("error");
    } catch (const MissingPluginError &) {
        answer.kind = QStringLiteral("missing");
    }
    co_return answer;
}

// QVariantMap::insert replaces an existing key, so a repeated key keeps its last value.
QVariantMap map(std::initializer_list<std::pair<QString, QVariant>> items)
{
    QVariantMap m;
    for (const auto &[k, v] : items)
        m.insert(k, v);
    return m;
}

} // namespace

class TestNotificationHandler : public QObject {
    Q_OBJECT

    struct Fixture {
        Messenger messenger;
        FakeNotificationCenter center;
        CountingSettingsOpener settings;
        quorvel::testing::FakeClock clock;
        Fixture()
        {
            // A Wednesday.
            clock.set(QDateTime(QDate(2024, 5, 15), QTime(14, 30)));
            // The handler is given the addresses of the fixture's own members, so the fixture must
            // outlive every call it sends. secondScheduleReplacesTheFirst shows the clock is read
            // per call, not only here.
            installNotificationHandler(messenger, {&center, &settings, &clock});
        }
        // Waits for the channel answer, then joins the fake center's workers before returning.
        // Tests read center.calls, added and pending right after send and rely on this.
        Answer send(const QString &method, const QVariant &arguments = {})
        {
            Answer a = quorvel::testing::await(
                call(MethodChannel(messenger, notificationsChannelName), method, arguments));
            center.joinWorkers();
            return a;
        }
    };

private Q_SLOTS:
    // The status, grant and addError columns set what the fake center reports. calls is the exact
    // ordered list of center methods the handler must invoke.
    void protocol_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<AuthorizationStatus>("status");
        QTest::addColumn<bool>("grant");
        QTest::addColumn<QString>("addError");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("calls");

        using S = AuthorizationStatus;
        const QString noError;
        const QStringList none;
        const QStringList status{QStringLiteral("getAuthorizationStatus")};
        const QStringList request{QStringLiteral("requestAuthorization")};
        const QStringList add{QStringLiteral("addRequest")};
        const QStringList morning{QStringLiteral("removePending:quorvel-morning"),
                                  QStringLiteral("addRequest")};
        const QStringList cancel{QStringLiteral("removePending:quorvel-morning")};
        const QVariant text(QStringLiteral("x"));

        QTest::newRow("status authorized") << "status" << QVariant() << S::authorized << false << noError
                                           << "value" << QVariant(QStringLiteral("authorized")) << status;
        // Provisional reports as "authorized" and ephemeral as "notDetermined", so the Dart side
        // sees only three status strings. An argument sent with status is ignored.
        QTest::newRow("status provisional") << "status" << QVariant() << S::provisional << false << noError
                                            << "value" << QVariant(QStringLiteral("authorized")) << status;
        QTest::newRow("status denied") << "status" << QVariant() << S::denied << false << noError << "value"
                                       << QVariant(QStringLiteral("denied")) << status;
        QTest::newRow("status not asked") << "status" << QVariant() << S::notDetermined << false << noError
                                          << "value" << QVariant(QStringLiteral("notDetermined")) << status;
        QTest::newRow("status ephemeral") << "status" << QVariant() << S::ephemeral << false << noError
                                          << "value" << QVariant(QStringLiteral("notDetermined")) << status;
        QTest::newRow("status with junk argument") << "status" << text << S::denied << false << noError
                                                   << "value" << QVariant(QStringLiteral("denied")) << status;
        QTest::newRow("request granted") << "request" << QVariant() << S::notDetermined << true << noError
                                         << "value" << QVariant(true) << request;
        // A refused request answers false as a plain value, not an error, even though the center
        // also reports a reason.
        QTest::newRow("request refused") << "request" << QVariant() << S::notDetermined << false << noError
                                         << "value" << QVariant(false) << request;
        QTest::newRow("show accepted")
            << "show" << QVariant() << S::authorized << false << noError << "value" << QVariant(true) << add;
        // A failed add also answers false as a value. The caller never gets a ChannelError from
        // show or scheduleMorning in this table.
        QTest::newRow("show failed") << "show" << QVariant() << S::authorized << false << "server gone"
                                     << "value" << QVariant(false) << add;
        // Scheduling always removes the pending "quorvel-morning" request before adding, which is
        // what makes a second schedule replace the first.
        QTest::newRow("scheduleMorning accepted") << "scheduleMorning" << QVariant() << S::authorized << false
                                                  << noError << "value" << QVariant(true) << morning;
        QTest::newRow("scheduleMorning failed")
            << "scheduleMorning" << QVariant() << S::authorized << false << "disk full"
            << "value" << QVariant(false) << morning;
        QTest::newRow("cancelMorning") << "cancelMorning" << QVariant() << S::authorized << false << noError
                                       << "value" << QVariant() << cancel;
        QTest::newRow("openSettings") << "openSettings" << QVariant() << S::authorized << false << noError
                                      << "value" << QVariant() << none;
        // Method names match case-sensitively: "Status" and "SHOW" are unknown and reach no center
        // method.
        QTest::newRow("capitalised Status")
            << "Status" << QVariant() << S::authorized << false << noError << "missing" << QVariant() << none;
        QTest::newRow("upper-case SHOW")
            << "SHOW" << QVariant() << S::authorized << false << noError << "missing" << QVariant() << none;
        QTest::newRow("unknown name") << "getVersionInfo" << QVariant() << S::authorized << false << noError
                                      << "missing" << QVariant() << none;
        QTest::newRow("empty name") << "" << QVariant() << S::authorized << false << noError << "missing"
                                    << QVariant() << none;
    }
    void protocol()
    {
        QFETCH(QString, method);
        QFETCH(QVariant, arguments);
        QFETCH(AuthorizationStatus, status);
        QFETCH(bool, grant);
        QFETCH(QString, addError);
        QFETCH(QString, kind);
        QFETCH(QVariant, value);
        QFETCH(QStringList, calls);

        Fixture f;
        f.center.status = status;
        f.center.grant = grant;
        // A reason is set whenever the request is not granted, so the "request refused" row checks
        // that this reason still ends in a false value.
        f.center.requestError = grant ? QString() : QStringLiteral("ignored reason");
        f.center.addError = addError;
        const Answer answer = f.send(method, arguments);
        QCOMPARE(answer.kind, kind);
        QCOMPARE(answer.value, value);
        QCOMPARE(f.center.calls, calls);
        // openSettings goes to the opener, not the center, so its calls list is empty and the
        // count is 1.
        QCOMPARE(f.settings.opened, method == QLatin1String("openSettings") ? 1 : 0);
    }

    // Anything but a map falls back to both defaults. Inside a map, each field is taken only if it
    // is a string, otherwise that field alone keeps its default. Null and empty strings are still
    // strings and replace the defaults.
    void showContent_data()
    {
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");

        const QString defaultTitle = QStringLiteral("Quorvel");
        const QString defaultBody = QStringLiteral("Focus session complete.");
        QTest::newRow("absent") << QVariant() << defaultTitle << defaultBody;
        QTest::newRow("not a map") << QVariant(QStringLiteral("Focus complete")) << defaultTitle
                                   << defaultBody;
        QTest::newRow("list") << QVariant(QVariantList{QStringLiteral("a")}) << defaultTitle << defaultBody;
        QTest::newRow("title only") << QVariant(
                                           map({{QStringLiteral("title"), QStringLiteral("Focus complete")}}))
                                    << "Focus complete" << defaultBody;
        QTest::newRow("both") << QVariant(map({{QStringLiteral("title"), QStringLiteral("T")},
                                               {QStringLiteral("body"), QStringLiteral("B")}}))
                              << "T"
                              << "B";
        QTest::newRow("wrong types") << QVariant(map({{QStringLiteral("title"), qint64(5)},
                                                      {QStringLiteral("body"), true}}))
                                     << defaultTitle << defaultBody;
        QTest::newRow("empty texts are texts")
            << QVariant(
                   map({{QStringLiteral("title"), QString()}, {QStringLiteral("body"), QStringLiteral("")}}))
            << ""
            << "";
    }
    // A shown notification has no trigger, so it is delivered at once and recorded in added rather
    // than pending. Its identifier differs from the morning one, so it cannot replace the
    // scheduled morning request.
    void showContent()
    {
        QFETCH(QVariant, arguments);
        QFETCH(QString, title);
        QFETCH(QString, body);

        Fixture f;
        QCOMPARE(f.send(QStringLiteral("show"), arguments).value, QVariant(true));
        QCOMPARE(f.center.added.size(), std::size_t(1));
        const NotificationRequest &r = f.center.added.front();
        QCOMPARE(r.title, title);
        QCOMPARE(r.body, body);
        QVERIFY(!r.trigger);
        QVERIFY(r.defaultSound);
        QVERIFY(r.identifier != morningIdentifier);
    }

    // Each show gets its own identifier, so the second does not replace the first. Neither ends up
    // pending.
    void showTwiceGivesTwoNotifications()
    {
        Fixture f;
        f.send(QStringLiteral("show"));
        f.send(QStringLiteral("show"));
        QCOMPARE(f.center.added.size(), std::size_t(2));
        QVERIFY(f.center.added[0].identifier != f.center.added[1].identifier);
        QVERIFY(f.center.pending.empty());
    }

    // taskCount is used only when it holds an integer. A text "5", a double 5.0, a bool or a
    // non-map argument all give a count of 0.
    void morningContent_data()
    {
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QString>("title");

        QTest::newRow("absent") << QVariant() << "0 tasks planned today";
        QTest::newRow("one") << QVariant(map({{QStringLiteral("taskCount"), qint64(1)}}))
                             << "1 task planned today";
        QTest::newRow("five") << QVariant(map({{QStringLiteral("taskCount"), qint64(5)}}))
                              << "5 tasks planned today";
        QTest::newRow("negative") << QVariant(map({{QStringLiteral("taskCount"), qint64(-2)}}))
                                  << "-2 tasks planned today";
        QTest::newRow("text count") << QVariant(map({{QStringLiteral("taskCount"), QStringLiteral("5")}}))
                                    << "0 tasks planned today";
        QTest::newRow("double count")
            << QVariant(map({{QStringLiteral("taskCount"), 5.0}})) << "0 tasks planned today";
        QTest::newRow("bool count") << QVariant(map({{QStringLiteral("taskCount"), true}}))
                                    << "0 tasks planned today";
        QTest::newRow("not a map") << QVariant(qint64(3)) << "0 tasks planned today";
    }
    // The body follows the clock's weekday: the fixture's Wednesday is weekday 4, giving that
    // weekday's line. The trigger fires daily at 9:00.
    void morningContent()
    {
        QFETCH(QVariant, arguments);
        QFETCH(QString, title);

        Fixture f;
        f.send(QStringLiteral("scheduleMorning"), arguments);
        QCOMPARE(f.center.pending.size(), std::size_t(1));
        const NotificationRequest &r = f.center.pending.front();
        QCOMPARE(r.identifier, QStringLiteral("quorvel-morning"));
        QCOMPARE(r.title, title);
        QCOMPARE(r.body, QStringLiteral("Progress beats perfection.")); // a Wednesday
        QVERIFY(r.trigger);
        QCOMPARE(r.trigger->hour, 9);
        QCOMPARE(r.trigger->minute, 0);
    }

    // The replacing request takes both its title and its weekday body from the second call's count
    // and the clock at that moment: a Saturday, weekday 7.
    void secondScheduleReplacesTheFirst()
    {
        Fixture f;
        f.send(QStringLiteral("scheduleMorning"), map({{QStringLiteral("taskCount"), qint64(2)}}));
        f.clock.set(QDateTime(QDate(2024, 5, 18), QTime(8, 0))); // a Saturday
        f.send(QStringLiteral("scheduleMorning"), map({{QStringLiteral("taskCount"), qint64(7)}}));
        QCOMPARE(f.center.pending.size(), std::size_t(1));
        QCOMPARE(f.center.pending.front().title, QStringLiteral("7 tasks planned today"));
        QCOMPARE(f.center.pending.front().body, QStringLiteral("Finish what matters most."));

        QCOMPARE(f.send(QStringLiteral("cancelMorning")).value, QVariant());
        QVERIFY(f.center.pending.empty());
        // Nothing pending: still answered, with null.
        const Answer again = f.send(QStringLiteral("cancelMorning"));
        QCOMPARE(again.kind, QStringLiteral("value"));
        QCOMPARE(again.value, QVariant());
    }
};

// The handler and channel need no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestNotificationHandler)
#include "tst_notification_handler.moc"
