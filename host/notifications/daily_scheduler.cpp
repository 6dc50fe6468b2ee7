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

void DailyScheduler::setPending(const QList<NotificationRequest> &requests)
{
    const QDateTime now = m_clock->now();
    m_entries.clear();
    for (const NotificationRequest &r : requests) {
        if (r.trigger)
            m_entries.append({r, nextDailyDelivery(now, r.trigger->hour, r.trigger->minute)});
    }
    arm();
}

void DailyScheduler::checkDue()
{
    const QDateTime now = m_clock->now();
    // Collected first: delivering may reach back and replace the list.
    QList<NotificationRequest> due;
    for (Entry &e : m_entries) {
        if (e.due <= now) {
            due.append(e.request);
            e.due = nextDailyDelivery(now, e.request.trigger->hour, e.request.trigger->minute);
        }
    }
    arm();
    for (const NotificationRequest &r : due)
        m_deliver(r);
}

std::optional<QDateTime> DailyScheduler::nextDue(const QString &identifier) const
{
    for (const Entry &e : m_entries) {
        if (e.request.identifier == identifier)
            return e.due;
    }
    return std::nullopt;
}

void DailyScheduler::arm()
{
    if (m_entries.isEmpty()) {
        m_precise.stop();
        m_periodic.stop();
        return;
    }
    QDateTime earliest = m_entries.first().due;
    for (const Entry &e : m_entries)
        earliest = std::min(earliest, e.due);
    const qint64 wait = std::clamp<qint64>(m_clock->now().msecsTo(earliest), 0, longestWaitMs);
    m_precise.start(int(wait));
    if (!m_periodic.isActive())
        m_periodic.start();
}

} // namespace quorvel::host
