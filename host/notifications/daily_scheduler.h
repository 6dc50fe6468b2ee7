#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

#include "notifications/notification_center.h"
#include "quorvel/toolkit/plugins.h"

namespace quorvel::host {

// Fires daily-triggered requests while the program runs. A precise timer aims at the next
// due moment; a minute-by-minute check catches what a suspended machine slept through.
class DailyScheduler final : public QObject {
    Q_OBJECT
public:
    using Deliver = std::function<void(const NotificationRequest &)>;

    DailyScheduler(std::shared_ptr<const toolkit::Clock> clock, Deliver deliver, QObject *parent = nullptr);

    // Replaces what is scheduled; each request is next due at its first match after now.
    void setPending(const QList<NotificationRequest> &requests);
    // Delivers every request whose moment has come, then aims at the next one.
    void checkDue();

    std::optional<QDateTime> nextDue(const QString &identifier) const;

private:
    void arm();

    struct Entry {
        NotificationRequest request;
        QDateTime due;
    };
    std::shared_ptr<const toolkit::Clock> m_clock;
    Deliver m_deliver;
    QList<Entry> m_entries;
    QTimer m_precise;
    QTimer m_periodic;
};

} // namespace quorvel::host
