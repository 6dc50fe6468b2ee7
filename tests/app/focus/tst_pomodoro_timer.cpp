/*
 * Exercises PomodoroTimer's states (ready, running, paused, finished) against fakes for the
 * session store, the alert sound and the notification host. Fixture turns short step scripts into
 * timer calls, and ticks are driven by hand, except in one case that waits for the real one-second
 * timer. A data table checks each transition from a scripted setup: the resulting state, the
 * remaining seconds, whether the timer still ticks and what the store recorded. Other cases cover
 * signal emission, records that are held or fail, notification failures, and the clock-text and
 * progress helpers.
 */
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

#include "focus/pomodoro_timer.h"
#include "focus_fakes.h"

using namespace quorvel;
using namespace quorvel::test;

// Registers PomodoroState with the meta-type system so it can serve as a QTest data column and a
// QFETCH target.
Q_DECLARE_METATYPE(quorvel::PomodoroState)

namespace {

// A timer with its fakes, driven tick by tick.
struct Fixture {
    FakeNotificationsHost host;
    FakeAlertSound sound;
    FakeSessionStore store;
    // Declared last, so it is constructed after the store, sound and host it is given, and
    // destroyed before them.
    PomodoroTimer timer{store.hook(), sound, host.service};

    // Space-separated steps: start, pause, stop, reset, reset:N, tick, tick:N.
    void run(const QString &script)
    {
        const QStringList steps = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &step : steps) {
            // section on ':' splits "tick:3" into the name "tick" and the argument "3". A step
            // with no colon gives an empty argument.
            const QString name = step.section(QLatin1Char(':'), 0, 0);
            const QString arg = step.section(QLatin1Char(':'), 1, 1);
            if (name == QLatin1String("start")) {
                timer.startPomodoro();
            } else if (name == QLatin1String("pause")) {
                timer.pausePomodoro();
            } else if (name == QLatin1String("stop")) {
                timer.stopPomodoro();
            } else if (name == QLatin1String("reset")) {
                // An empty argument passes nullopt, which keeps the current length. Text that does
                // not parse becomes 0, which resetPomodoro treats as not positive.
                timer.resetPomodoro(arg.isEmpty() ? std::nullopt : std::optional<qint64>(arg.toLongLong()));
            } else if (name == QLatin1String("tick")) {
                const int count = arg.isEmpty() ? 1 : arg.toInt();
                for (int i = 0; i < count; ++i)
                    timer.tick();
            } else {
                // QFAIL marks the test failed and returns from run, so the remaining steps are
                // skipped.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

    // Counts the "show" entries in the host's call log, that is, the notifications it was asked to
    // display.
    int showCalls() const { return int(host.calls.count(QStringLiteral("show"))); }
};

// Sends a single status request through the service and waits for its answer.
QCoro::Task<> statusOnly(const NotificationService *service)
{
    co_await service->status();
}

} // namespace

class TestPomodoroTimer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsReadyWithTwentyFiveMinutes()
    {
        Fixture f;
        // The default length is 1500 seconds, which is 25 minutes.
        QCOMPARE(f.timer.pomodoroDuration(), 1500);
        QCOMPARE(f.timer.pomodoroRemaining(), 1500);
        QCOMPARE(f.timer.pomodoroRunning(), false);
        QCOMPARE(f.timer.pomodoroCountedSeconds(), 0);
        QCOMPARE(f.timer.state(), PomodoroState::ready);
        QVERIFY(!f.timer.isTicking());
    }

    void transitions_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<PomodoroState>("from");
        QTest::addColumn<QString>("event");
        QTest::addColumn<PomodoroState>("to");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<QString>("stored");

        using S = PomodoroState;
        // Sessions of 5 s keep Finished within reach.
        QTest::newRow("ready: start") << "reset:5" << S::ready << "start" << S::running << qint64(5) << "";
        QTest::newRow("paused: start")
            << "reset:5 start tick:2 pause" << S::paused << "start" << S::running << qint64(3) << "";
        QTest::newRow("finished: start")
            << "reset:5 start tick:5" << S::finished << "start" << S::running << qint64(0) << "completed:5";
        QTest::newRow("running: tick, more than one second left")
            << "reset:5 start tick:3" << S::running << "tick" << S::running << qint64(1) << "";
        QTest::newRow("running: tick, one second left")
            << "reset:5 start tick:4" << S::running << "tick" << S::finished << qint64(0) << "completed:5";
        // Starting from finished leaves remaining at 0, so the next tick completes at once. The
        // stored text stays "completed:5" because the extra record carries 0 seconds.
        QTest::newRow("running from 00:00: tick") << "reset:5 start tick:5 start" << S::running << "tick"
                                                  << S::finished << qint64(0) << "completed:5";
        QTest::newRow("running: pause")
            << "reset:5 start tick:2" << S::running << "pause" << S::paused << qint64(3) << "";
        // Pausing before any tick returns to ready, not paused, since nothing has been counted.
        QTest::newRow("running: pause before the first tick")
            << "reset:5 start" << S::running << "pause" << S::ready << qint64(5) << "";
        // Stop records the counted seconds as incomplete and restores remaining to the full
        // length.
        QTest::newRow("running: stop")
            << "reset:5 start tick:2" << S::running << "stop" << S::ready << qint64(5) << "incomplete:2";
        QTest::newRow("paused: stop")
            << "reset:5 start tick:3 pause" << S::paused << "stop" << S::ready << qint64(5) << "incomplete:3";
        QTest::newRow("running: stop before the first tick")
            << "reset:5 start" << S::running << "stop" << S::ready << qint64(5) << "";
        QTest::newRow("ready: stop") << "reset:5" << S::ready << "stop" << S::ready << qint64(5) << "";
        // Stopping from finished adds no record; the "completed:5" entry comes from the setup.
        QTest::newRow("finished: stop")
            << "reset:5 start tick:5" << S::finished << "stop" << S::ready << qint64(5) << "completed:5";
        QTest::newRow("ready: reset") << "reset:5" << S::ready << "reset" << S::ready << qint64(5) << "";
        QTest::newRow("running: reset")
            << "reset:5 start tick:2" << S::running << "reset" << S::ready << qint64(5) << "";
        // A reset with a length replaces it, here with 900, and drops the 2 counted seconds
        // without recording them.
        QTest::newRow("paused: reset with a length")
            << "reset:5 start tick:2 pause" << S::paused << "reset:900" << S::ready << qint64(900) << "";
        QTest::newRow("finished: reset with a length")
            << "reset:5 start tick:5" << S::finished << "reset:2700" << S::ready << qint64(2700)
            << "completed:5";
    }

    void transitions()
    {
        QFETCH(QString, setup);
        QFETCH(PomodoroState, from);
        QFETCH(QString, event);
        QFETCH(PomodoroState, to);
        QFETCH(qint64, remaining);
        QFETCH(QString, stored);

        Fixture f;
        f.run(setup);
        QCOMPARE(f.timer.state(), from);
        // Setup and event run on the same fixture; checking from first confirms that the setup
        // reached the intended state.
        f.run(event);
        QCOMPARE(f.timer.state(), to);
        QCOMPARE(f.timer.pomodoroRemaining(), remaining);
        // The real timer should be active only in running.
        QCOMPARE(f.timer.isTicking(), to == PomodoroState::running);
        // storedText joins the stored records as kind:seconds, separated by commas.
        QCOMPARE(f.store.storedText(), stored);
    }

    void fullSessionCompletesOnTheLastTick()
    {
        Fixture f;
        f.timer.startPomodoro();
        QCOMPARE(f.timer.isTicking(), true);
        // 1499 of 1500 ticks leave 1 second: the timer is still running, and nothing has been
        // played or recorded.
        f.run(QStringLiteral("tick:1499"));
        QCOMPARE(f.timer.pomodoroRemaining(), 1);
        QCOMPARE(f.timer.pomodoroRunning(), true);
        QCOMPARE(f.sound.plays(), 0);
        QVERIFY(f.store.calls.isEmpty());

        f.timer.tick();
        QCOMPARE(f.timer.state(), PomodoroState::finished);
        QCOMPARE(pomodoroClockText(f.timer.pomodoroRemaining()), QStringLiteral("00:00"));
        // Counted seconds return to 0 once the completed session has been handed to the store.
        QCOMPARE(f.timer.pomodoroCountedSeconds(), 0);
        QCOMPARE(f.store.storedText(), QStringLiteral("completed:1500"));
        QCOMPARE(f.sound.plays(), 1);
        // The sound and the store are checked directly, but the notification goes through the
        // asynchronous service, so its count needs QTRY.
        QTRY_COMPARE(f.showCalls(), 1);
        QVERIFY(!f.timer.isTicking());

        // A stale callback after completion changes nothing.
        f.timer.tick();
        QCOMPARE(f.sound.plays(), 1);
        QCOMPARE(f.store.calls.size(), 1);
    }

    void pauseAndResumeAccumulateIntoOneSession()
    {
        Fixture f;
        f.run(QStringLiteral("start tick:10 pause start tick:20 pause start tick:5"));
        // 10 + 20 + 5 = 35 ticks, so remaining is 1465. The pauses in between record nothing.
        QCOMPARE(f.timer.pomodoroRemaining(), 1500 - 35);
        QCOMPARE(f.timer.pomodoroCountedSeconds(), 35);
        QVERIFY(f.store.calls.isEmpty());
        f.run(QStringLiteral("pause stop"));
        QCOMPARE(f.store.storedText(), QStringLiteral("incomplete:35"));
    }

    void stopAfterNinetyTicks()
    {
        Fixture f;
        // Only completion plays the sound or shows a notification, so a stop after 90 of 2700
        // seconds does neither.
        f.run(QStringLiteral("reset:2700 start tick:90 stop"));
        QCOMPARE(f.store.storedText(), QStringLiteral("incomplete:90"));
        QCOMPARE(f.timer.pomodoroRemaining(), 2700);
        QCOMPARE(f.timer.pomodoroCountedSeconds(), 0);
        QCOMPARE(f.sound.plays(), 0);
        QCOMPARE(f.showCalls(), 0);
    }

    void stopWithoutCountedSecondsRecordsNothing_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("before the first tick") << "start stop";
        QTest::newRow("twice") << "start tick:7 stop stop";
        QTest::newRow("when ready") << "stop";
    }

    void stopWithoutCountedSecondsRecordsNothing()
    {
        QFETCH(QString, script);
        Fixture f;
        f.run(script);
        // Only the "twice" row ticks. Its first stop records 7 seconds; its second has nothing
        // counted and adds no record.
        const QString expected =
            script.contains(QLatin1String("tick:7")) ? QStringLiteral("incomplete:7") : QString();
        QCOMPARE(f.store.storedText(), expected);
        QCOMPARE(f.timer.state(), PomodoroState::ready);
    }

    void resetWhileRunningDiscardsCountedSeconds()
    {
        Fixture f;
        // Resetting with 300 while running changes the length and discards the 30 counted seconds
        // without recording them.
        f.run(QStringLiteral("start tick:30 reset:300"));
        QCOMPARE(f.timer.pomodoroDuration(), 300);
        QCOMPARE(f.timer.pomodoroRemaining(), 300);
        QCOMPARE(f.timer.pomodoroRunning(), false);
        QCOMPARE(f.timer.pomodoroCountedSeconds(), 0);
        QVERIFY(!f.timer.isTicking());
        QVERIFY(f.store.calls.isEmpty());

        // The new session counts from zero, so it records 10 seconds, not 40.
        f.run(QStringLiteral("start tick:10 stop"));
        QCOMPARE(f.store.storedText(), QStringLiteral("incomplete:10"));
        QCOMPARE(f.timer.pomodoroRemaining(), 300);
    }

    void resetIgnoresLengthsThatAreNotPositive_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("negative") << qint64(-60);
    }

    void resetIgnoresLengthsThatAreNotPositive()
    {
        QFETCH(qint64, length);
        Fixture f;
        f.run(QStringLiteral("reset:900 start tick:4"));
        // The length 0 or -60 is rejected, so the duration stays 900. The reset still happens: the
        // 4 counted seconds are dropped and the state returns to ready.
        f.timer.resetPomodoro(length);
        QCOMPARE(f.timer.pomodoroDuration(), 900);
        QCOMPARE(f.timer.pomodoroRemaining(), 900);
        QCOMPARE(f.timer.state(), PomodoroState::ready);
    }

    void startFromFinishedCompletesOnTheFirstTick()
    {
        Fixture f;
        f.run(QStringLiteral("reset:2 start tick:2"));
        QCOMPARE(f.store.storedText(), QStringLiteral("completed:2"));
        QTRY_COMPARE(f.showCalls(), 1);

        // Starting from finished keeps remaining at 0, so the next tick completes immediately. It
        // plays the sound and shows a notification a second time and passes a 0-second completed
        // record to the store.
        f.run(QStringLiteral("start"));
        QCOMPARE(f.timer.pomodoroRemaining(), 0);
        f.timer.tick();
        QCOMPARE(f.timer.state(), PomodoroState::finished);
        QCOMPARE(f.sound.plays(), 2);
        QTRY_COMPARE(f.showCalls(), 2);
        QCOMPARE(f.store.storedText(), QStringLiteral("completed:2"));
        // calls logs every hook call, including the 0-second one that storedText leaves out.
        QCOMPARE(f.store.calls.size(), 2);
        QCOMPARE(f.store.calls.last().seconds, 0);
    }

    void observableValuesNotifyOnlyOnChange()
    {
        Fixture f;
        QSignalSpy remaining(&f.timer, &PomodoroTimer::pomodoroRemainingChanged);
        QSignalSpy running(&f.timer, &PomodoroTimer::pomodoroRunningChanged);
        QSignalSpy duration(&f.timer, &PomodoroTimer::pomodoroDurationChanged);

        // The repeated start and pause are no-ops, so running changes twice, true then false.
        // remaining emits once per tick: 1499, 1498, 1497.
        f.run(QStringLiteral("start start tick:3 pause pause"));
        QCOMPARE(running.count(), 2);
        QCOMPARE(running.at(0).at(0).toBool(), true);
        QCOMPARE(running.at(1).at(0).toBool(), false);
        QCOMPARE(remaining.count(), 3);
        QCOMPARE(remaining.last().at(0).toLongLong(), 1497);

        // A plain reset restores 1500 from 1497, giving one remaining signal. reset:1500 then
        // matches both the length and remaining, so it emits nothing.
        f.run(QStringLiteral("reset reset:1500"));
        QCOMPARE(duration.count(), 0);
        QCOMPARE(remaining.count(), 4);
        QCOMPARE(running.count(), 2);

        // 300 differs from 1500, so the duration signal fires once and remaining reports 300.
        f.run(QStringLiteral("reset:300"));
        QCOMPARE(duration.count(), 1);
        QCOMPARE(remaining.last().at(0).toLongLong(), 300);
    }

    void recordTakesTheSecondsBeforeItsFirstWait()
    {
        Fixture f;
        // held makes the store's writes wait for release. calls shows the requested seconds at
        // once, while stored stays empty.
        f.store.held = true;
        f.run(QStringLiteral("start tick:5 stop"));
        QCOMPARE(f.store.calls.size(), 1);
        QCOMPARE(f.store.calls.at(0).seconds, 5);
        // Counted seconds are cleared at the stop itself, even though the write is still pending.
        QCOMPARE(f.timer.pomodoroCountedSeconds(), 0);

        // A second countdown while the first record is still pending begins at 0.
        f.run(QStringLiteral("start tick:3"));
        QCOMPARE(f.timer.pomodoroCountedSeconds(), 3);
        f.run(QStringLiteral("stop"));
        QCOMPARE(f.store.calls.size(), 2);
        QCOMPARE(f.store.calls.at(1).seconds, 3);
        QVERIFY(f.store.stored.isEmpty());

        // On release, both pending writes complete in the order they were made: 5 seconds, then 3.
        f.store.release();
        QTRY_COMPARE(f.store.storedText(), QStringLiteral("incomplete:5,incomplete:3"));
    }

    void failedRecordDropsTheSecondsAndKeepsTheTimerUsable()
    {
        Fixture f;
        // With failing set, the fake store's write throws std::runtime_error.
        f.store.failing = true;
        f.run(QStringLiteral("start tick:8"));
        bool failed = false;
        try {
            // A direct call to recordFocusSession passes the failure on to the caller, yet the 8
            // counted seconds are cleared anyway.
            await(f.timer.recordFocusSession(false));
        } catch (const std::runtime_error &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(f.timer.pomodoroCountedSeconds(), 0);

        // The detached record of a stop swallows the failure; the countdown goes on.
        f.run(QStringLiteral("tick:2 stop"));
        // The second call carries only 2 seconds, because the failed 8 were not kept.
        QCOMPARE(f.store.calls.size(), 2);
        QCOMPARE(f.store.calls.at(1).seconds, 2);
        f.store.failing = false;
        f.run(QStringLiteral("start tick:4 stop"));
        // The two failed writes left nothing in the store, so only the later 4-second session
        // appears.
        QCOMPARE(f.store.storedText(), QStringLiteral("incomplete:4"));
    }

    void notificationFailureDoesNotDisturbCompletion()
    {
        Fixture f;
        // The fake host rejects "show" but still logs it, so showCalls reaches 1.
        f.host.failing << QStringLiteral("show");
        f.run(QStringLiteral("reset:3 start tick:3"));
        QTRY_COMPARE(f.showCalls(), 1);
        QCOMPARE(f.store.storedText(), QStringLiteral("completed:3"));
        QCOMPARE(f.sound.plays(), 1);
        // The timer is still usable afterwards: the reset restores 3 seconds and one tick leaves
        // 2.
        f.run(QStringLiteral("reset start tick"));
        QCOMPARE(f.timer.pomodoroRemaining(), 2);
    }

    void switchedOffNotificationsStillSoundAndRecord()
    {
        Fixture f;
        // Turning this preference off stops the completion from showing a notification.
        f.host.preferences.setBool(QStringLiteral("notifications_enabled"), false);
        f.run(QStringLiteral("reset:1 start tick"));
        QCOMPARE(f.sound.plays(), 1);
        QCOMPARE(f.store.storedText(), QStringLiteral("completed:1"));
        // Channel answers arrive in order: once this one is back, a "show" would be logged.
        await(statusOnly(&f.host.service));
        // The log holds exactly one status request and no "show".
        QCOMPARE(f.host.calls, QStringList{QStringLiteral("status")});
    }

    void theRealTimerDrivesTheTicks()
    {
        Fixture f;
        f.timer.startPomodoro();
        // Ticks come from the real timer here; QTRY waits up to 5000 ms for the first one-second
        // tick.
        QTRY_COMPARE_WITH_TIMEOUT(f.timer.pomodoroRemaining(), 1499, 5000);
        f.timer.pausePomodoro();
        QCOMPARE(f.timer.pomodoroCountedSeconds(), 1);
    }

    void clockText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << qint64(1500) << "25:00";
        // 249 seconds is 4 minutes 9 seconds, and each field is padded to two digits.
        QTest::newRow("padded") << qint64(249) << "04:09";
        QTest::newRow("zero") << qint64(0) << "00:00";
        // 6000 seconds gives 100 minutes; minutes are not folded into hours or cut to two digits.
        QTest::newRow("long") << qint64(6000) << "100:00";
    }

    void clockText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(pomodoroClockText(seconds), text);
    }

    void ringProgress_data()
    {
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<double>("fraction");
        QTest::newRow("start") << qint64(1500) << qint64(1500) << 0.0;
        // Progress is elapsed time over length: (1500 − 1200) / 1500 = 0.2.
        QTest::newRow("five minutes in") << qint64(1200) << qint64(1500) << 0.2;
        QTest::newRow("finished") << qint64(0) << qint64(1500) << 1.0;
        // A zero length yields 0 instead of dividing by zero.
        QTest::newRow("no length") << qint64(0) << qint64(0) << 0.0;
    }

    void ringProgress()
    {
        QFETCH(qint64, remaining);
        QFETCH(qint64, length);
        QFETCH(double, fraction);
        // QCOMPARE on doubles uses a fuzzy comparison, so 0.2 matches the computed quotient.
        QCOMPARE(pomodoroProgress(remaining, length), fraction);
    }
};

QTEST_GUILESS_MAIN(TestPomodoroTimer)
#include "tst_pomodoro_timer.moc"
