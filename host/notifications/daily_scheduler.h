#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "notifications/notification_store.h"
#include "quorvel/toolkit/plugins.h"

namespace quorvel::host {

// Delivers daily-triggered requests while the program runs, the way the system would
// have, even for the time the program was not running:
// - a request is owed today's delivery when today's trigger time has come, the request
//   was already pending then, and it was not delivered today;
// - so a program started after 09:00 delivers the morning summary it missed, once, with
//   the title and body stored with it; one started the next day does not deliver
//   yesterday's, and nothing pending means nothing is delivered.
// A precise timer aims at the next trigger time; a check every minute catches what a
// suspended machine slept through.
class DailyScheduler final : public QObject {
    Q_OBJECT
public:
    // Called for each delivery; the caller records it as delivered today.
    using Deliver = std::function<void(const PendingRequest &)>;

    DailyScheduler(std::shared_ptr<const toolkit::Clock> clock, Deliver deliver, QObject *parent = nullptr);

    // Replaces what is scheduled (requests without a daily trigger are ignored).
    void setPending(const QList<PendingRequest> &requests);
    // Delivers every request that is owed its delivery, then aims at the next one.
    void checkDue();

    // When the request is next delivered: now when it is owed a delivery.
    std::optional<QDateTime> nextDue(const QString &identifier) const;

    // Whether `request` is owed today's delivery at `now`.
    static bool isOwed(const PendingRequest &request, const QDateTime &now);

private:
    void arm();
    QDateTime dueAt(const PendingRequest &request, const QDateTime &now) const;

    std::shared_ptr<const toolkit::Clock> m_clock;
    Deliver m_deliver;
    QList<PendingRequest> m_requests;
    QTimer m_precise;
    QTimer m_periodic;
};

} // namespace quorvel::host
