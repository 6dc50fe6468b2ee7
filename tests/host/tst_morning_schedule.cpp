/*
 * Checks the helpers behind the morning notification: weekday numbering and the line for each
 * weekday, the task-count title, and the next 9:00 local delivery across daylight-saving changes
 * and a year end. The local zone is switched through the TZ variable. cleanup sets it back to UTC
 * after every row, so one row's zone cannot carry into the next.
 */
#include <QTest>

#include <ctime>

#include "notifications/morning_schedule.h"

using namespace quorvel::host;

namespace {
// tzset makes the C library reread TZ, so local-time conversions made after this call use the new
// zone.
void useTimeZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}
} // namespace

class TestMorningSchedule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { useTimeZone("UTC"); }

    // Weekdays are numbered from Sunday as 1 to Saturday as 7. For example, 15 May 2024 is a
    // Wednesday and gives 4.
    void weekdayLines_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QString>("line");
        QTest::newRow("Sunday") << QDate(2024, 5, 12) << 1 << "Start small. Momentum will follow.";
        QTest::newRow("Monday") << QDate(2024, 5, 13) << 2 << "One clear task at a time.";
        QTest::newRow("Tuesday") << QDate(2024, 5, 14) << 3 << "Make today quietly productive.";
        QTest::newRow("Wednesday") << QDate(2024, 5, 15) << 4 << "Progress beats perfection.";
        QTest::newRow("Thursday") << QDate(2024, 5, 16) << 5 << "Protect your focus this morning.";
        QTest::newRow("Friday") << QDate(2024, 5, 17) << 6 << "A calm plan makes a strong day.";
        QTest::newRow("Saturday") << QDate(2024, 5, 18) << 7 << "Finish what matters most.";
    }
    void weekdayLines()
    {
        QFETCH(QDate, date);
        QFETCH(int, weekday);
        QFETCH(QString, line);
        QCOMPARE(calendarWeekday(date), weekday);
        QCOMPARE(morningLine(weekday), line);
    }

    // Only exactly 1 takes the singular. Zero and negative counts use the plural, and the count is
    // printed as given, sign included.
    void titles_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("title");
        QTest::newRow("0") << qint64(0) << "0 tasks planned today";
        QTest::newRow("1") << qint64(1) << "1 task planned today";
        QTest::newRow("2") << qint64(2) << "2 tasks planned today";
        QTest::newRow("-1") << qint64(-1) << "-1 tasks planned today";
    }
    void titles()
    {
        QFETCH(qint64, count);
        QFETCH(QString, title);
        QCOMPARE(morningTitle(count), title);
    }

    // waitHours is the real elapsed time in whole hours, truncated. For example, 8:59:59 is one
    // second before nine and gives 0. At exactly 9:00 the slot counts as past, so the wait is 24.
    void nextNine_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("next");
        QTest::addColumn<qint64>("waitHours");

        const auto at = [](int y, int m, int d, int h, int min = 0, int s = 0) {
            return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
        };
        QTest::newRow("before nine") << QByteArray("Europe/Berlin") << at(2024, 5, 15, 7)
                                     << at(2024, 5, 15, 9) << qint64(2);
        QTest::newRow("exactly nine is past")
            << QByteArray("Europe/Berlin") << at(2024, 5, 15, 9) << at(2024, 5, 16, 9) << qint64(24);
        QTest::newRow("a second before")
            << QByteArray("Europe/Berlin") << at(2024, 5, 15, 8, 59, 59) << at(2024, 5, 15, 9) << qint64(0);
        QTest::newRow("after nine") << QByteArray("Europe/Berlin") << at(2024, 5, 15, 10)
                                    << at(2024, 5, 16, 9) << qint64(23);
        // A spring-forward night skips an hour. Berlin 10:00 to 9:00 next day is 23 wall hours but
        // 22 real ones. New York from 9:30 is 22.5 real hours, truncated to 22.
        QTest::newRow("spring forward, Berlin")
            << QByteArray("Europe/Berlin") << at(2024, 3, 30, 10) << at(2024, 3, 31, 9) << qint64(22);
        // A fall-back night repeats an hour, turning 23 wall hours into 24. From 9:30 in New York
        // it is 24.5 real hours, truncated to 24.
        QTest::newRow("fall back, Berlin")
            << QByteArray("Europe/Berlin") << at(2024, 10, 26, 10) << at(2024, 10, 27, 9) << qint64(24);
        QTest::newRow("spring forward, New York")
            << QByteArray("America/New_York") << at(2024, 3, 9, 9, 30) << at(2024, 3, 10, 9) << qint64(22);
        QTest::newRow("fall back, New York")
            << QByteArray("America/New_York") << at(2024, 11, 2, 9, 30) << at(2024, 11, 3, 9) << qint64(24);
        // 23:00 on 31 December to 9:00 on 1 January is 10 hours, so the result has to roll both
        // the month and the year.
        QTest::newRow("new year") << QByteArray("America/New_York") << at(2024, 12, 31, 23)
                                  << at(2025, 1, 1, 9) << qint64(10);
    }
    void nextNine()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, next);
        QFETCH(qint64, waitHours);

        useTimeZone(zone);
        // Rebuilt after the zone change: the rows were made under the previous zone.
        const QDateTime localNow(now.date(), now.time(), Qt::LocalTime);
        const QDateTime expected(next.date(), next.time(), Qt::LocalTime);
        const QDateTime got = nextDailyDelivery(localNow, 9, 0);
        QCOMPARE(got.date(), expected.date());
        QCOMPARE(got.time(), QTime(9, 0));
        // secsTo counts real seconds between instants, so daylight-saving shifts show in the hour
        // count, and integer division drops partial hours.
        QCOMPARE(localNow.secsTo(got) / 3600, waitHours);
    }

    void utcInstantIsReadInLocalTime()
    {
        useTimeZone("America/New_York");
        // 13:30 UTC is 09:30 in New York (summer): the next one is tomorrow.
        const QDateTime now(QDate(2024, 7, 1), QTime(13, 30), Qt::UTC);
        const QDateTime got = nextDailyDelivery(now, 9, 0);
        QCOMPARE(got.date(), QDate(2024, 7, 2));
        QCOMPARE(got.time(), QTime(9, 0));
    }
};

// Only date and time logic runs here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestMorningSchedule)
#include "tst_morning_schedule.moc"
