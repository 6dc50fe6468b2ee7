#include "database/backup_rotation.h"

#include <algorithm>

namespace quorvel {

namespace {
constexpr qsizetype dailyCopies = 7;
constexpr int weeklyCopies = 8;
constexpr int monthlyCopies = 12;

QDate mondayOf(QDate day)
{
    return day.addDays(1 - day.dayOfWeek());
}

int monthIndex(QDate day)
{
    return day.year() * 12 + day.month() - 1;
}
} // namespace

QList<QDate> backupDatesToKeep(QList<QDate> copies, QDate today)
{
    std::sort(copies.begin(), copies.end(), std::greater<>());
    copies.erase(std::unique(copies.begin(), copies.end()), copies.end());

    QList<QDate> keep;
    QDate lastWeek;
    int lastMonth = -1;
    const QDate oldestWeek = mondayOf(today).addDays(-7 * (weeklyCopies - 1));
    const int oldestMonth = monthIndex(today) - (monthlyCopies - 1);
    for (qsizetype i = 0; i < copies.size(); ++i) {
        const QDate day = copies[i];
        // Newest first, so the first copy met in a week or month is that period's newest.
        const QDate week = mondayOf(day);
        const int month = monthIndex(day);
        const bool newestOfWeek = week != lastWeek && week >= oldestWeek;
        const bool newestOfMonth = month != lastMonth && month >= oldestMonth;
        lastWeek = week;
        lastMonth = month;
        if (day > today || i < dailyCopies || newestOfWeek || newestOfMonth)
            keep.append(day);
    }
    return keep;
}

} // namespace quorvel
