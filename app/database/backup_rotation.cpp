/*
 * Decides which daily backup dates survive rotation. The dates are sorted newest first and
 * deduplicated, and one pass then keeps every future date. Among past dates it keeps the first
 * seven, plus the first date met in each new week or month, until eight weeks and twelve months
 * have been counted.
 */
#include "database/backup_rotation.h"

#include <algorithm>

namespace quorvel {

namespace {
constexpr qsizetype dailyCopies = 7;
constexpr int weeklyCopies = 8;
constexpr int monthlyCopies = 12;

QDate mondayOf(QDate day)
{
    // dayOfWeek is 1 for Monday, so Wednesday 2025-03-05 (3) moves back two days to 2025-03-03.
    return day.addDays(1 - day.dayOfWeek());
}

int monthIndex(QDate day)
{
    // March 2025 gives 2025*12+2 = 24302, so December and the next January differ by one.
    return day.year() * 12 + day.month() - 1;
}
} // namespace

QList<QDate> backupDatesToKeep(QList<QDate> copies, QDate today)
{
    std::sort(copies.begin(), copies.end(), std::greater<>());
    copies.erase(std::unique(copies.begin(), copies.end()), copies.end());

    QList<QDate> keep;
    qsizetype past = 0;
    int weeks = 0;
    int months = 0;
    QDate lastWeek;
    int lastMonth = -1;
    for (const QDate &day : copies) {
        if (day > today) {
            keep.append(day);
            continue;
        }
        // Newest first, so the first copy met in a week or month is that period's newest.
        const QDate week = mondayOf(day);
        const int month = monthIndex(day);
        const bool newestOfWeek = week != lastWeek && weeks < weeklyCopies;
        const bool newestOfMonth = month != lastMonth && months < monthlyCopies;
        if (week != lastWeek)
            ++weeks;
        if (month != lastMonth)
            ++months;
        lastWeek = week;
        lastMonth = month;
        if (past < dailyCopies || newestOfWeek || newestOfMonth)
            keep.append(day);
        ++past;
    }
    return keep;
}

} // namespace quorvel
