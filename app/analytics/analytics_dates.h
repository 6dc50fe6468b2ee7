#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel::analytics {

// A date key (database/date_key.h) read as a calendar date; none for any other text or
// for a day that does not exist (2025-02-30). Cheap enough for every row of a long history.
std::optional<QDate> readDateKey(const QString &text);
// The same date as a number yyyymmdd, which orders like the date; 0 when it does not read.
int dateKeyNumber(const QString &text);
int dateNumber(QDate date);

QDate firstDayOfMonth(QDate date);
QDate lastDayOfMonth(QDate date);
// First day of the month `months` months before the month of `date` (negative: after).
QDate monthsBefore(QDate date, int months);

// The first days of the 24 months ending with the month of `today`, oldest first.
QList<QDate> monthOptions(QDate today);
// "yyyy-MM", the value of a month choice, and back to the first day of that month.
QString monthOptionValue(QDate month);
std::optional<QDate> monthFromOptionValue(const QString &value);
// "MMMM yyyy", the text of a month choice: March 2025.
QString monthOptionText(QDate month);
// "MMM yyyy", the range ends under the grid: Jan 2025.
QString rangeText(QDate date);
// "d MMM yyyy": 4 Mar 2025.
QString dayText(QDate date);

} // namespace quorvel::analytics
