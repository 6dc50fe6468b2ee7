/*
 * Tests the analytics computations over a fixed range from 1 January to 31 March 2025. It checks
 * which tasks computeFigures counts into the completed total and the day grid, how a count becomes
 * a cell opacity and tooltip, and how seconds become duration labels. It also checks how focus
 * sessions yield the three focus metrics and how date keys are read and written back. Each
 * data-driven test pairs a _data slot that builds rows with a slot that fetches one row and checks
 * it.
 */
#include <QTest>

#include "analytics/activity_grid.h"
#include "analytics/analytics_dates.h"
#include "analytics/analytics_figures.h"
#include "analytics/analytics_labels.h"
#include "analytics_fixture.h"
#include "database/date_key.h"

using namespace quorvel;
using namespace quorvel::analytics;
using namespace quorvel::test;

Q_DECLARE_METATYPE(QList<quorvel::FocusSession>)

namespace {

// Both ends are inclusive, as the first-day and last-day rows of completedTaskRule expect.
const QDate rangeFrom(2025, 1, 1);
const QDate rangeTo(2025, 3, 31);

} // namespace

class TestAnalyticsFigures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void completedTaskRule_data()
    {
        QTest::addColumn<TasksTableData>("task");
        QTest::addColumn<bool>("counted");

        // Each row starts from this task, which counts, and changes one field. A row that expects
        // false therefore fails on that field alone.
        const TasksTableData base = completedTask(QStringLiteral("t"), QStringLiteral("2025-02-10"));
        auto with = [&base](auto change) {
            TasksTableData t = base;
            change(t);
            return t;
        };
        QTest::newRow("completed task of the project") << base << true;
        QTest::newRow("on the first day")
            << with([](TasksTableData &t) { t.dateAssigned = QStringLiteral("2025-01-01"); }) << true;
        QTest::newRow("on the last day")
            << with([](TasksTableData &t) { t.dateAssigned = QStringLiteral("2025-03-31"); }) << true;
        QTest::newRow("completed blocker") << with([](TasksTableData &t) { t.isBlocker = true; }) << false;
        QTest::newRow("open task") << with([](TasksTableData &t) { t.isCompleted = false; }) << false;
        QTest::newRow("other project")
            << with([](TasksTableData &t) { t.projectId = QStringLiteral("p_garden"); }) << false;
        QTest::newRow("no project") << with([](TasksTableData &t) { t.projectId.clear(); }) << false;
        QTest::newRow("day before the range")
            << with([](TasksTableData &t) { t.dateAssigned = QStringLiteral("2024-12-31"); }) << false;
        QTest::newRow("day after the range")
            << with([](TasksTableData &t) { t.dateAssigned = QStringLiteral("2025-04-01"); }) << false;
        // From here on the rows check that dateAssigned is a real, zero-padded yyyy-MM-dd date.
        // Impossible days, unpadded fields, words, empty text and trailing times are not counted.
        QTest::newRow("day that does not exist")
            << with([](TasksTableData &t) { t.dateAssigned = QStringLiteral("2025-02-30"); }) << false;
        QTest::newRow("unpadded day")
            << with([](TasksTableData &t) { t.dateAssigned = QStringLiteral("2025-2-10"); }) << false;
        QTest::newRow("not a date") << with([](TasksTableData &t) {
            t.dateAssigned = QStringLiteral("yesterday");
        }) << false;
        QTest::newRow("empty date") << with([](TasksTableData &t) { t.dateAssigned.clear(); }) << false;
        QTest::newRow("date with a time")
            << with([](TasksTableData &t) { t.dateAssigned = QStringLiteral("2025-02-10T09:00"); }) << false;
    }

    void completedTaskRule()
    {
        QFETCH(TasksTableData, task);
        QFETCH(bool, counted);

        // Only one task is given, so the project "work" and the range alone decide whether it
        // counts.
        const AnalyticsFigures figures =
            computeFigures({task}, {}, QStringLiteral("work"), rangeFrom, rangeTo);
        QCOMPARE(figures.completedCount, counted ? 1 : 0);
        int inGrid = 0;
        // Summing every day count checks that a counted task lands in exactly one cell, and that
        // an uncounted one lands in none.
        for (int n : figures.dayCounts)
            inGrid += n;
        QCOMPARE(inGrid, counted ? 1 : 0);
        // readDateKey is dereferenced only for counted rows, whose dates are readable.
        if (counted)
            QCOMPARE(figures.countFor(*readDateKey(task.dateAssigned)), 1);
    }

    void countsPerDay()
    {
        QList<TasksTableData> tasks;
        for (int i = 0; i < 7; ++i)
            tasks << completedTask(QStringLiteral("a%1").arg(i), QStringLiteral("2025-03-04"));
        // Seven tasks on 4 March and one on 5 March. The blocker added on 5 March must not raise
        // that day to 2, so the total is 8.
        tasks << completedTask(QStringLiteral("b"), QStringLiteral("2025-03-05"));
        TasksTableData blocker = completedTask(QStringLiteral("c"), QStringLiteral("2025-03-05"));
        blocker.isBlocker = true;
        tasks << blocker;

        const AnalyticsFigures figures =
            computeFigures(TaskList(tasks), {}, QStringLiteral("work"), rangeFrom, rangeTo);
        QCOMPARE(figures.completedCount, 8);
        QCOMPARE(figures.countFor(QDate(2025, 3, 4)), 7);
        QCOMPARE(figures.countFor(QDate(2025, 3, 5)), 1);
        QCOMPARE(figures.countFor(QDate(2025, 3, 6)), 0);
        // 4 April lies outside the range, so its count is 0.
        QCOMPARE(figures.countFor(QDate(2025, 4, 4)), 0);
        // Seven tasks shade like four. Opacity stops at 0.90, as the shades rows show.
        QCOMPARE(cellOpacity(figures.countFor(QDate(2025, 3, 4))), 0.90);
        QCOMPARE(cellTooltip(QDate(2025, 3, 4), figures.countFor(QDate(2025, 3, 4))),
                 QStringLiteral("4 Mar 2025 \u00B7 7 completed"));
    }

    void shades_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("opacity");
        // Zero gets a faint 0.055 so empty days still show. Each task from 1 to 4 adds 0.18 on top
        // of 0.36, and 4 or more reads 0.90.
        QTest::newRow("none") << 0 << 0.055;
        QTest::newRow("1") << 1 << 0.36;
        QTest::newRow("2") << 2 << 0.54;
        QTest::newRow("3") << 3 << 0.72;
        QTest::newRow("4") << 4 << 0.90;
        QTest::newRow("7 as 4") << 7 << 0.90;
    }

    void shades()
    {
        QFETCH(int, count);
        QFETCH(double, opacity);
        QCOMPARE(cellOpacity(count), opacity);
    }

    void tooltips_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("two") << QDate(2025, 3, 4) << 2 << QStringLiteral("4 Mar 2025 \u00B7 2 completed");
        QTest::newRow("none") << QDate(2025, 12, 25) << 0 << QStringLiteral("25 Dec 2025 \u00B7 0 completed");
        // An invalid date stands for a grid cell with no day: its tooltip is empty.
        QTest::newRow("empty cell") << QDate() << 0 << QString();
    }

    void tooltips()
    {
        QFETCH(QDate, day);
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(cellTooltip(day, count), text);
    }

    void durationLabels_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("label");
        QTest::newRow("nothing") << qint64(0) << "0m";
        // Seconds below a minute are dropped, not rounded, so 59 s reads 0m.
        QTest::newRow("under a minute") << qint64(59) << "0m";
        QTest::newRow("one minute") << qint64(60) << "1m";
        QTest::newRow("a pomodoro") << qint64(1500) << "25m";
        // 3659 s is 1 h 0 m 59 s. Zero minutes and leftover seconds are not shown, so it reads 1h.
        QTest::newRow("an hour and seconds") << qint64(3659) << "1h";
        QTest::newRow("two hours") << qint64(7200) << "2h";
        QTest::newRow("hours and minutes") << qint64(3900) << "1h 5m";
        // Hours do not roll over into days, so 86520 s reads 24h 2m.
        QTest::newRow("a day") << qint64(86400 + 120) << "24h 2m";
    }

    void durationLabels()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, label);
        QCOMPARE(durationLabel(seconds), label);
    }

    void focusMetrics_data()
    {
        QTest::addColumn<QList<FocusSession>>("sessions");
        QTest::addColumn<QStringList>("expected"); // figure, caption, three times

        // The total is 1500 + 1500 + 600 = 3600 s, which reads 1h. The unfinished 600 s session
        // still counts. The average is 3600 / 3 = 1200 s, which reads 20m.
        QTest::newRow("three sessions")
            << QList<FocusSession>{session(QStringLiteral("2025-01-02"), 1500),
                                   session(QStringLiteral("2025-02-02"), 1500),
                                   session(QStringLiteral("2025-03-31"), 600, false)}
            << QStringList{"1h", "total focus", "3", "sessions", "20m", "average"};
        // With one session the caption is the singular "session".
        QTest::newRow("one short session")
            << QList<FocusSession>{session(QStringLiteral("2025-03-01"), 59, false)}
            << QStringList{"0m", "total focus", "1", "session", "0m", "average"};
        QTest::newRow("none") << QList<FocusSession>{}
                              << QStringList{"0m", "total focus", "0", "sessions", "0m", "average"};
        // Days before or after the range, the nonexistent 29 February 2025 and a non-date are all
        // dropped, leaving no sessions and 0m.
        QTest::newRow("only outside the range or unreadable")
            << QList<FocusSession>{session(QStringLiteral("2024-12-31"), 1500),
                                   session(QStringLiteral("2025-04-01"), 1500),
                                   session(QStringLiteral("2025-02-29"), 1500),
                                   session(QStringLiteral("soon"), 1500)}
            << QStringList{"0m", "total focus", "0", "sessions", "0m", "average"};
        // 3600 + 3659 + 60 = 7319 s, or 121 full minutes, which reads 2h 1m. 7319 / 3 gives 2439
        // s, about 40.65 minutes, which reads 40m.
        QTest::newRow("average rounded down")
            << QList<FocusSession>{session(QStringLiteral("2025-01-01"), 3600),
                                   session(QStringLiteral("2025-01-01"), 3659),
                                   session(QStringLiteral("2025-01-01"), 60)}
            << QStringList{"2h 1m", "total focus", "3", "sessions", "40m", "average"};
        // Values crafted in the file: the sum stops at the largest (or smallest) it can hold.
        const qint64 most = std::numeric_limits<qint64>::max();
        // The sum stops at 9223372036854775807 s, which is 2562047788015215 h 30 m with 7 s
        // dropped. Half of it, 4611686018427387903 s, is 1281023894007607 h 45 m.
        QTest::newRow("seconds past the largest sum")
            << QList<FocusSession>{session(QStringLiteral("2025-01-01"), most),
                                   session(QStringLiteral("2025-01-02"), 1500)}
            << QStringList{"2562047788015215h 30m", "total focus", "2", "sessions",
                           "1281023894007607h 45m", "average"};
        // A sum stuck at the smallest value reads 0m for both total and average, yet both sessions
        // are still counted.
        QTest::newRow("seconds past the smallest sum")
            << QList<FocusSession>{session(QStringLiteral("2025-01-01"), std::numeric_limits<qint64>::min()),
                                   session(QStringLiteral("2025-01-02"), -1)}
            << QStringList{"0m", "total focus", "2", "sessions", "0m", "average"};
    }

    void focusMetrics()
    {
        QFETCH(QList<FocusSession>, sessions);
        QFETCH(QStringList, expected);

        const AnalyticsFigures figures =
            computeFigures({}, sessions, QStringLiteral("work"), rangeFrom, rangeTo);
        QStringList actual;
        // Metrics come in the order total, count, average. Each adds its figure and then its
        // caption, giving the six strings of a row.
        for (const FocusMetric &metric : analytics::focusMetrics(figures))
            actual << metric.figure << metric.caption;
        QCOMPARE(actual, expected);
    }

    // Sessions have no project, so the filter does not touch them. Even an id no project has,
    // "p_none", keeps the 1500 s and the session.
    void sessionsIgnoreTheProjectFilter()
    {
        const QList<FocusSession> sessions{session(QStringLiteral("2025-01-02"), 1500)};
        const AnalyticsFigures work =
            computeFigures({}, sessions, QStringLiteral("work"), rangeFrom, rangeTo);
        const AnalyticsFigures other =
            computeFigures({}, sessions, QStringLiteral("p_none"), rangeFrom, rangeTo);
        QCOMPARE(work.totalFocusSeconds, 1500);
        QCOMPARE(other.totalFocusSeconds, 1500);
        QCOMPARE(other.sessionCount, 1);
    }

    void dateKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("plain") << "2025-03-04" << QDate(2025, 3, 4);
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
        // Impossible dates are refused, as is any text not in digit-only yyyy-MM-dd form.
        QTest::newRow("not a leap year") << "2025-02-29" << QDate();
        QTest::newRow("month 13") << "2025-13-01" << QDate();
        QTest::newRow("day 0") << "2025-01-00" << QDate();
        QTest::newRow("slashes") << "2025/03/04" << QDate();
        QTest::newRow("signs") << "+025-03-04" << QDate();
        // A decimal digit outside ASCII is refused, just like a letter.
        QTest::newRow("non-ASCII digits") << QStringLiteral("2025-03-0\u0664") << QDate();
    }

    void dateKeys()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // value_or turns a failed read into the invalid QDate that the failing rows expect.
        const std::optional<QDate> read = readDateKey(text);
        QCOMPARE(read.value_or(QDate()), date);
        // For readable rows, writing the date back must give the same text, so reading and writing
        // round-trip.
        if (date.isValid())
            QCOMPARE(dateKeyOf(*read), text);
    }
};

QTEST_GUILESS_MAIN(TestAnalyticsFigures)
#include "tst_analytics_figures.moc"
