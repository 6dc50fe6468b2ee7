#pragma once

#include <QDateTime>
#include <QString>

namespace quorvel::host {

inline const QString morningIdentifier = QStringLiteral("quorvel-morning");

// 1 = Sunday through 7 = Saturday.
int calendarWeekday(const QDate &date);
// The line for a weekday numbered as above; empty outside 1..7.
QString morningLine(int weekday);
QString morningTitle(qint64 taskCount);

// The first local time hour:minute strictly after `now`. Computed on calendar days, so a
// daylight-saving change makes the wait an hour shorter or longer, never the time of day.
QDateTime nextDailyDelivery(const QDateTime &now, int hour, int minute);

} // namespace quorvel::host
