/*
 * Keeps the daily-triggered pending requests and calls the delivery callback when each is owed its
 * day's delivery. setPending replaces the list and arms; checkDue, run by either timer or by the
 * owner, marks owed requests as delivered today, re-arms, then calls the callback. arm aims the
 * single-shot precise timer at the earliest due time and keeps the minute check running while
 * anything is pending.
 */
#include "notifications/daily_scheduler.h"

#include "notifications/morning_schedule.h"

namespace quorvel::host {

namespace {
constexpr int periodicCheckMs = 60 * 1000;
// QTimer takes an int: aim at most a day ahead and look again then.
constexpr qint64 longestWaitMs = 24LL * 60 * 60 * 1000;
} // namespace

DailyScheduler::DailyScheduler(std::shared_ptr<const toolkit::Clock> clock, Deliver deliver, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_deliver(std::move(deliver))
{
    m_precise.setSingleShot(true);
    m_precise.setTimerType(Qt::PreciseTimer);
    connect(&m_precise, &QTimer::timeout, this, &DailyScheduler::checkDue);
    m_periodic.setInterval(periodicCheckMs);
    connect(&m_periodic, &QTimer::timeout, this, &DailyScheduler::checkDue);
}

bool DailyScheduler::isOwed(const PendingRequest &request, const QDateTime &now)
{
    if (!request.request.trigger)
        return false;
    const QDateTime local = now.toLocalTime();
    const QDateTime today(local.date(), QTime(request.request.trigger->hour, request.request.trigger->minute),
                          Qt::LocalTime);
    // The request must have been pending before today's trigger: one added at 09:30 with a 09:00
    // trigger is first owed tomorrow, not at once.
    return today.isValid() && today <= local && request.since < today &&
           request.lastDelivered != local.date();
}

QDateTime DailyScheduler::dueAt(const PendingRequest &request, const QDateTime &now) const
{
    if (isOwed(request, now))
        return now;
    return nextDailyDelivery(now, request.request.trigger->hour, request.request.trigger->minute);
}

void DailyScheduler::setPending(const QList<PendingRequest> &requests)
{
    m_requests.clear();
    for (const PendingRequest &r : requests) {
        if (r.request.trigger)
            m_requests.append(r);
    }
    arm();
}

void DailyScheduler::checkDue()
{
    const QDateTime now = m_clock->now();
    // Collected first: delivering may reach back and replace the list.
    QList<PendingRequest> due;
    for (PendingRequest &r : m_requests) {
        if (isOwed(r, now)) {
            // Marked here as well, so the re-arm below does not see it as owed again and fire the
            // precise timer at once.
            r.lastDelivered = now.toLocalTime().date();
            due.append(r);
        }
    }
    // Armed before delivering, because the callback may call setPending and replace m_requests.
    arm();
    for (const PendingRequest &r : due)
        m_deliver(r);
}

std::optional<QDateTime> DailyScheduler::nextDue(const QString &identifier) const
{
    const QDateTime now = m_clock->now();
    for (const PendingRequest &r : m_requests) {
        if (r.request.identifier == identifier)
            return dueAt(r, now);
    }
    return std::nullopt;
}

void DailyScheduler::arm()
{
    if (m_requests.isEmpty()) {
        m_precise.stop();
        m_periodic.stop();
        return;
    }
    const QDateTime now = m_clock->now();
    QDateTime earliest = dueAt(m_requests.first(), now);
    for (const PendingRequest &r : m_requests)
        earliest = std::min(earliest, dueAt(r, now));
    // With a 09:00 trigger and now 08:59:30 the wait is 30000 ms. An owed request gives 0, so it
    // fires on the next loop pass. A wait longer than a day is capped and aimed again then.
    const qint64 wait = std::clamp<qint64>(now.msecsTo(earliest), 0, longestWaitMs);
    m_precise.start(int(wait));
    if (!m_periodic.isActive())
        m_periodic.start();
}

} // namespace quorvel::host
