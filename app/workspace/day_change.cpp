#include "workspace/day_change.h"

namespace quorvel {

qint64 dayChangeDelayMs(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    // startOfDay() rather than 00:00: in zones whose clocks skip midnight it is the first
    // instant that exists.
    const QDateTime next = local.date().addDays(1).startOfDay();
    return local.msecsTo(next) + 1000;
}

} // namespace quorvel
