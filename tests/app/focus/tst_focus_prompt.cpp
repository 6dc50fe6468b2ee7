/*
 * Tests for focusPromptFor and runShowPomodoro. The wording table covers each permission crossed
 * with the stored switch. The answer cases run the whole flow against FakeNotificationsHost with a
 * scripted asker, checking which channel methods were called, the switch left in preferences and
 * that the sheet opened. Further cases cover opening twice, a missing switch, channel and
 * preference failures (which log a warning but still open the sheet), and the workspace
 * disappearing before or during the question.
 */
#include <QRegularExpression>
#include <QTest>

#include <QCoro/QCoroTask>

#include "focus/focus_prompt.h"
#include "focus_fakes.h"

using namespace quorvel;
using namespace quorvel::test;

Q_DECLARE_METATYPE(quorvel::NotificationPermission)

namespace {

// Answers at once, without suspending, with the configured answer, and keeps every prompt it was
// given.
class ScriptedAsker final : public FocusPromptAsker {
public:
    QCoro::Task<bool> askFocusNotifications(FocusPrompt prompt) override
    {
        asked.append(prompt);
        co_return answer;
    }
    bool answer = false;
    QList<FocusPrompt> asked;
};

// shown feeds the visibility callback that runShowPomodoro checks. sheetsOpened counts calls to
// the open callback.
struct Fixture {
    FakeNotificationsHost host;
    ScriptedAsker asker;
    bool shown = true;
    int sheetsOpened = 0;

    void showPomodoro()
    {
        // Waits for the whole flow to finish before returning, so every check after it sees the
        // final state.
        await(runShowPomodoro(
            &host.service, &asker, [this] { return shown; }, [this] { ++sheetsOpened; }));
    }

    std::optional<bool> switchValue() const
    {
        // Empty when the key was never written, which absentSwitchCountsAsOn depends on.
        return host.preferences.boolValue(QStringLiteral("notifications_enabled"));
    }
};

} // namespace

class TestFocusPrompt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wording_data()
    {
        QTest::addColumn<NotificationPermission>("status");
        QTest::addColumn<bool>("switchedOn");
        QTest::addColumn<QString>("confirm"); // empty: no prompt

        // Only authorized with the switch on asks nothing. denied always offers Open Settings, and
        // every other case offers Enable.
        QTest::newRow("authorized, on") << NotificationPermission::authorized << true << "";
        QTest::newRow("authorized, off") << NotificationPermission::authorized << false << "Enable";
        QTest::newRow("denied, on") << NotificationPermission::denied << true << "Open Settings";
        QTest::newRow("denied, off") << NotificationPermission::denied << false << "Open Settings";
        QTest::newRow("notDetermined, on") << NotificationPermission::notDetermined << true << "Enable";
        QTest::newRow("notDetermined, off") << NotificationPermission::notDetermined << false << "Enable";
    }

    void wording()
    {
        QFETCH(NotificationPermission, status);
        QFETCH(bool, switchedOn);
        QFETCH(QString, confirm);

        const std::optional<FocusPrompt> prompt = focusPromptFor(status, switchedOn);
        QCOMPARE(prompt.has_value(), !confirm.isEmpty());
        if (!prompt)
            return;
        QCOMPARE(prompt->title, QStringLiteral("Focus notifications are off"));
        QCOMPARE(prompt->text,
                 QStringLiteral("Enable notifications so Quorvel can tell you when the timer finishes."));
        QCOMPARE(prompt->cancelLabel, QStringLiteral("Continue without"));
        QCOMPARE(prompt->confirmLabel, confirm);
    }

    // Every path through the prompt, and the sheet opening after it.
    void answers_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("switchedOn");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("confirm");   // empty: not asked
        QTest::addColumn<QStringList>("calls"); // channel methods, in order
        QTest::addColumn<bool>("switchAfter");

        // In every row, status is the first call. A yes then adds request, or openSettings for
        // denied, and ends with the switch on. A no adds no call and leaves the switch as it was:
        // "denied, no" stays off and "notDetermined, no" stays on.
        const QString st = QStringLiteral("status");
        QTest::newRow("authorized and on: no prompt")
            << "authorized" << true << true << "" << QStringList{st} << true;
        QTest::newRow("denied, yes") << "denied" << true << true << "Open Settings"
                                     << QStringList{st, QStringLiteral("openSettings")} << true;
        QTest::newRow("denied, no") << "denied" << false << false << "Open Settings" << QStringList{st}
                                    << false;
        QTest::newRow("notDetermined, yes") << "notDetermined" << false << true << "Enable"
                                            << QStringList{st, QStringLiteral("request")} << true;
        QTest::newRow("notDetermined, no")
            << "notDetermined" << true << false << "Enable" << QStringList{st} << true;
        QTest::newRow("authorized but off, yes") << "authorized" << false << true << "Enable"
                                                 << QStringList{st, QStringLiteral("request")} << true;
        QTest::newRow("authorized but off, no")
            << "authorized" << false << false << "Enable" << QStringList{st} << false;
        QTest::newRow("unknown status text reads notDetermined")
            << "provisional" << true << true << "Enable" << QStringList{st, QStringLiteral("request")}
            << true;
    }

    void answers()
    {
        QFETCH(QString, status);
        QFETCH(bool, switchedOn);
        QFETCH(bool, answer);
        QFETCH(QString, confirm);
        QFETCH(QStringList, calls);
        QFETCH(bool, switchAfter);

        Fixture f;
        f.host.status = status;
        f.host.preferences.setBool(QStringLiteral("notifications_enabled"), switchedOn);
        f.asker.answer = answer;
        f.showPomodoro();

        // At most one question per run.
        QCOMPARE(f.asker.asked.size(), confirm.isEmpty() ? 0 : 1);
        if (!confirm.isEmpty())
            QCOMPARE(f.asker.asked.first().confirmLabel, confirm);
        QCOMPARE(f.host.calls, calls);
        QCOMPARE(f.switchValue(), std::optional<bool>(switchAfter));
        // The sheet opens once on every path, whatever the answer.
        QCOMPARE(f.sheetsOpened, 1);
    }

    // Nothing is remembered between runs: the second open asks again. The switch is absent here,
    // but denied prompts anyway.
    void promptIsShownEveryTimeTheSheetOpens()
    {
        Fixture f;
        f.host.status = QStringLiteral("denied");
        f.showPomodoro();
        f.showPomodoro();
        QCOMPARE(f.asker.asked.size(), 2);
        QCOMPARE(f.sheetsOpened, 2);
    }

    // With the default authorized status and no key written, the missing switch reads as on, so no
    // prompt appears.
    void absentSwitchCountsAsOn()
    {
        Fixture f;
        f.showPomodoro();
        QVERIFY(f.asker.asked.isEmpty());
        QCOMPARE(f.sheetsOpened, 1);
    }

    void failuresDoNotKeepTheSheetClosed_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("unimplemented");
        QTest::addColumn<bool>("failPreferences");

        // The status rows fail before any question. The request and openSettings rows fail only
        // after the asker says yes.
        QTest::newRow("status fails")
            << "authorized" << QStringList{QStringLiteral("status")} << QStringList{} << false;
        QTest::newRow("status not implemented")
            << "authorized" << QStringList{} << QStringList{QStringLiteral("status")} << false;
        QTest::newRow("request fails after yes")
            << "notDetermined" << QStringList{QStringLiteral("request")} << QStringList{} << false;
        QTest::newRow("openSettings not implemented after yes")
            << "denied" << QStringList{} << QStringList{QStringLiteral("openSettings")} << false;
        // denied plus yes reaches the switch write, which is the step made to fail.
        QTest::newRow("switch cannot be written") << "denied" << QStringList{} << QStringList{} << true;
    }

    void failuresDoNotKeepTheSheetClosed()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, unimplemented);
        QFETCH(bool, failPreferences);

        Fixture f;
        f.host.status = status;
        f.host.failing = failing;
        f.host.unimplemented = unimplemented;
        // Written before setFailWrites, so this starting value is stored and only the flow's own
        // write fails.
        f.host.preferences.setBool(QStringLiteral("notifications_enabled"), false);
        f.host.preferences.setFailWrites(failPreferences);
        f.asker.answer = true;

        // Expects the warning as well as hiding it, so each row must reach the failure handling.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("focus notifications check failed")));
        f.showPomodoro();
        QCOMPARE(f.sheetsOpened, 1);
    }

    // denied would normally prompt, so the empty asker log shows that the visibility check comes
    // first.
    void nothingIsAskedOrOpenedOnceTheWorkspaceIsGone()
    {
        Fixture f;
        f.host.status = QStringLiteral("denied");
        f.shown = false;
        f.showPomodoro();
        QVERIFY(f.asker.asked.isEmpty());
        QCOMPARE(f.sheetsOpened, 0);
    }

    // notDetermined makes sure a question is asked, and the asker marks the workspace gone before
    // answering. The open callback, checked after the answer, must then not run.
    void sheetStaysClosedWhenTheWorkspaceGoesDuringThePrompt()
    {
        // The view goes away while its question is on screen.
        class ClosingAsker final : public FocusPromptAsker {
        public:
            explicit ClosingAsker(bool *shown)
                : m_shown(shown)
            {
            }
            QCoro::Task<bool> askFocusNotifications(FocusPrompt) override
            {
                *m_shown = false;
                co_return false;
            }

        private:
            bool *m_shown;
        };

        Fixture f;
        f.host.status = QStringLiteral("notDetermined");
        ClosingAsker closing(&f.shown);
        // The lambdas capture f by reference, which is valid because await returns before f goes
        // out of scope.
        await(runShowPomodoro(
            &f.host.service, &closing, [&f] { return f.shown; }, [&f] { ++f.sheetsOpened; }));
        QCOMPARE(f.sheetsOpened, 0);
    }
};

// No widget is created, since the asker is scripted.
QTEST_GUILESS_MAIN(TestFocusPrompt)
#include "tst_focus_prompt.moc"
