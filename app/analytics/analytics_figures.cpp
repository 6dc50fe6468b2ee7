/*
 * Turns task and focus-session rows into the numbers the sheet shows for one project and date
 * range. computeFigures lists every day of the range and counts each task that isCountedTask
 * accepts on its assigned day. It also sums the focus seconds of sessions of any project inside
 * the range. countFor then reads a day's count by its offset from the start.
 */
#include "analytics/analytics_figures.h"

#include "analytics/analytics_dates.h"

#include <limits>

namespace quorvel::analytics {

int AnalyticsFigures::countFor(QDate day) const
{
    // An empty day list stands for an invalid or inverted range, so no index is taken in that
    // case.
    if (days.isEmpty() || day < from || day > to)
        return 0;
    return dayCounts[std::size_t(from.daysTo(day))];
}

bool isCountedTask(const TasksTableData &task, const QString &projectId, int fromNumber, int toNumber)
{
    // A task without a project never matches, even when the wanted id is empty too.
    if (!task.isCompleted || task.isBlocker || task.projectId.isEmpty() || task.projectId != projectId)
        return false;
    // yyyymmdd numbers order like dates, so plain integer comparison tests the range; 0 marks a
    // date that does not read.
    const int day = dateKeyNumber(task.dateAssigned);
    return day != 0 && day >= fromNumber && day <= toNumber;
}

AnalyticsFigures computeFigures(const TaskList &tasks, const QList<FocusSession> &sessions,
                                const QString &projectId, QDate from, QDate to)
{
    AnalyticsFigures figures;
    figures.from = from;
    figures.to = to;
    // An inverted range has no days; the rules below then count nothing either.
    if (from.isValid() && to.isValid() && from <= to) {
        // Both ends count, so 1 Jan to 31 Mar 2025 gives 90 days.
        const qint64 span = from.daysTo(to) + 1;
        figures.days.reserve(span);
        for (qint64 i = 0; i < span; ++i)
            figures.days.append(from.addDays(i));
        figures.dayCounts.assign(std::size_t(span), 0);
    }
    if (figures.days.isEmpty())
        return figures;

    // The ends are turned into numbers once rather than for every row.
    const int fromNumber = dateNumber(from);
    const int toNumber = dateNumber(to);
    const qint64 fromJulian = from.toJulianDay();

    for (const TasksTableData &task : tasks) {
        if (!isCountedTask(task, projectId, fromNumber, toNumber))
            continue;
        const int n = dateKeyNumber(task.dateAssigned);
        // The number reads here because isCountedTask accepted it. Its Julian-day offset from from
        // is its index in dayCounts.
        const QDate day(n / 10000, (n / 100) % 100, n % 100);
        ++figures.dayCounts[std::size_t(day.toJulianDay() - fromJulian)];
        ++figures.completedCount;
    }

    for (const FocusSession &session : sessions) {
        const int day = dateKeyNumber(session.date);
        if (day == 0 || day < fromNumber || day > toNumber)
            continue;
        // Seconds come from the file as stored: a crafted value must not overflow the sum.
        if (__builtin_add_overflow(figures.totalFocusSeconds, session.seconds, &figures.totalFocusSeconds))
            figures.totalFocusSeconds =
                session.seconds > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        ++figures.sessionCount;
    }
    // Integer division: 3 sessions totalling 4000 seconds give 1333.
    if (figures.sessionCount > 0)
        figures.averageSeconds = figures.totalFocusSeconds / figures.sessionCount;
    return figures;
}

} // namespace quorvel::analytics
