/*
 * Tests how the workspace handles days. A start or a synchronisation records today in the store
 * and copies the open tasks and blockers of the last recorded day forward under "<id>_roll_<date>"
 * ids. Midnight, waking from sleep, returning to the window and the coarse calendar check each
 * move the view to the new day, and the day-change timer is aimed at one second past the next
 * local midnight. Most tests build a Workspace whose clock starts on 2025-03-05 unless given
 * another time, seed rows and recorded days, drive a WorkspaceState through start, synchronizeDay,
 * dayChanged or application signals, and then check the store and the visible lists. The remaining
 * tests cover the morning summary, overlapping synchronisations, the order of loading, failures
 * and selection changes.
 */
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "database/date_key.h"
#include "workspace/day_change.h"
#include "workspace_fixture.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {
// Makes the store refuse (or accept again) a new recorded day, as a full disk would.
void refuseNewDays(const Workspace &w, bool refuse)
{
    // Opens its own connection straight to the workspace's file, beside the one the workspace
    // holds, so the trigger applies to every later insert whichever connection makes it.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(w.dir.filePath(QStringLiteral("tasks.sqlite"))).constData(), &db),
             SQLITE_OK);
    // Waits up to 5 seconds for a lock held by the workspace's connection instead of failing at
    // once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    // The trigger aborts every insert into standup_days with a disk-full message, so a
    // synchronisation fails just where it would record a new day; dropping it lets such inserts
    // through again.
    const char *sql = refuse ? "CREATE TRIGGER refuse_days BEFORE INSERT ON standup_days "
                               "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
                             : "DROP TRIGGER refuse_days;";
    // The handle is closed before the result is checked, so it is released even when the statement
    // failed.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}
} // namespace

class TestWorkspaceDaySync : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty store gets the demo history: eight work_demo_ rows in one project, today recorded
    // as the only day, and none of those rows on the selected day 2025-03-05.
    void firstStartOnEmptyStore()
    {
        Workspace w;
        WorkspaceState &s = w.startAndLoad();
        QCOMPARE(s.loadError(), QString());
        QVERIFY(!s.isLoading());
        QCOMPARE(s.selectedDate().date(), QDate(2025, 3, 5));
        QVERIFY(s.isToday());
        QCOMPARE(s.selectedProjectId(), QStringLiteral("work"));
        QVERIFY(!s.focusTaskId());
        QCOMPARE(s.tasks().size(), 8);
        for (const TasksTableData &t : s.tasks())
            QVERIFY(t.id.startsWith(QStringLiteral("work_demo_")));
        QCOMPARE(await(s.database().getRecordedStandupDays()), QStringList{QStringLiteral("2025-03-05")});
        QCOMPARE(s.projects().size(), 1);
        QVERIFY(s.tasksForDate().isEmpty());
    }

    // The demo history comes into a new file once; what the person deletes from it stays
    // deleted at every later start.
    void deletedDemoRowsStayDeleted()
    {
        Workspace w;
        WorkspaceState &first = w.startAndLoad();
        QCOMPARE(first.tasks().size(), 8);
        await(first.database().deleteTask(QStringLiteral("work_demo_2025-06-18_2")));
        w.state.reset();
        // A later day, so the second start is a new day's start; 8 rows minus the deleted one
        // leaves 7, which shows the history is not seeded a second time.
        w.clock->set(at(QStringLiteral("2025-03-06T09:30:00")));
        WorkspaceState &second = w.startAndLoad();
        QCOMPARE(second.tasks().size(), 7);
        for (const TasksTableData &t : second.tasks())
            QVERIFY(t.id != QLatin1String("work_demo_2025-06-18_2"));
    }

    // The last recorded day is 2025-03-03, the newer of the two. Only its open task and its
    // blocker are carried, as open_roll_ and blocker_roll_; the completed row and the row from
    // 2025-03-01 are not. The three originals stay on 2025-03-03.
    void startCarriesOpenItemsOfLastRecordedDay()
    {
        Workspace w;
        w.seed({row(QStringLiteral("open"), QStringLiteral("2025-03-03"), 0),
                row(QStringLiteral("blocker"), QStringLiteral("2025-03-03"), 1, QStringLiteral("p2"), true),
                row(QStringLiteral("done"), QStringLiteral("2025-03-03"), 2, QStringLiteral("work"), false,
                    true),
                row(QStringLiteral("older"), QStringLiteral("2025-03-01"), 0)},
               {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-03")});
        WorkspaceState &s = w.startAndLoad();
        QStringList carried = idsOf(w.storedOn(QStringLiteral("2025-03-05")));
        carried.sort();
        QCOMPARE(carried, (QStringList{QStringLiteral("blocker_roll_2025-03-05"),
                                       QStringLiteral("open_roll_2025-03-05")}));
        QCOMPARE(w.storedOn(QStringLiteral("2025-03-03")).size(), 3);
        QCOMPARE(idsOf(s.tasksForDate()), QStringList{QStringLiteral("open_roll_2025-03-05")});
        QVERIFY(s.blockersForDate().isEmpty()); // the carried blocker belongs to p2
        QVERIFY(await(s.database().getRecordedStandupDays()).contains(QStringLiteral("2025-03-05")));
    }

    // When today is already among the recorded days, a start copies nothing, even the open row
    // from the day before.
    void todayAlreadyRecordedCarriesNothing()
    {
        Workspace w;
        w.seed({row(QStringLiteral("late"), QStringLiteral("2025-03-04"), 0)},
               {QStringLiteral("2025-03-04"), QStringLiteral("2025-03-05")});
        w.startAndLoad();
        QVERIFY(w.storedOn(QStringLiteral("2025-03-05")).isEmpty());
    }

    // At 23:59:59 the timer is 1 s to midnight plus 1 s, which gives 2000 ms. After the day change
    // the browsed 2025-03-01 gives way to the new day, and the timer is re-aimed from 00:00:01 to
    // the next 00:00:01, a full 24 hours.
    void midnightWhileBrowsingEarlierDay()
    {
        Workspace w(QStringLiteral("2025-03-05T23:59:59"));
        w.seed({row(QStringLiteral("open"), QStringLiteral("2025-03-05"), 0)});
        WorkspaceState &s = w.startAndLoad();
        QVERIFY(s.dayChangeTimer());
        QCOMPARE(s.dayChangeTimer()->interval(), 2000);
        s.selectDate(QDate(2025, 3, 1).startOfDay());

        w.clock->set(at(QStringLiteral("2025-03-06T00:00:01")));
        await(s.dayChanged());
        QCOMPARE(s.selectedDate().date(), QDate(2025, 3, 6));
        QCOMPARE(s.lastSeenDay().date(), QDate(2025, 3, 6));
        QCOMPARE(idsOf(s.tasksForDate()), QStringList{QStringLiteral("open_roll_2025-03-06")});
        QVERIFY(s.dayChangeTimer());
        QCOMPARE(s.dayChangeTimer()->interval(), 24 * 3600 * 1000);
    }

    // Browsing a past day survives a return on the same day; a return after midnight jumps the
    // view to today.
    void resume_data()
    {
        QTest::addColumn<QString>("resumeAt");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("same day keeps the browsed day")
            << QStringLiteral("2025-03-05T18:00:00") << QDate(2025, 3, 2);
        QTest::newRow("after midnight jumps to today")
            << QStringLiteral("2025-03-06T07:00:00") << QDate(2025, 3, 6);
    }
    // The first Active stands for the launch activation, which does not synchronise, so the
    // Inactive and Active that follow count as the return to the window.
    void resume()
    {
        QFETCH(QString, resumeAt);
        QFETCH(QDate, shown);
        Workspace w;
        WorkspaceState &s = w.startAndLoad();
        s.selectDate(QDate(2025, 3, 2).startOfDay());
        w.clock->set(at(resumeAt));
        // Judged after the resume's reload: before it, the browsed day is still shown
        // whatever the resume is going to do.
        QSignalSpy reloaded(&s, &WorkspaceState::tasksChanged);
        // Active, away to another application, then back.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_VERIFY(!reloaded.isEmpty());
        // Recorded days come newest first, so the first entry is the day the resume recorded; on
        // the same day it is still the start's 2025-03-05.
        QCOMPARE(await(s.database().getRecordedStandupDays()).first(), dateKeyOf(at(resumeAt).date()));
        QCOMPARE(s.selectedDate().date(), shown);
    }

    // The window's first activation after launch is no return to the foreground: start has
    // just synchronised.
    void firstActivationSynchronisesNothing()
    {
        // The start and the explicit call each schedule the morning summary, which makes 2; a
        // third would mean the launch activation had synchronised as well.
        Workspace w;
        WorkspaceState &s = w.startAndLoad();
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        // Store calls and channel answers keep their order, so a synchronisation the
        // activation had started would have finished before this one.
        await(s.synchronizeDay(false));
        QCOMPARE(w.methodsCalled().count(QStringLiteral("scheduleMorning")), 2);
    }

    // Lid closed at 23:00 and opened at 07:00: the day-change timer's clock stood still
    // while the machine slept, so the wake itself moves the workspace to the new day.
    void wakeFromSleepMovesToTheNewDay()
    {
        // At 23:00 the timer is one hour to midnight plus 1 s, or 3601 s. The sleep leaves it
        // unfired, so only the resume notice can move the day.
        Workspace w(QStringLiteral("2025-03-05T23:00:00"));
        w.seed({row(QStringLiteral("open"), QStringLiteral("2025-03-05"), 0)},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        QCOMPARE(s.dayChangeTimer()->interval(), (3600 + 1) * 1000);

        w.clock->set(at(QStringLiteral("2025-03-06T07:00:00")));
        // The notice alone has to run the synchronisation: the carried row, the selected date and
        // the date key must all reach 2025-03-06.
        Q_EMIT w.resume->systemResumed();
        QTRY_COMPARE(idsOf(s.tasksForDate()), QStringList{QStringLiteral("open_roll_2025-03-06")});
        QCOMPARE(s.selectedDate().date(), QDate(2025, 3, 6));
        QCOMPARE(s.dateKey(), QStringLiteral("2025-03-06")); // new items get today's date
        // Aimed again from the wall clock: the next midnight is 17 hours away.
        QTRY_COMPARE(s.dayChangeTimer()->interval(), (17 * 3600 + 1) * 1000);
    }

    // Without any notice of the wake, the coarse look at the calendar day catches it.
    void calendarCheckCatchesAMissedMidnight()
    {
        // A timer ticking at most once a minute compares the calendar day, and so catches a
        // midnight that no timer and no wake notice reported.
        Workspace w(QStringLiteral("2025-03-05T23:00:00"));
        w.seed({row(QStringLiteral("open"), QStringLiteral("2025-03-05"), 0)},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        const QTimer *check = s.calendarCheckTimer();
        QVERIFY(check && check->isActive());
        QVERIFY(check->interval() <= 60 * 1000);

        // Still the same day: nothing to do (a synchronisation would finish before ours).
        s.checkCalendarDay();
        await(s.synchronizeDay(false));
        // Still 2: a check on the same calendar day starts no synchronisation, so no extra morning
        // summary is scheduled.
        QCOMPARE(w.methodsCalled().count(QStringLiteral("scheduleMorning")), 2);

        w.clock->set(at(QStringLiteral("2025-03-06T07:00:00")));
        s.checkCalendarDay();
        QTRY_COMPARE(idsOf(s.tasksForDate()), QStringList{QStringLiteral("open_roll_2025-03-06")});
        QCOMPARE(s.selectedDate().date(), QDate(2025, 3, 6));
        QTRY_COMPARE(s.dayChangeTimer()->interval(), (17 * 3600 + 1) * 1000);

        // teardown also stops the calendar check timer, so it cannot start a synchronisation
        // afterwards.
        s.teardown();
        QVERIFY(!check->isActive());
    }

    // Each row gives the expected wait until one second past the next local midnight. The Berlin
    // zone makes 2025-03-30 a 23-hour day and 2025-10-26 a 25-hour day, so the delay follows
    // wall-clock midnight and is not a fixed 24 hours. For example, 23:59:59.500 waits 0.5 s plus
    // 1 s, or 1500 ms. Exactly midnight already belongs to the current day and aims at the next
    // one.
    void dayChangeDelay_data()
    {
        // The test runs with TZ=Europe/Berlin.
        QTest::addColumn<QString>("now");
        QTest::addColumn<qint64>("delayMs");
        QTest::newRow("half a second before midnight")
            << QStringLiteral("2025-03-05T23:59:59.500") << qint64(1500);
        QTest::newRow("noon") << QStringLiteral("2025-03-05T12:00:00") << qint64(12 * 3600 + 1) * 1000;
        QTest::newRow("last day of January")
            << QStringLiteral("2025-01-31T22:00:00") << qint64(2 * 3600 + 1) * 1000;
        QTest::newRow("new year's eve") << QStringLiteral("2024-12-31T23:00:00") << qint64(3600 + 1) * 1000;
        QTest::newRow("leap day follows") << QStringLiteral("2024-02-28T23:00:00") << qint64(3600 + 1) * 1000;
        QTest::newRow("23-hour day") << QStringLiteral("2025-03-30T00:00:00") << qint64(23 * 3600 + 1) * 1000;
        QTest::newRow("25-hour day") << QStringLiteral("2025-10-26T00:00:00") << qint64(25 * 3600 + 1) * 1000;
        QTest::newRow("exactly midnight")
            << QStringLiteral("2025-03-05T00:00:00") << qint64(24 * 3600 + 1) * 1000;
    }
    // Calls the free function dayChangeDelayMs directly, without a workspace, on each row's parsed
    // time.
    void dayChangeDelay()
    {
        QFETCH(QString, now);
        QFETCH(qint64, delayMs);
        QCOMPARE(dayChangeDelayMs(at(now)), delayMs);
    }

    // Checks where the delay lands rather than how long it is: 13:14:15 on 31 January plus the
    // delay must fall on 1 February at 00:00:01, across the month boundary.
    void dayChangeDelayPointsAtNextDay()
    {
        const QDateTime now = at(QStringLiteral("2025-01-31T13:14:15"));
        const QDateTime fires = now.addMSecs(dayChangeDelayMs(now));
        QCOMPARE(fires, at(QStringLiteral("2025-02-01T00:00:01")));
    }

    // The summary is scheduled only when the switch is on and the permission status is
    // "authorized"; an empty QVariant stands for a status that was never determined.
    void morningSummary_data()
    {
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<bool>("scheduled");
        QTest::newRow("on and authorized") << true << QVariant(QStringLiteral("authorized")) << true;
        QTest::newRow("switch off") << false << QVariant(QStringLiteral("authorized")) << false;
        QTest::newRow("denied") << true << QVariant(QStringLiteral("denied")) << false;
        QTest::newRow("not determined") << true << QVariant() << false;
    }
    // Rows a, b and c are today's tasks across two projects, and b is completed. Row x is a
    // blocker and y is yesterday's. The expected taskCount of 3 therefore counts a, b and c
    // regardless of project or completion, leaves out x and y, and uses today although 2025-03-04
    // is the browsed day.
    void morningSummary()
    {
        QFETCH(bool, switchOn);
        QFETCH(QVariant, status);
        QFETCH(bool, scheduled);
        Workspace w;
        w.statusAnswer = status;
        w.preferences->setBool(PreferenceKeys::notificationsEnabled, switchOn);
        // Three tasks of two projects (one completed) and a blocker today; one task yesterday.
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0),
                row(QStringLiteral("b"), QStringLiteral("2025-03-05"), 1, QStringLiteral("p2"), false, true),
                row(QStringLiteral("c"), QStringLiteral("2025-03-05"), 2, QStringLiteral("p2")),
                row(QStringLiteral("x"), QStringLiteral("2025-03-05"), 0, QStringLiteral("work"), true),
                row(QStringLiteral("y"), QStringLiteral("2025-03-04"), 0)},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        s.selectDate(QDate(2025, 3, 4).startOfDay());
        // Clearing the recorded calls first means only the reload's calls are counted.
        w.calls.clear();
        await(s.loadTasks());
        QList<toolkit::MethodCall> morning;
        for (const toolkit::MethodCall &c : w.calls) {
            if (c.method == QLatin1String("scheduleMorning"))
                morning.append(c);
        }
        QCOMPARE(morning.size(), scheduled ? 1 : 0);
        if (scheduled)
            QCOMPARE(morning.first().arguments.toMap().value(QStringLiteral("taskCount")).toLongLong(), 3);
        // No row, even one that schedules nothing, may cancel a summary.
        QVERIFY(!w.methodsCalled().contains(QStringLiteral("cancelMorning")));
    }

    // Both synchronisations start before either is awaited. Each copy must still appear once on
    // 2025-03-05, and the new day must be recorded once, in the newest-first list.
    void overlappingSynchronisationsStoreTheSameResult()
    {
        Workspace w;
        w.seed(
            {row(QStringLiteral("open"), QStringLiteral("2025-03-04"), 0),
             row(QStringLiteral("blocked"), QStringLiteral("2025-03-04"), 1, QStringLiteral("work"), true)},
            {QStringLiteral("2025-03-04")});
        WorkspaceState &s = w.create();
        auto first = s.synchronizeDay(true);
        auto second = s.synchronizeDay(false);
        await(std::move(first));
        await(std::move(second));
        QStringList ids = idsOf(w.storedOn(QStringLiteral("2025-03-05")));
        ids.sort();
        QCOMPARE(ids, (QStringList{QStringLiteral("blocked_roll_2025-03-05"),
                                   QStringLiteral("open_roll_2025-03-05")}));
        QCOMPARE(await(s.database().getRecordedStandupDays()),
                 (QStringList{QStringLiteral("2025-03-05"), QStringLiteral("2025-03-04")}));
    }

    // The start's day shows before the history is read. Until then another day or a search
    // waits with the progress indicator instead of showing what is missing as empty.
    void startShowsItsDayBeforeTheHistory_data()
    {
        QTest::addColumn<QString>("during");
        QTest::newRow("nothing") << "";
        QTest::newRow("another day chosen") << "day";
        QTest::newRow("search text typed") << "search";
        QTest::newRow("analytics asked for") << "analytics";
    }
    // The handler acts only on the first isLoadingChanged, when the start's day is already shown
    // and the history is not yet read. That is the moment to test the user's action.
    void startShowsItsDayBeforeTheHistory()
    {
        QFETCH(QString, during);
        Workspace w;
        w.seed({row(QStringLiteral("today"), QStringLiteral("2025-03-05"), 0),
                row(QStringLiteral("earlier"), QStringLiteral("2025-03-03"), 0, QStringLiteral("work"), false,
                    true)},
               {QStringLiteral("2025-03-03"), QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.create();
        QStringList seenAtFirst;
        bool historyAtFirst = true;
        QList<bool> loading;
        // Captures the loop's locals by reference; every emission is recorded in loading, but only
        // the first one triggers the action.
        connect(&s, &WorkspaceState::isLoadingChanged, &s, [&] {
            loading.append(s.isLoading());
            if (loading.size() != 1)
                return;
            seenAtFirst = idsOf(s.tasks().toList());
            historyAtFirst = s.isHistoryLoaded();
            if (during == QLatin1String("day"))
                s.selectDate(QDate(2025, 3, 3).startOfDay());
            else if (during == QLatin1String("search"))
                s.setSearchText(QStringLiteral("earlier"));
            else if (during == QLatin1String("analytics"))
                s.showAnalytics();
            // The sheet would count the start's day alone.
            QVERIFY(!w.user.analytics);
        });
        s.start();
        QTRY_VERIFY(s.isHistoryLoaded());
        QCOMPARE(seenAtFirst, QStringList{QStringLiteral("today")});
        QVERIFY(!historyAtFirst);
        // A chosen day or a search needs the history, so loading goes true and then false again.
        // Analytics waits without toggling loading, and its sheet is built only after the history,
        // when it holds both tasks.
        const bool waits = during == QLatin1String("day") || during == QLatin1String("search");
        QCOMPARE(loading, waits ? (QList<bool>{false, true, false}) : QList<bool>{false});
        QVERIFY(!s.isLoading());
        // Two tasks in total: with recorded days present, the start added neither demo rows nor a
        // carried copy of "earlier", which is completed.
        QCOMPARE(s.tasks().size(), 2); // a file with recorded days gets no demo rows
        if (during == QLatin1String("day"))
            QCOMPARE(idsOf(s.tasksForDate()), QStringList{QStringLiteral("earlier")});
        if (during == QLatin1String("search"))
            QCOMPARE(idsOf(s.searchResults()), QStringList{QStringLiteral("earlier")});
        if (during == QLatin1String("analytics")) {
            QTRY_VERIFY(w.user.analytics);
            QCOMPARE(w.user.analytics->tasks.size(), 2);
        } else {
            QVERIFY(!w.user.analytics);
        }
    }

    // A day synchronisation that failed (the store refused the new day) is tried again, at
    // the next look at the calendar or the next return to the window, and the midnight
    // timer is armed again: the workspace does not stay on yesterday.
    void failedDaySyncIsRetried_data()
    {
        QTest::addColumn<QString>("retry");
        QTest::newRow("next calendar check") << "calendar";
        QTest::newRow("next activation") << "activation";
    }
    // The test runs at 23:00, so the retry's re-arming is measurable: 17 hours plus 1 s from
    // 07:00.
    void failedDaySyncIsRetried()
    {
        QFETCH(QString, retry);
        Workspace w(QStringLiteral("2025-03-05T23:00:00"));
        w.seed({row(QStringLiteral("open"), QStringLiteral("2025-03-05"), 0)},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        // Uses up the launch activation so that the later Inactive and Active are treated as a
        // return to the window.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        // Installed only after the start's load has recorded 2025-03-05, so only the next day's
        // insert is refused.
        refuseNewDays(w, true);

        w.clock->set(at(QStringLiteral("2025-03-06T07:00:00")));
        // This synchronisation fails at recording 2025-03-06; the view and the date key must stay
        // on 2025-03-05, while the timer is still re-armed.
        s.checkCalendarDay();
        // Armed again from the wall clock although the synchronisation failed.
        QTRY_COMPARE(s.dayChangeTimer()->interval(), (17 * 3600 + 1) * 1000);
        QCOMPARE(s.selectedDate().date(), QDate(2025, 3, 5));
        QCOMPARE(s.dateKey(), QStringLiteral("2025-03-05"));

        // With the trigger dropped, either kind of retry completes the move to the new day.
        refuseNewDays(w, false);
        if (retry == QLatin1String("calendar")) {
            s.checkCalendarDay();
        } else {
            Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
            Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        }
        QTRY_COMPARE(idsOf(s.tasksForDate()), QStringList{QStringLiteral("open_roll_2025-03-06")});
        QCOMPARE(s.selectedDate().date(), QDate(2025, 3, 6));
        QCOMPARE(s.dateKey(), QStringLiteral("2025-03-06"));
    }

    // Pointing the documents folder at a plain file makes opening tasks.sqlite fail. The error has
    // to name the file, be reported once, and leave the workspace in its loading state.
    void firstLoadFailureIsShown()
    {
        Workspace w;
        // A documents "folder" that is a file: the database cannot be opened.
        const QString notAFolder = w.dir.filePath(QStringLiteral("plain-file"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        w.documents = std::make_shared<TempDocuments>(notAFolder);
        QSignalSpy errors(&w.create(), &WorkspaceState::loadErrorChanged);
        w.state->start();
        QTRY_VERIFY(!w.state->loadError().isEmpty());
        QVERIFY(w.state->isLoading());
        QVERIFY2(w.state->loadError().contains(QStringLiteral("tasks.sqlite")),
                 qPrintable(w.state->loadError()));
        QCOMPARE(errors.size(), 1);
    }

    // The reload is created before teardown and awaited only after it. Whether it throws or stops,
    // no tasks, no morning summary and no day-change timer may appear.
    void reloadAfterTeardownChangesNothing()
    {
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0)}, {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.create();
        QCoro::Task<> reload = s.loadTasks();
        s.teardown();
        // It fails (the store closed under it) or stops; either way it must change nothing.
        failed(std::move(reload));
        QVERIFY(s.tasks().isEmpty());
        QVERIFY(s.isLoading());
        QVERIFY(!w.methodsCalled().contains(QStringLiteral("scheduleMorning")));
        QVERIFY(!s.dayChangeTimer());
    }

    // A project without rows still lists today. The p2 dates come newest first and include
    // 2025-03-02, which has only a blocker, and list 2025-02-27 once for its two rows. They also
    // include today, where p2 has no row, and leave out 2025-03-03, whose row belongs to work.
    void availableDates_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QList<QDate>>("dates");
        QTest::newRow("project without rows") << QStringLiteral("empty") << QList<QDate>{QDate(2025, 3, 5)};
        QTest::newRow("days with tasks or only blockers, newest first")
            << QStringLiteral("p2") << QList<QDate>{QDate(2025, 3, 5), QDate(2025, 3, 2), QDate(2025, 2, 27)};
    }
    void availableDates()
    {
        QFETCH(QString, project);
        QFETCH(QList<QDate>, dates);
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-02-27"), 0, QStringLiteral("p2")),
                row(QStringLiteral("b"), QStringLiteral("2025-03-02"), 0, QStringLiteral("p2"), true),
                row(QStringLiteral("c"), QStringLiteral("2025-03-03"), 0, QStringLiteral("work")),
                row(QStringLiteral("d"), QStringLiteral("2025-02-27"), 1, QStringLiteral("p2"))},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        s.selectProject(project);
        QCOMPARE(s.availableDates(), dates);
    }

    // Picking a day in the sidebar keeps the focused row; goToDate clears it and moves the date
    // key. Switching project clears the focus and returns the view to today.
    void selectionTransitions()
    {
        Workspace w;
        WorkspaceState &s = w.startAndLoad();
        s.selectRow(QStringLiteral("row"));
        s.selectDate(QDate(2025, 3, 1).startOfDay());
        QCOMPARE(s.focusTaskId(), std::optional<QString>(QStringLiteral("row"))); // sidebar day keeps the row
        s.goToDate(QDate(2025, 2, 12).startOfDay());
        QVERIFY(!s.focusTaskId());
        QCOMPARE(s.dateKey(), QStringLiteral("2025-02-12"));
        QVERIFY(!s.isToday());
        s.selectRow(QStringLiteral("row"));
        s.selectProject(QStringLiteral("p2"));
        QCOMPARE(s.selectedProjectId(), QStringLiteral("p2"));
        QVERIFY(!s.focusTaskId());
        QVERIFY(s.isToday());
    }

    // Changing the day touches only the day lists; two demo rows fall on 2025-02-12, and the task
    // list, the available dates and the project stay as they are.
    void selectingAnotherDayRedrawsOnlyTheDayView()
    {
        Workspace w;
        WorkspaceState &s = w.startAndLoad();
        QSignalSpy tasks(&s, &WorkspaceState::tasksChanged);
        QSignalSpy day(&s, &WorkspaceState::dayListsChanged);
        QSignalSpy dates(&s, &WorkspaceState::availableDatesChanged);
        QSignalSpy project(&s, &WorkspaceState::selectedProjectIdChanged);
        s.selectDate(QDate(2025, 2, 12).startOfDay());
        QCOMPARE(day.size(), 1);
        QCOMPARE(s.tasksForDate().size(), 2);
        QCOMPARE(tasks.size(), 0);
        QCOMPARE(dates.size(), 0);
        QCOMPARE(project.size(), 0);
    }
};

// QTEST_MAIN builds the application object that qGuiApp and the timers in these tests rely on.
QTEST_MAIN(TestWorkspaceDaySync)
#include "tst_workspace_day_sync.moc"
