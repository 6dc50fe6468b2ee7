/*
 * Builds the pieces of the daily morning notification: a weekday number, the motivational line for
 * that weekday, a title from the task count, and the next local time a daily trigger fires.
 * Weekdays run 1 = Sunday to 7 = Saturday, and that numbering is the index into the line table.
 */
#include "notifications/morning_schedule.h"

#include <array>

namespace quorvel::host {

namespace {
const std::array<QString, 7> morningLines = {
    QStringLiteral("Start small. Momentum will follow."), QStringLiteral("One clear task at a time."),
    QStringLiteral("Make today quietly productive."),     QStringLiteral("Progress beats perfection."),
    QStringLiteral("Protect your focus this morning."),   QStringLiteral("A calm plan makes a strong day."),
    QStringLiteral("Finish what matters most."),
};
} // namespace

// Worked values: Sunday 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2, Saturday 6 % 7 + 1 = 7.
int calendarWeekday(const QDate &date)
{
    // Qt counts Monday = 1 .. Sunday = 7.
    return date.dayOfWeek() % 7 + 1;
}

QString morningLine(int weekday)
{
    if (weekday < 1 || weekday > 7)
        return {};
    return morningLines[std::size_t(weekday - 1)];
}

QString morningTitle(qint64 taskCount)
{
    if (taskCount == 1)
        return QStringLiteral("1 task planned today");
    return QString::number(taskCount) + QStringLiteral(" tasks planned today");
}

QDateTime nextDailyDelivery(const QDateTime &now, int hour, int minute)
{
    const QDateTime local = now.toLocalTime();
    QDate day = local.date();
    // Today is tried first, then the next two days. A candidate is skipped when that wall time
    // does not exist on its day, such as a daylight-saving gap, or when it is not strictly after
    // now. With now at 09:00 and a 9:00 trigger, tomorrow at 09:00 is returned.
    for (int i = 0; i < 3; ++i, day = day.addDays(1)) {
        const QDateTime candidate(day, QTime(hour, minute), Qt::LocalTime);
        if (candidate.isValid() && candidate > local)
            return candidate;
    }
    return QDateTime(day, QTime(hour, minute), Qt::LocalTime);
}

} // namespace quorvel::host
