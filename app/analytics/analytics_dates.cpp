/*
 * Reads and writes the dates the analytics use. Strict yyyy-MM-dd keys are parsed by hand into a
 * yyyymmdd number or a QDate. Month arithmetic works from first and last days, and the labels of
 * month choices, range ends and days are English. readDateKey goes through dateKeyNumber, and
 * monthFromOptionValue goes through readDateKey after adding a first day to the yyyy-MM value.
 */
#include "analytics/analytics_dates.h"

#include <QLocale>

namespace quorvel::analytics {

namespace {

// Month and day names are English whatever the system's locale.
const QLocale &english()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

int digit(QChar c)
{
    const char16_t u = c.unicode();
    // Only ASCII 0 to 9 count, so signs and any other digit characters fail.
    return (u >= u'0' && u <= u'9') ? int(u - u'0') : -1;
}

// Reads `count` digits from `at`; -1 when one is not a digit.
int number(const QString &text, qsizetype at, int count)
{
    // dateKeyNumber checks the length first, so at + count stays inside the text.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int d = digit(text.at(at + i));
        if (d < 0)
            return -1;
        value = value * 10 + d;
    }
    return value;
}

} // namespace

int dateKeyNumber(const QString &text)
{
    // Only the exact ten-character shape passes: "2025-3-4" or a trailing space gives 0 before any
    // digit is read.
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return 0;
    const int year = number(text, 0, 4);
    const int month = number(text, 5, 2);
    const int day = number(text, 8, 2);
    // QDate::isValid rejects days that do not exist, so 2025-02-30 gives 0, while 2025-03-04 gives
    // 20250304.
    if (year < 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return 0;
    return year * 10000 + month * 100 + day;
}

std::optional<QDate> readDateKey(const QString &text)
{
    const int n = dateKeyNumber(text);
    if (n == 0)
        return std::nullopt;
    // Splits the number back into parts: 20250304 gives 2025, 3 and 4.
    return QDate(n / 10000, (n / 100) % 100, n % 100);
}

int dateNumber(QDate date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

QDate firstDayOfMonth(QDate date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate lastDayOfMonth(QDate date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDate monthsBefore(QDate date, int months)
{
    // Starting from the first of the month means the day never overflows: 31 Mar with 1 gives 1
    // Feb.
    return firstDayOfMonth(date).addMonths(-months);
}

QList<QDate> monthOptions(QDate today)
{
    QList<QDate> months;
    months.reserve(24);
    // Counts down so the list runs oldest first and ends with today's month.
    for (int back = 23; back >= 0; --back)
        months.append(monthsBefore(today, back));
    return months;
}

QString monthOptionValue(QDate month)
{
    return month.toString(QStringLiteral("yyyy-MM"));
}

std::optional<QDate> monthFromOptionValue(const QString &value)
{
    // Adds a first day so the value reads as a date key: "2025-03" becomes 2025-03-01, and a value
    // of any other length fails.
    return readDateKey(value + QStringLiteral("-01"));
}

QString monthOptionText(QDate month)
{
    return english().toString(month, QStringLiteral("MMMM yyyy"));
}

QString rangeText(QDate date)
{
    return english().toString(date, QStringLiteral("MMM yyyy"));
}

QString dayText(QDate date)
{
    return english().toString(date, QStringLiteral("d MMM yyyy"));
}

} // namespace quorvel::analytics
