/*
 * Drives FreedesktopNotificationCenter against FakeNotificationServer, which owns the
 * org.freedesktop.Notifications name on a second session bus connection, so every Notify call and
 * every signal crosses the real bus. Each test starts with an empty data folder, a FakeClock at
 * 08:00 on 15 May 2024 and a fresh FakeAlertSound. Centres come from makeCenter and share one data
 * file, so destroying a centre and making another stands for a restart. The tests cover
 * authorisation, showing with sound, the stored morning summary and its daily timing, damaged or
 * crafted data files, and clicks that arrive as signals.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "notifications/daily_scheduler.h"
#include "notifications/freedesktop_notification_center.h"
#include "notifications/morning_schedule.h"
#include "quorvel/testing/dbus_round_trip.h"
#include "quorvel/testing/fake_alert_sound.h"
#include "quorvel/testing/fake_clock.h"

using namespace quorvel::host;
using namespace quorvel::toolkit;

namespace {

// Records the title of each request the centre asks to present and of each one clicked. It answers
// every presentation question with options; a test can set both flags to false to stop both
// showing and sound.
class QuietDelegate final : public NotificationCenterDelegate {
public:
    PresentationOptions willPresentNotification(const NotificationRequest &request) override
    {
        presented.append(request.title);
        return options;
    }
    void didReceiveResponse(const NotificationRequest &request) override { clicked.append(request.title); }
    PresentationOptions options{true, true};
    QStringList presented;
    QStringList clicked;
};

} // namespace

// A notification server on its own bus connection, so calls travel over the real bus.
class FakeNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call as the server received it.
    struct Shown {
        QString appName, summary, body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Shown> shown;

public Q_SLOTS:
    // Returns the number of notifications so far as the id, so the first shown gets 1 and the
    // second 2; the click test's signals rely on this numbering. The unnamed arguments (the id to
    // replace, the icon and the timeout) are ignored.
    uint Notify(const QString &appName, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int)
    {
        shown.append({appName, summary, body, actions, hints});
        return uint(shown.size());
    }
    // Also the call that serverCaughtUp sends, because its reply shows that earlier messages have
    // been handled.
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    // Qt sends the reference parameters back as extra reply values, giving the four strings the
    // interface defines.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }
};

class TestFreedesktopNotifications : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeNotificationServer m_server;
    // Starts unconnected; initTestCase replaces it with a separately named connection, so the
    // server's messages do not share the connection the centre uses.
    QDBusConnection m_serverBus{QString()};
    std::shared_ptr<quorvel::testing::FakeClock> m_clock;
    std::shared_ptr<quorvel::testing::FakeAlertSound> m_sound;

    // Every centre made within one test reads and writes this one file, which is what carries
    // state across a restart.
    QString dataFile() const { return m_dir.filePath(QStringLiteral("data/notifications.json")); }

    // The centre is given the process's default session connection, so its calls reach m_serverBus
    // only by way of the bus.
    std::unique_ptr<FreedesktopNotificationCenter> makeCenter()
    {
        return std::make_unique<FreedesktopNotificationCenter>(
            QDBusConnection::sessionBus(), NotificationStore(dataFile()), m_clock, m_sound);
    }
    // ExportAllSlots makes Notify, GetCapabilities and GetServerInformation callable, and the
    // centre reaches them through the well-known name registered next.
    void startServer()
    {
        m_serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_server,
                                   QDBusConnection::ExportAllSlots);
        QVERIFY(m_serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    // Releases the name and the object, so the next init can register them again.
    void stopServer()
    {
        m_serverBus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        m_serverBus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    // Spins the event loop for up to 10 s while waiting for the completion; a timeout counts as
    // not granted.
    static bool request(NotificationCenter &center)
    {
        std::optional<bool> granted;
        center.requestAuthorization([&](bool g, const QString &) { granted = g; });
        if (!QTest::qWaitFor([&] { return granted.has_value(); }, 10000))
            return false;
        return *granted;
    }
    // Returns the error text of the completion, which is empty on success, or "timed out" if no
    // completion comes within 10 s.
    static QString add(NotificationCenter &center, const NotificationRequest &r)
    {
        std::optional<QString> error;
        center.addRequest(r, [&](const QString &e) { error = e; });
        if (!QTest::qWaitFor([&] { return error.has_value(); }, 10000))
            return QStringLiteral("timed out");
        return *error;
    }
    // The data file as an earlier run left it: authorised, the morning summary pending.
    void writeEarlierRun(const QDateTime &scheduledAt, const QDate &lastDelivered, bool authorized = true)
    {
        NotificationState state;
        state.authorization =
            authorized ? AuthorizationStatus::authorized : AuthorizationStatus::notDetermined;
        state.pending.append({morning(QStringLiteral("4 tasks planned today")), scheduledAt, lastDelivered});
        // save returns an error text, so an empty string means the file was written.
        QCOMPARE(NotificationStore(dataFile()).save(state), QString());
    }
    // Emitted from the server's connection, the one owning the notifications name, as a real
    // server's signals would be.
    void sendSignal(const QString &name, const QVariantList &arguments)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                       QStringLiteral("org.freedesktop.Notifications"), name);
        signal.setArguments(arguments);
        QVERIFY(m_serverBus.send(signal));
    }
    // Returns once the server has handled whatever the centre sent it before now.
    static void serverCaughtUp()
    {
        // The centre sent its earlier messages on this same connection, and the bus keeps their
        // order. A reply to this call therefore shows they were all handled, so a later check that
        // nothing was shown is not racing a Notify still on its way.
        quorvel::testing::roundTrip(
            QDBusConnection::sessionBus(),
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                           QStringLiteral("/org/freedesktop/Notifications"),
                                           QStringLiteral("org.freedesktop.Notifications"),
                                           QStringLiteral("GetCapabilities")));
    }
    // A request repeating daily at 09:00 under morningIdentifier; every one made here shares that
    // identifier, so a second add replaces the first.
    static NotificationRequest morning(const QString &title)
    {
        NotificationRequest r;
        r.identifier = morningIdentifier;
        r.title = title;
        r.body = QStringLiteral("Progress beats perfection.");
        r.trigger = DailyTrigger{9, 0};
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The tests need a running session bus and fail here without one.
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        m_serverBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-server"));
        QVERIFY(m_serverBus.isConnected());
    }
    void init()
    {
        QDir(m_dir.filePath(QStringLiteral("data"))).removeRecursively();
        m_server.shown.clear();
        // One hour before the 09:00 trigger of morning, so nothing is due when a test starts.
        m_clock = std::make_shared<quorvel::testing::FakeClock>(QDateTime(QDate(2024, 5, 15), QTime(8, 0)));
        m_sound = std::make_shared<quorvel::testing::FakeAlertSound>();
        // Every test starts with the server registered; a test that needs it gone stops it itself.
        startServer();
    }
    void cleanup() { stopServer(); }

    // With no server, authorisation stays undetermined, and an add completes with an error instead
    // of waiting.
    void withoutServerNothingIsGranted()
    {
        stopServer();
        auto center = makeCenter();
        QVERIFY(!request(*center));
        QCOMPARE(center->state().authorization, AuthorizationStatus::notDetermined);
        NotificationRequest r;
        r.title = QStringLiteral("t");
        QVERIFY(!add(*center, r).isEmpty());
    }

    // The inner block destroys the first centre before a second one reads the file.
    void grantPersistsAcrossRuns()
    {
        {
            auto center = makeCenter();
            QCOMPARE(center->state().authorization, AuthorizationStatus::notDetermined);
            QVERIFY(request(*center));
            QCOMPARE(center->state().authorization, AuthorizationStatus::authorized);
        }
        QCOMPARE(makeCenter()->state().authorization, AuthorizationStatus::authorized);
    }

    void showReachesServerAndPlaysSoundOnce()
    {
        auto center = makeCenter();
        QuietDelegate delegate;
        center->setDelegate(&delegate);
        NotificationRequest r;
        r.title = QStringLiteral("Focus complete");
        r.body = QStringLiteral("Your Pomodoro session has finished.");
        // The add completes with an error, not with success that does nothing.
        QVERIFY(!add(*center, r).isEmpty()); // not authorised yet: nothing is shown
        QVERIFY(m_server.shown.isEmpty());

        QVERIFY(request(*center));
        QCOMPARE(add(*center, r), QString());
        QCOMPARE(m_server.shown.size(), 1);
        QCOMPARE(m_server.shown[0].appName, QStringLiteral("Quorvel"));
        QCOMPARE(m_server.shown[0].summary, r.title);
        QCOMPARE(m_server.shown[0].body, r.body);
        // The server is told not to sound because the centre plays its own, which the fake counts
        // once.
        QCOMPARE(m_server.shown[0].hints.value(QStringLiteral("suppress-sound")).toBool(), true);
        QCOMPARE(m_server.shown[0].hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("app.quorvel.Quorvel"));
        QCOMPARE(m_sound->plays(), 1);
        // A request without a trigger is shown at once and never stored as pending.
        QVERIFY(center->state().pending.isEmpty());

        // With both options off, the add still succeeds, but nothing reaches the server and no
        // sound plays.
        delegate.options = {false, false};
        QCOMPARE(add(*center, r), QString());
        QCOMPARE(m_server.shown.size(), 1);
        QCOMPARE(m_sound->plays(), 1);
    }

    void pendingMorningSurvivesRestartAndCanBeRemoved()
    {
        {
            auto center = makeCenter();
            QCOMPARE(add(*center, morning(QStringLiteral("2 tasks planned today"))), QString());
            QCOMPARE(add(*center, morning(QStringLiteral("3 tasks planned today"))), QString());
            // Two adds under the same identifier leave a single entry, the later one, and nothing
            // is shown.
            QCOMPARE(center->state().pending.size(), 1);
            QVERIFY(m_server.shown.isEmpty()); // scheduled, not shown
        }
        auto center = makeCenter();
        QCOMPARE(center->state().pending.size(), 1);
        QCOMPARE(center->state().pending[0].request.title, QStringLiteral("3 tasks planned today"));
        // Added at 08:00 with a 09:00 trigger, the request is first due at 09:00 the same day.
        QCOMPARE(center->scheduler().nextDue(morningIdentifier), QDateTime(QDate(2024, 5, 15), QTime(9, 0)));

        center->removePendingRequests({morningIdentifier});
        // Removing clears the schedule at once and the stored entry as well, as a fresh centre
        // shows.
        QVERIFY(!center->scheduler().nextDue(morningIdentifier));
        QVERIFY(makeCenter()->state().pending.isEmpty());
    }

    void damagedFileIsSetAside_data()
    {
        // Each row is a file the store must refuse: text that does not parse, an unknown version,
        // an hour of 31, and pending that is not a list.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not json") << QByteArray("{{{ nope");
        QTest::newRow("wrong version") << QByteArray(R"({"version": 99, "authorization": "authorized"})");
        QTest::newRow("bad pending") << QByteArray(
            R"({"version": 1, "pending": [{"identifier": "quorvel-morning", "hour": 31, "minute": 0}]})");
        QTest::newRow("pending not a list") << QByteArray(R"({"version": 1, "pending": 5})");
    }
    void damagedFileIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(QDir().mkpath(QFileInfo(dataFile()).absolutePath()));
        {
            QFile f(dataFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        auto center = makeCenter();
        QCOMPARE(center->state().authorization, AuthorizationStatus::notDetermined);
        QVERIFY(center->state().pending.isEmpty());
        // The damaged file is renamed, not deleted: exactly one notifications.json.damaged-* copy
        // exists, and it holds the original bytes.
        QVERIFY(!QFile::exists(dataFile()));
        const QStringList aside =
            QDir(QFileInfo(dataFile()).absolutePath())
                .entryList({QStringLiteral("notifications.json.damaged-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(QFileInfo(dataFile()).absoluteDir().filePath(aside[0]));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);

        // Still usable afterwards, and the next write makes a clean file.
        QVERIFY(request(*center));
        // After the move, the grant writes a new file that a fresh centre reads as authorised.
        QCOMPARE(makeCenter()->state().authorization, AuthorizationStatus::authorized);
    }

    // A crafted "pendingSince" is refused like a missing one (pending from the load on),
    // never turned into a time by an undefined conversion.
    void craftedSinceIsRefused_data()
    {
        QTest::addColumn<QByteArray>("since");
        QTest::addColumn<QDateTime>("expected"); // invalid: the time of loading
        QTest::newRow("a plain time")
            << QByteArray("1715752800000") << QDateTime::fromMSecsSinceEpoch(1715752800000);
        QTest::newRow("far beyond any count of milliseconds") << QByteArray("1e300") << QDateTime();
        QTest::newRow("just beyond a 64-bit count") << QByteArray("9.3e18") << QDateTime();
        QTest::newRow("far before the epoch") << QByteArray("-1e300") << QDateTime();
        QTest::newRow("after the year 9999") << QByteArray("3e14") << QDateTime();
    }
    void craftedSinceIsRefused()
    {
        QFETCH(QByteArray, since);
        QFETCH(QDateTime, expected);
        QVERIFY(QDir().mkpath(QFileInfo(dataFile()).absolutePath()));
        {
            QFile f(dataFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(
                R"({"version": 1, "authorization": "authorized", "pending": [{"identifier": "quorvel-morning", )"
                R"("title": "2 tasks planned today", "hour": 9, "minute": 0, "pendingSince": )" +
                since + "}]}");
        }
        auto center = makeCenter();
        QCOMPARE(center->state().pending.size(), 1);
        // An invalid expectation means the value was refused, so the entry counts from the clock
        // at load, 08:00 on the 15th.
        QCOMPARE(center->state().pending[0].since, expected.isValid() ? expected : m_clock->now());
    }

    // A damaged file that cannot be set aside (a file already holds the name it would take)
    // stays as it is: nothing written later replaces it, and the writes say they failed.
    void damagedFileThatCannotBeSetAsideIsNeverWrittenOver()
    {
        QVERIFY(QDir().mkpath(QFileInfo(dataFile()).absolutePath()));
        const QByteArray damaged("{{{ a damaged file");
        {
            QFile f(dataFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(damaged);
            // The set-aside name is built from the clock's time at load, 20240515-080000 here, so
            // a file made under that name beforehand blocks the rename.
            QFile taken(dataFile() + QStringLiteral(".damaged-") +
                        m_clock->now().toString(QStringLiteral("yyyyMMdd-HHmmss")));
            QVERIFY(taken.open(QIODevice::WriteOnly));
            taken.write("an earlier one");
        }
        auto center = makeCenter();
        QVERIFY(center->state().pending.isEmpty());
        QVERIFY(request(*center));
        // Granting still answers true, but the add completes with an error rather than saving over
        // the damaged file.
        QVERIFY(!add(*center, morning(QStringLiteral("2 tasks planned today"))).isEmpty());
        center->removePendingRequests({morningIdentifier});
        QFile kept(dataFile());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Neither the grant, the add nor the removal changed the file's bytes.
        QCOMPARE(kept.readAll(), damaged);
    }

    void morningFiresDailyAcrossSleep()
    {
        auto center = makeCenter();
        QuietDelegate delegate;
        center->setDelegate(&delegate);
        QVERIFY(request(*center));
        QCOMPARE(add(*center, morning(QStringLiteral("4 tasks planned today"))), QString());

        // One second before 09:00 nothing is due, and serverCaughtUp rules out a Notify still in
        // flight before the emptiness check.
        m_clock->set(QDateTime(QDate(2024, 5, 15), QTime(8, 59, 59)));
        center->scheduler().checkDue();
        serverCaughtUp();
        QVERIFY(m_server.shown.isEmpty());

        m_clock->set(QDateTime(QDate(2024, 5, 15), QTime(9, 0, 1)));
        center->scheduler().checkDue();
        QTRY_COMPARE(m_server.shown.size(), 1);
        QCOMPARE(m_server.shown[0].summary, QStringLiteral("4 tasks planned today"));
        QCOMPARE(m_server.shown[0].body, QStringLiteral("Progress beats perfection."));
        // A second check right after the delivery adds nothing, and the next due time moves to
        // 09:00 on the 16th.
        center->scheduler().checkDue();
        QCOMPARE(center->scheduler().nextDue(morningIdentifier), QDateTime(QDate(2024, 5, 16), QTime(9, 0)));

        // Asleep from before 09:00 on the 16th until 11:00 on the 17th: one late delivery, then on time.
        m_clock->set(QDateTime(QDate(2024, 5, 17), QTime(11, 0)));
        // Two checks after sleeping through the 16th's time and past the 17th's give a single late
        // delivery, not one for each missed day. The next due time is the 18th because 09:00 on
        // the 17th has already passed.
        center->scheduler().checkDue();
        center->scheduler().checkDue();
        QTRY_COMPARE(m_server.shown.size(), 2);
        serverCaughtUp();
        QCOMPARE(m_server.shown.size(), 2);
        QCOMPARE(center->scheduler().nextDue(morningIdentifier), QDateTime(QDate(2024, 5, 18), QTime(9, 0)));
        QCOMPARE(center->state().pending.size(), 1); // repeating: still pending
    }

    // A summary the program was not running for is delivered once when it starts, if it
    // was pending at 09:00 today and not delivered today (a Wednesday in May, local time).
    void missedMorningIsMadeUpAtStart_data()
    {
        QTest::addColumn<QDateTime>("scheduledAt");
        QTest::addColumn<QDate>("lastDelivered");
        QTest::addColumn<bool>("authorized");
        QTest::addColumn<QDateTime>("startAt");
        QTest::addColumn<bool>("delivered");
        // The rows cover the cases: starting exactly at 09:00 counts as due, starting before 09:00
        // does not, and a summary scheduled after 09:00 today was not yet pending at 09:00. The
        // row with a last delivery two days back starts at 08:00, so only yesterday was missed,
        // and that is not made up. The summary is not delivered without authorisation either.
        const QDate day(2024, 5, 15);
        const QDateTime evening(day.addDays(-1), QTime(18, 0));
        QTest::newRow("quit in the evening, start at 09:30")
            << evening << QDate() << true << QDateTime(day, QTime(9, 30)) << true;
        QTest::newRow("start at 09:00 sharp")
            << evening << QDate() << true << QDateTime(day, QTime(9, 0)) << true;
        QTest::newRow("start before 09:00")
            << evening << QDate() << true << QDateTime(day, QTime(8, 30)) << false;
        QTest::newRow("delivered today already")
            << evening << day << true << QDateTime(day, QTime(9, 30)) << false;
        QTest::newRow("scheduled today after 09:00")
            << QDateTime(day, QTime(9, 10)) << QDate() << true << QDateTime(day, QTime(9, 30)) << false;
        QTest::newRow("yesterday's is not made up")
            << QDateTime(day.addDays(-3), QTime(18, 0)) << day.addDays(-2) << true
            << QDateTime(day, QTime(8, 0)) << false;
        QTest::newRow("not authorised")
            << evening << QDate() << false << QDateTime(day, QTime(9, 30)) << false;
    }
    void missedMorningIsMadeUpAtStart()
    {
        QFETCH(QDateTime, scheduledAt);
        QFETCH(QDate, lastDelivered);
        QFETCH(bool, authorized);
        QFETCH(QDateTime, startAt);
        QFETCH(bool, delivered);
        writeEarlierRun(scheduledAt, lastDelivered, authorized);
        m_clock->set(startAt);
        QuietDelegate delegate;
        {
            auto center = makeCenter();
            center->setDelegate(&delegate);
            // The delivery at start can happen after the constructor returns, so it is waited for;
            // the checkDue that follows must not add a second.
            QTRY_COMPARE(delegate.presented.size(), delivered ? 1 : 0);
            center->scheduler().checkDue(); // what the precise timer runs at start
            QCOMPARE(delegate.presented.size(), delivered ? 1 : 0);
            if (delivered) {
                QTRY_COMPARE(m_server.shown.size(), 1);
                QCOMPARE(m_server.shown[0].summary, QStringLiteral("4 tasks planned today"));
                QCOMPARE(m_server.shown[0].body, QStringLiteral("Progress beats perfection."));
            }
        }
        // Never twice a day: a second start the same morning delivers nothing more.
        m_clock->set(startAt.addSecs(60));
        auto again = makeCenter();
        again->setDelegate(&delegate);
        // Made a minute later from the file the first centre left, so the record of today's
        // delivery has to come from that file.
        again->scheduler().checkDue();
        QCOMPARE(delegate.presented.size(), delivered ? 1 : 0);
        QCOMPARE(again->state().pending.size(), 1); // still pending for the days to come
    }

    // Woken after 09:00, the workspace reschedules before the minute's check has come: what
    // the old request was owed is delivered first, and only once.
    void rescheduleAfterAWakeDeliversWhatWasOwed()
    {
        auto center = makeCenter();
        QuietDelegate delegate;
        center->setDelegate(&delegate);
        QVERIFY(request(*center));
        QCOMPARE(add(*center, morning(QStringLiteral("4 tasks planned today"))), QString());
        m_clock->set(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        // At 10:00 the first request is owed today's delivery. Removing it and adding the new one
        // delivers the old title once, before the replacement takes over.
        center->removePendingRequests({morningIdentifier});
        QCOMPARE(add(*center, morning(QStringLiteral("5 tasks planned today"))), QString());
        QCOMPARE(delegate.presented, QStringList{QStringLiteral("4 tasks planned today")});
        QTRY_COMPARE(m_server.shown.size(), 1);
        // The check that follows delivers nothing more, and the new request is next due at 09:00
        // tomorrow.
        center->scheduler().checkDue();
        QCOMPARE(delegate.presented.size(), 1);
        QCOMPARE(center->scheduler().nextDue(morningIdentifier), QDateTime(QDate(2024, 5, 16), QTime(9, 0)));
    }

    // A click on one of our notifications reaches the delegate; other programs' do not.
    void clickReachesTheDelegate()
    {
        auto center = makeCenter();
        QuietDelegate delegate;
        center->setDelegate(&delegate);
        QVERIFY(request(*center));
        NotificationRequest r;
        r.title = QStringLiteral("Focus complete");
        QCOMPARE(add(*center, r), QString());
        QCOMPARE(m_server.shown.size(), 1);
        // The centre offers a single action, the key "default" plus its label, which is what lets
        // the notification be clicked.
        QCOMPARE(m_server.shown[0].actions.value(0), QStringLiteral("default"));
        QCOMPARE(m_server.shown[0].actions.size(), 2); // a key and its label

        // Id 77 was never returned by the fake server, so this click must be ignored.
        sendSignal(QStringLiteral("ActionInvoked"), {uint(77), QStringLiteral("default")}); // not ours
        // Id 1 is the first Notify, "Focus complete".
        sendSignal(QStringLiteral("ActionInvoked"), {uint(1), QStringLiteral("default")});
        QTRY_COMPARE(delegate.clicked, QStringList{QStringLiteral("Focus complete")});

        // Clicked once and gone; a second notification, closed unclicked, answers no click.
        r.title = QStringLiteral("Second");
        QCOMPARE(add(*center, r), QString());
        // Closing id 2 (reason 2, dismissed) means its later click reaches no one. Id 1 was
        // clicked already, so its second click is ignored too.
        sendSignal(QStringLiteral("NotificationClosed"), {uint(2), uint(2)});
        sendSignal(QStringLiteral("ActionInvoked"), {uint(1), QStringLiteral("default")});
        sendSignal(QStringLiteral("ActionInvoked"), {uint(2), QStringLiteral("default")});
        r.title = QStringLiteral("Third");
        QCOMPARE(add(*center, r), QString());
        sendSignal(QStringLiteral("ActionInvoked"), {uint(3), QStringLiteral("default")});
        // Only id 3, "Third", adds a click, which brings the count to 2.
        QTRY_COMPARE(delegate.clicked.size(), 2);
        QCOMPARE(delegate.clicked.last(), QStringLiteral("Third"));
    }
};

QTEST_GUILESS_MAIN(TestFreedesktopNotifications)
#include "tst_freedesktop_notifications.moc"
