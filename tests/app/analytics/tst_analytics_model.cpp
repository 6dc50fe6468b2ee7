/*
 * Tests AnalyticsModel, built on the standard projects with "work" chosen and a fake clock fixed
 * at a given local moment. It covers the range the model opens on and the preset ranges, and the
 * week-column grid layout and its cells. It also covers a custom range picked month by month,
 * including an inverted range, the month options, English names under a German default locale, and
 * the project choice. The Berlin time zone is set first, so local midnights and a clock-change
 * night are exercised.
 */
#include <QLocale>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

#include "analytics/analytics_dates.h"
#include "analytics_fixture.h"
#include "database/date_key.h"

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Each call builds a fresh model whose clock stays at now, so the model's idea of today is fixed
// by the argument.
std::unique_ptr<AnalyticsModel> modelAt(QDateTime now, QList<TasksTableData> tasks = {},
                                        QList<FocusSession> sessions = {})
{
    return std::make_unique<AnalyticsModel>(TaskList(tasks), std::move(sessions), standardProjects(),
                                            QStringLiteral("work"), std::make_shared<FakeClock>(now));
}

} // namespace

class TestAnalyticsModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Also set by CTest; here so a direct run sees the same zone.
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library reread TZ, so the new zone takes effect in this process.
        tzset();
    }

    void ranges_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("preset"); // 0: as opened
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("days");
        // leading is the number of empty cells before the first day, which puts that day in its
        // weekday's row. cells is leading plus days. columns is cells divided into weeks of 7,
        // rounded up.
        QTest::addColumn<int>("leading");
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("columns");

        const QDate jan1(2025, 1, 1), mar31(2025, 3, 31);
        // As opened, the range is the 3 months ending with the current month: 1 January to 31
        // March, 90 days. 1 January 2025 is a Wednesday, so there are 3 leading cells, 93 cells
        // and ceil(93/7) = 14 columns.
        QTest::newRow("opened on 1 March 2025")
            << QDateTime(QDate(2025, 3, 1), QTime(0, 0)) << 0 << jan1 << mar31 << 90 << 3 << 93 << 14;
        QTest::newRow("opened on 15 March 2025")
            << localNoon(2025, 3, 15) << 0 << jan1 << mar31 << 90 << 3 << 93 << 14;
        // Midnight and the last second of a day give the same range as noon, so the day is read in
        // local time.
        QTest::newRow("opened late on 31 March 2025")
            << QDateTime(QDate(2025, 3, 31), QTime(23, 59, 59)) << 0 << jan1 << mar31 << 90 << 3 << 93 << 14;
        QTest::newRow("3 months in March 2025")
            << localNoon(2025, 3, 15) << 3 << jan1 << mar31 << 90 << 3 << 93 << 14;
        // 1 March 2024 is a Friday, giving 5 leading cells. Its 365 days fill 370 cells in 53
        // columns.
        QTest::newRow("12 months in February 2025") << localNoon(2025, 2, 10) << 12 << QDate(2024, 3, 1)
                                                    << QDate(2025, 2, 28) << 365 << 5 << 370 << 53;
        // 1 July 2024 is a Monday, giving 1 leading cell. Its 274 days fill 275 cells in 40
        // columns.
        QTest::newRow("9 months in March 2025")
            << localNoon(2025, 3, 20) << 9 << QDate(2024, 7, 1) << mar31 << 274 << 1 << 275 << 40;
        // Going back 3 months from January crosses into the previous year. 1 November 2024 is a
        // Friday, so 92 days plus 5 leading cells make 97 cells.
        QTest::newRow("3 months across the new year")
            << localNoon(2025, 1, 5) << 3 << QDate(2024, 11, 1) << QDate(2025, 1, 31) << 92 << 5 << 97 << 14;
    }

    void ranges()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, preset);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, days);
        QFETCH(int, leading);
        QFETCH(int, cells);
        QFETCH(int, columns);

        auto model = modelAt(now);
        if (preset != 0)
            model->setPreset(preset);
        // rangeMonths reports 3 for the opening range as well as for an explicit preset of 3.
        QCOMPARE(model->rangeMonths(), std::optional<int>(preset == 0 ? 3 : preset));
        QCOMPARE(model->from(), from);
        QCOMPARE(model->to(), to);
        QCOMPARE(model->days().size(), days);
        QCOMPARE(model->days().first(), from);
        QCOMPARE(model->days().last(), to);
        QCOMPARE(model->gridLayout().leadingEmptyCells, leading);
        QCOMPARE(model->gridLayout().cellCount, cells);
        QCOMPARE(model->gridLayout().columnCount, columns);
    }

    void presetReadsTheClockAtTheCall()
    {
        auto clock = std::make_shared<FakeClock>(localNoon(2025, 3, 15));
        AnalyticsModel model({}, {}, standardProjects(), QStringLiteral("work"), clock);
        // The clock moves after the model is built.
        clock->set(localNoon(2025, 5, 2));
        // The opening range was fixed when the model was made. Moving the clock alone does not
        // change it.
        QCOMPARE(model.from(), QDate(2025, 1, 1));
        // setPreset reads the clock at the call, 2 May, so 3 months now means March to May.
        model.setPreset(3);
        QCOMPARE(model.from(), QDate(2025, 3, 1));
        QCOMPARE(model.to(), QDate(2025, 5, 31));
    }

    void gridLayout_data()
    {
        QTest::addColumn<QDate>("fromMonth");
        QTest::addColumn<QDate>("toMonth");
        QTest::addColumn<int>("leading");
        QTest::addColumn<int>("columns");

        // 1 September 2024 is a Sunday, so there are no leading cells. September to November is 91
        // days, exactly 13 columns.
        QTest::newRow("starts on a Sunday") << QDate(2024, 9, 1) << QDate(2024, 11, 1) << 0 << 13;
        // July 2024 alone: 1 leading cell plus 31 days is 32 cells, or 5 columns.
        QTest::newRow("starts on a Monday") << QDate(2024, 7, 1) << QDate(2024, 7, 1) << 1 << 5;
        // June 2024 starts on a Saturday: 6 leading cells plus 30 days is 36 cells, or 6 columns.
        QTest::newRow("starts on a Saturday") << QDate(2024, 6, 1) << QDate(2024, 6, 1) << 6 << 6;
    }

    void gridLayout()
    {
        QFETCH(QDate, fromMonth);
        QFETCH(QDate, toMonth);
        QFETCH(int, leading);
        QFETCH(int, columns);

        auto model = modelAt(localNoon(2025, 3, 15));
        // The custom range is chosen first. The picks then set the first month and the last month,
        // and the last is covered to its final day.
        model->chooseCustom();
        model->pickFromMonth(fromMonth);
        model->pickToMonth(toMonth);
        const auto &layout = model->gridLayout();
        QCOMPARE(layout.leadingEmptyCells, leading);
        QCOMPARE(layout.columnCount, columns);

        // Leading cells are empty, then the days run down each column, Sunday at the top.
        for (int row = 0; row < leading; ++row) {
            // Cells are addressed by column and then row. Leading cells are not days, shade like
            // days with no tasks, and have no tooltip.
            const ActivityCell cell = model->cellAt(0, row);
            QVERIFY(!cell.isDay);
            QCOMPARE(cell.opacity, 0.055);
            QCOMPARE(cell.tooltip, QString());
        }
        QCOMPARE(model->cellAt(0, leading).day, model->from());
        for (int column = 0; column < columns; ++column) {
            // Row 0 holds Sundays, whose dayOfWeek is 7.
            const ActivityCell sunday = model->cellAt(column, 0);
            if (sunday.isDay)
                QCOMPARE(sunday.day.dayOfWeek(), 7);
        }
        // Positions past the last day are empty.
        int dayCells = 0;
        QDate previous;
        // Walking each column top to bottom must meet the days in order, one day apart, with no
        // gap or repeat, and end at to().
        for (int column = 0; column < columns; ++column) {
            for (int row = 0; row < 7; ++row) {
                const ActivityCell cell = model->cellAt(column, row);
                if (!cell.isDay)
                    continue;
                ++dayCells;
                if (previous.isValid())
                    QCOMPARE(previous.daysTo(cell.day), 1);
                previous = cell.day;
            }
        }
        QCOMPARE(dayCells, model->days().size());
        QCOMPARE(previous, model->to());
        // A column past the last one lies outside the grid and reports no day.
        QVERIFY(!model->cellAt(columns, 0).isDay);
    }

    void autumnClockChangeKeepsOneCellPerDay()
    {
        // The zone really changes that night: 02:00-03:00 happens twice.
        QCOMPARE(QDateTime(QDate(2024, 10, 26), QTime(12, 0)).offsetFromUtc(), 7200);
        // Berlin is at UTC+2 (7200 s) before that night and UTC+1 (3600 s) after it, so 27 October
        // 2024 lasts 25 hours.
        QCOMPARE(QDateTime(QDate(2024, 10, 28), QTime(12, 0)).offsetFromUtc(), 3600);

        // The clock is set inside the repeated hour on the change day itself.
        auto model = modelAt(QDateTime(QDate(2024, 10, 27), QTime(2, 30)),
                             {completedTask(QStringLiteral("a"), QStringLiteral("2024-10-27")),
                              completedTask(QStringLiteral("b"), QStringLiteral("2024-10-28"))});
        model->chooseCustom();
        model->pickFromMonth(QDate(2024, 10, 1));
        QCOMPARE(model->from(), QDate(2024, 10, 1));
        QCOMPARE(model->to(), QDate(2024, 10, 31));
        QCOMPARE(model->days().size(), 31);

        // Collecting the day keys in a set checks that the long day yields 31 distinct keys, with
        // none doubled or skipped.
        QSet<QString> keys;
        for (const QDate &day : model->days())
            keys.insert(dateKeyOf(day));
        QCOMPARE(keys.size(), 31);
        QVERIFY(keys.contains(QStringLiteral("2024-10-27")));
        QCOMPARE(model->figures().countFor(QDate(2024, 10, 27)), 1);
        QCOMPARE(model->figures().countFor(QDate(2024, 10, 28)), 1);
        // 1 October 2024 is a Tuesday: 2 leading cells, the change night is the 29th cell.
        const ActivityCell changeDay = model->cellAt((2 + 26) / 7, (2 + 26) % 7);
        // Index 2 + 26 = 28 is column 4, row 0: the Sunday row, and 27 October 2024 is a Sunday.
        QCOMPARE(changeDay.day, QDate(2024, 10, 27));
        QCOMPARE(changeDay.tooltip, QStringLiteral("27 Oct 2024 \u00B7 1 completed"));
    }

    void customRange()
    {
        auto model = modelAt(localNoon(2025, 3, 15),
                             {completedTask(QStringLiteral("a"), QStringLiteral("2025-02-10")),
                              completedTask(QStringLiteral("b"), QStringLiteral("2024-12-24"))});
        // From here, chooseCustom and the three accepted month picks bring the count of changed
        // emissions to 4.
        QSignalSpy changed(model.get(), &AnalyticsModel::changed);
        // Of the two tasks, only 10 February lies in January to March.
        QCOMPARE(model->completedCount(), 1);

        // Choosing custom keeps the current dates but leaves rangeMonths empty.
        model->chooseCustom();
        QCOMPARE(model->rangeMonths(), std::nullopt);
        QCOMPARE(model->from(), QDate(2025, 1, 1));
        QCOMPARE(model->to(), QDate(2025, 3, 31));
        QCOMPARE(model->completedCount(), 1);
        QCOMPARE(model->fromMonthValue(), QStringLiteral("2025-01"));
        QCOMPARE(model->toMonthValue(), QStringLiteral("2025-03"));

        model->pickFromMonthValue(QStringLiteral("2024-12"));
        QCOMPARE(model->from(), QDate(2024, 12, 1));
        QCOMPARE(model->rangeStartText(), QStringLiteral("Dec 2024"));
        QCOMPARE(model->completedCount(), 2);

        // A To month before From is taken as chosen. Here it is February 2024, a leap month ending
        // on the 29th.
        model->pickToMonthValue(QStringLiteral("2024-02"));
        QCOMPARE(model->to(), QDate(2024, 2, 29));

        model->pickToMonthValue(QStringLiteral("2025-02"));
        QCOMPARE(model->to(), QDate(2025, 2, 28));
        QCOMPARE(model->rangeEndText(), QStringLiteral("Feb 2025"));
        QCOMPARE(model->rangeMonths(), std::nullopt);
        QCOMPARE(changed.count(), 4);

        // A value that is not a month changes nothing.
        model->pickFromMonthValue(QStringLiteral("2025-13"));
        // Month 13 is not a month, so from and the change count stay as they were.
        QCOMPARE(model->from(), QDate(2024, 12, 1));
        QCOMPARE(changed.count(), 4);

        // A preset after a custom range drops the picks and again covers the months ending with
        // the current one.
        model->setPreset(12);
        QCOMPARE(model->rangeMonths(), std::optional<int>(12));
        QCOMPARE(model->from(), QDate(2024, 4, 1));
        QCOMPARE(model->to(), QDate(2025, 3, 31));
    }

    void fromMonthAfterToMonthShowsAnEmptyGrid()
    {
        auto model = modelAt(localNoon(2025, 3, 15),
                             {completedTask(QStringLiteral("a"), QStringLiteral("2025-02-10")),
                              completedTask(QStringLiteral("b"), QStringLiteral("2024-12-24"))},
                             {session(QStringLiteral("2025-01-05"), 1500)});
        model->chooseCustom();
        // To is picked before From, so From ends up after To.
        model->pickToMonth(QDate(2024, 12, 1));
        model->pickFromMonth(QDate(2025, 2, 1));

        // The picks stay as chosen; nothing lies between them.
        QCOMPARE(model->fromMonthValue(), QStringLiteral("2025-02"));
        QCOMPARE(model->toMonthValue(), QStringLiteral("2024-12"));
        QCOMPARE(model->rangeStartText(), QStringLiteral("Feb 2025"));
        QCOMPARE(model->rangeEndText(), QStringLiteral("Dec 2024"));
        // An inverted range has no days, a zero-size grid, zero figures and a problem text. The
        // session on 5 January lies between the two months and is not counted either.
        QVERIFY(model->days().isEmpty());
        QCOMPARE(model->gridLayout().columnCount, 0);
        QCOMPARE(model->gridLayout().cellCount, 0);
        QVERIFY(!model->cellAt(0, 0).isDay);
        QCOMPARE(model->completedCount(), 0);
        QCOMPARE(model->figures().countFor(QDate(2025, 1, 1)), 0);
        const auto metrics = model->focusMetrics();
        QCOMPARE(metrics.at(0).figure, QStringLiteral("0m"));
        QCOMPARE(metrics.at(1).figure, QStringLiteral("0"));
        QCOMPARE(metrics.at(2).figure, QStringLiteral("0m"));
        QCOMPARE(model->rangeProblem(),
                 QStringLiteral("From comes after To: pick a From month on or before the To month."));

        // Picking a later end makes it a range again.
        model->pickToMonth(QDate(2025, 3, 1));
        QCOMPARE(model->rangeProblem(), QString());
        // February and March 2025 make 28 + 31 days. Of the two tasks, only the one on 10 February
        // lies in them.
        QCOMPARE(model->days().size(), 28 + 31);
        QCOMPARE(model->completedCount(), 1);
    }

    void monthOptions()
    {
        auto model = modelAt(localNoon(2025, 3, 15));
        const QList<QDate> months = model->monthOptions();
        // There are 24 options: the current month and the 23 before it, oldest first, each one
        // month after the last.
        QCOMPARE(months.size(), 24);
        QCOMPARE(months.first(), QDate(2023, 4, 1));
        QCOMPARE(months.last(), QDate(2025, 3, 1));
        for (qsizetype i = 1; i < months.size(); ++i)
            QCOMPARE(months.at(i - 1).addMonths(1), months.at(i));
        QCOMPARE(analytics::monthOptionValue(months.last()), QStringLiteral("2025-03"));
        QCOMPARE(analytics::monthOptionText(months.last()), QStringLiteral("March 2025"));
        QCOMPARE(analytics::monthFromOptionValue(QStringLiteral("2024-12")),
                 std::optional<QDate>(QDate(2024, 12, 1)));
        // Option values are yyyy-MM. Text in any other form, such as a display name, reads as no
        // month.
        QCOMPARE(analytics::monthFromOptionValue(QStringLiteral("Dec 2024")), std::nullopt);
    }

    void namesAreEnglishWhateverTheLocale()
    {
        // The previous default is restored before any comparison, so a failing check does not
        // leave German set for later tests.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        auto model = modelAt(localNoon(2025, 3, 15));
        const QString start = model->rangeStartText();
        const QString option = analytics::monthOptionText(QDate(2025, 3, 1));
        // Cell (0, 3) is 1 January 2025, a Wednesday after 3 leading cells.
        const QString tooltip = model->cellAt(0, 3).tooltip;
        QLocale::setDefault(previous);
        QCOMPARE(start, QStringLiteral("Jan 2025"));
        QCOMPARE(option, QStringLiteral("March 2025"));
        QCOMPARE(tooltip, QStringLiteral("1 Jan 2025 \u00B7 0 completed"));
    }

    void projectChoice()
    {
        auto model = modelAt(
            localNoon(2025, 3, 15),
            {completedTask(QStringLiteral("a"), QStringLiteral("2025-02-10")),
             completedTask(QStringLiteral("b"), QStringLiteral("2025-02-10"), QStringLiteral("p_garden")),
             completedTask(QStringLiteral("c"), QStringLiteral("2025-02-11"), QStringLiteral("p_garden"))},
            {session(QStringLiteral("2025-02-10"), 1500)});
        QCOMPARE(model->projectName(), QStringLiteral("Work"));
        QCOMPARE(model->completedCount(), 1);
        // The focus metrics are taken before the project changes, to show later that they do not
        // depend on it.
        const auto focusBefore = model->focusMetrics();

        // The preset is changed first, to show that picking a project keeps the range at 1 July
        // 2024 onward.
        model->setPreset(9);
        QCOMPARE(model->projectId(), QStringLiteral("work"));

        model->pickProject(QStringLiteral("p_garden"));
        QCOMPARE(model->projectName(), QStringLiteral("Garden"));
        // Both Garden tasks fall in July 2024 to March 2025. Work's one task is no longer counted.
        QCOMPARE(model->completedCount(), 2);
        QCOMPARE(model->from(), QDate(2024, 7, 1));
        QCOMPARE(model->focusMetrics(), focusBefore);

        // An id no project has reads "Work" but still filters by that id.
        model->pickProject(QStringLiteral("p_gone"));
        QCOMPARE(model->projectName(), QStringLiteral("Work"));
        QCOMPARE(model->completedCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAnalyticsModel)
#include "tst_analytics_model.moc"
