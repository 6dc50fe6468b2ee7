/*
 * Tests NotificationService against a FakeHost on the service's channel, with in-memory
 * preferences. It covers how status answers map to permissions, how failures reach the caller as
 * exceptions, how the enabled switch gates and cancels host calls, and the argument types sent. It
 * also covers offerNotifications, which asks the person at most once, and only while the workspace
 * is on screen. failureOf turns a task's exception into a short word, and ScriptedAsker answers
 * the offer without a dialog and counts how often it was asked.
 */
#include "quorvel/testing/await.h"
#include <QCoro/QCoroTask>
#include <QTest>

#include "fake_host.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "services/notification_offer.h"
#include "services/notification_service.h"
#include "settings/app_settings.h"

using namespace quorvel;
using namespace quorvel::toolkit;

// Registering the enum lets it serve as a QTest data column.
Q_DECLARE_METATYPE(NotificationPermission)

namespace {

// How a task ended: empty when it succeeded, else the kind of its failure.
template<typename T> QString failureOf(QCoro::Task<T> task)
{
    // Only the four listed exception types are mapped; any other exception escapes and fails the
    // test.
    try {
        testing::await(std::move(task));
    } catch (const MissingPluginError &) {
        return QStringLiteral("missing");
    } catch (const ChannelError &) {
        return QStringLiteral("error");
    } catch (const MalformedAnswerError &) {
        return QStringLiteral("malformed");
    } catch (const PreferencesError &) {
        return QStringLiteral("preferences");
    }
    return {};
}

class ScriptedAsker final : public NotificationOfferAsker {
public:
    explicit ScriptedAsker(bool allow)
        : m_allow(allow)
    {
    }
    QCoro::Task<bool> askToAllowNotifications() override
    {
        // The count shows whether offerNotifications asked the person at all.
        ++asked;
        co_return m_allow;
    }
    int asked = 0;

private:
    bool m_allow;
};

} // namespace

class TestNotificationService : public QObject {
    Q_OBJECT

    struct Fixture {
        Messenger messenger;
        FakeHost host{messenger, NotificationService::channelName};
        std::shared_ptr<InMemoryPreferences> preferences = std::make_shared<InMemoryPreferences>();
        // Declaration order builds the messenger and preferences before the host and the service
        // that use them.
        NotificationService service{messenger, *preferences};
    };

private Q_SLOTS:
    void status_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<NotificationPermission>("permission");
        QTest::newRow("authorized") << QVariant(QStringLiteral("authorized"))
                                    << NotificationPermission::authorized;
        QTest::newRow("denied") << QVariant(QStringLiteral("denied")) << NotificationPermission::denied;
        QTest::newRow("notDetermined")
            << QVariant(QStringLiteral("notDetermined")) << NotificationPermission::notDetermined;
        // Only the exact lowercase words "authorized", "denied" and "notDetermined" are
        // recognised; other text, other capitalisation and null all become notDetermined.
        QTest::newRow("other text") << QVariant(QStringLiteral("provisional"))
                                    << NotificationPermission::notDetermined;
        QTest::newRow("capitalised") << QVariant(QStringLiteral("Authorized"))
                                     << NotificationPermission::notDetermined;
        QTest::newRow("null") << QVariant() << NotificationPermission::notDetermined;
    }
    void status()
    {
        QFETCH(QVariant, answer);
        QFETCH(NotificationPermission, permission);
        Fixture f;
        f.host.answer(QStringLiteral("status"), answer);
        QCOMPARE(testing::await(f.service.status()), permission);
    }

    void failuresReachTheCaller()
    {
        Fixture f;
        // Unscripted gives missing; a bool where text is expected gives malformed; a scripted
        // error gives error.
        QCOMPARE(failureOf(f.service.status()), QStringLiteral("missing"));
        f.host.answer(QStringLiteral("status"), true);
        QCOMPARE(failureOf(f.service.status()), QStringLiteral("malformed"));
        f.host.fail(QStringLiteral("status"), QStringLiteral("down"));
        QCOMPARE(failureOf(f.service.status()), QStringLiteral("error"));
        QCOMPARE(failureOf(f.service.scheduleMorning(3)), QStringLiteral("missing"));
    }

    void switchDefaultsOnAndShowsFocusComplete()
    {
        Fixture f;
        // "show" must be scripted, or the call would fail as a missing plugin.
        f.host.answer(QStringLiteral("show"), false); // the answer is not used
        // With nothing stored, the switch reads as on.
        QVERIFY(testing::await(f.service.isEnabled()));
        testing::await(f.service.showFocusComplete());
        QCOMPARE(f.host.calls, QStringList{QStringLiteral("show")});
        const QVariantMap args = f.host.arguments.value(0).toMap();
        QCOMPARE(args.value(QStringLiteral("title")).toString(), QStringLiteral("Focus complete"));
        QCOMPARE(args.value(QStringLiteral("body")).toString(),
                 QStringLiteral("Your Pomodoro session has finished."));
    }

    void switchOffMakesFocusCompleteSilent()
    {
        Fixture f;
        f.preferences->setBool(PreferenceKeys::notificationsEnabled, false);
        testing::await(f.service.showFocusComplete());
        // With the switch off, the host is not called at all.
        QVERIFY(f.host.calls.isEmpty());
    }

    void setEnabled()
    {
        Fixture f;
        f.host.answer(QStringLiteral("cancelMorning"), QVariant());
        testing::await(f.service.setEnabled(true));
        // Turning notifications on only stores the flag; turning them off also cancels the morning
        // summary on the host.
        QVERIFY(f.host.calls.isEmpty());
        QCOMPARE(f.preferences->boolValue(PreferenceKeys::notificationsEnabled), std::optional<bool>(true));

        testing::await(f.service.setEnabled(false));
        QCOMPARE(f.host.calls, QStringList{QStringLiteral("cancelMorning")});
        QCOMPARE(f.preferences->boolValue(PreferenceKeys::notificationsEnabled), std::optional<bool>(false));
    }

    void failedWriteDoesNotCancel()
    {
        Fixture f;
        f.host.answer(QStringLiteral("cancelMorning"), QVariant());
        f.preferences->setFailWrites(true);
        QCOMPARE(failureOf(f.service.setEnabled(false)), QStringLiteral("preferences"));
        // The preference write comes first, so when it fails, cancelMorning is never sent.
        QVERIFY(f.host.calls.isEmpty());
    }

    void requestPermission_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("granted");
        QTest::newRow("granted") << QVariant(true) << true;
        QTest::newRow("refused") << QVariant(false) << false;
        // Only a real boolean true counts as granted; null and the text "true" do not.
        QTest::newRow("null") << QVariant() << false;
        QTest::newRow("text true") << QVariant(QStringLiteral("true")) << false;
    }
    void requestPermission()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, granted);
        Fixture f;
        f.preferences->setBool(PreferenceKeys::notificationsEnabled, false);
        f.host.answer(QStringLiteral("request"), answer);
        QCOMPARE(testing::await(f.service.requestPermission()), granted);
        // The stored switch follows the answer, overwriting the false set above.
        QCOMPARE(f.preferences->boolValue(PreferenceKeys::notificationsEnabled),
                 std::optional<bool>(granted));
        QCOMPARE(f.host.calls, QStringList{QStringLiteral("request")});
    }

    void scheduleMorningAndSettings()
    {
        Fixture f;
        f.host.answer(QStringLiteral("scheduleMorning"), false);
        f.host.answer(QStringLiteral("openSettings"), QVariant());
        testing::await(f.service.scheduleMorning(6));
        testing::await(f.service.openSystemSettings());
        QCOMPARE(f.host.calls,
                 (QStringList{QStringLiteral("scheduleMorning"), QStringLiteral("openSettings")}));
        const QVariant count = f.host.arguments.value(0).toMap().value(QStringLiteral("taskCount"));
        // The task count reaches the host as a 64-bit integer, though an int was passed.
        QCOMPARE(count.typeId(), int(QMetaType::LongLong));
        QCOMPARE(count.toLongLong(), 6);
    }

    void offer_data()
    {
        QTest::addColumn<bool>("alreadyAsked");
        QTest::addColumn<bool>("onScreen");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("flag");

        // Rows: a first start that allows sends "request"; "not now" asks but sends nothing; an
        // earlier ask means no asking; a workspace off screen neither asks nor writes the flag.
        QTest::newRow("first start, allowed")
            << false << true << true << 1 << QStringList{QStringLiteral("request")} << true;
        QTest::newRow("first start, not now") << false << true << false << 1 << QStringList() << true;
        QTest::newRow("asked before") << true << true << true << 0 << QStringList() << true;
        QTest::newRow("workspace gone") << false << false << true << 0 << QStringList() << false;
    }
    void offer()
    {
        QFETCH(bool, alreadyAsked);
        QFETCH(bool, onScreen);
        QFETCH(bool, allow);
        QFETCH(int, asked);
        QFETCH(QStringList, calls);
        QFETCH(bool, flag);

        Fixture f;
        f.host.answer(QStringLiteral("request"), true);
        f.preferences->setBool(PreferenceKeys::notificationsEnabled, false);
        if (alreadyAsked)
            f.preferences->setBool(PreferenceKeys::notificationOnboardingAsked, true);
        auto asker = std::make_shared<ScriptedAsker>(allow);
        testing::await(offerNotifications(
            f.service, f.preferences, [onScreen] { return onScreen; }, asker));
        QCOMPARE(asker->asked, asked);
        QCOMPARE(f.host.calls, calls);
        QCOMPARE(f.preferences->boolValue(PreferenceKeys::notificationOnboardingAsked).value_or(false), flag);
        // The host answers "request" with true, so notifications end up on exactly when "request"
        // was sent.
        QCOMPARE(f.preferences->boolValue(PreferenceKeys::notificationsEnabled),
                 std::optional<bool>(!calls.isEmpty()));
    }

    void offerFlagIsWrittenBeforeAsking()
    {
        Fixture f;
        bool flagWhenAsked = false;
        struct Asker final : NotificationOfferAsker {
            std::function<void()> onAsk;
            QCoro::Task<bool> askToAllowNotifications() override
            {
                onAsk();
                co_return false;
            }
        };
        auto asker = std::make_shared<Asker>();
        // Captures the fixture by reference and reads the flag at the moment the asker runs,
        // proving the flag is stored before the question is shown.
        asker->onAsk = [&] {
            flagWhenAsked =
                f.preferences->boolValue(PreferenceKeys::notificationOnboardingAsked).value_or(false);
        };
        testing::await(offerNotifications(
            f.service, f.preferences, [] { return true; }, asker));
        QVERIFY(flagWhenAsked);
    }
};

// No widgets are involved, so a GUI-less main suffices.
QTEST_GUILESS_MAIN(TestNotificationService)
#include "tst_notification_service.moc"
