#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

#include "services/notification_service.h"

namespace quorvel {

// What the settings page shows of notifications: the system's permission and the app's own
// switch, as last read from the service. They are read when the page opens and after each
// change of the switch, never otherwise; a read that ends after the owner is gone is dropped.
class NotificationSettings final : public QObject {
    Q_OBJECT
public:
    // `service` outlives this object and every task it starts.
    explicit NotificationSettings(NotificationService &service, QObject *parent = nullptr);

    NotificationPermission permission() const { return m_permission; }
    bool notificationsEnabled() const { return m_notificationsEnabled; }
    // The system has blocked notifications: the switch cannot turn them on.
    bool isBlocked() const { return m_permission == NotificationPermission::denied; }
    // What the switch shows: on while the app's switch is on and the system allows it.
    bool switchOn() const { return m_notificationsEnabled && !isBlocked(); }
    // The last request to turn notifications on found nobody to ask: the system neither
    // granted nor refused them, so no notification service is running.
    bool noService() const { return m_noService; }

    QCoro::Task<> refreshNotifications();
    // Applies a turn of the switch, then reads both values again.
    QCoro::Task<> toggleNotifications(bool value);

Q_SIGNALS:
    // After every read, changed or not.
    void changed();

private:
    NotificationService &m_service;
    NotificationPermission m_permission = NotificationPermission::notDetermined;
    bool m_notificationsEnabled = true;
    bool m_noService = false;
    bool m_requestUnanswered = false;
};

} // namespace quorvel
