#include "settings_screen/notification_settings.h"

#include <QPointer>

namespace quorvel {

NotificationSettings::NotificationSettings(NotificationService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

QCoro::Task<> NotificationSettings::refreshNotifications()
{
    QPointer<NotificationSettings> self(this);
    NotificationService *service = &m_service;
    const NotificationPermission permission = co_await service->status();
    const bool enabled = co_await service->isEnabled();
    if (!self)
        co_return;
    m_permission = permission;
    m_notificationsEnabled = enabled;
    // Neither granted nor refused after asking: nobody answered the request.
    m_noService = m_requestUnanswered && permission == NotificationPermission::notDetermined;
    Q_EMIT changed();
}

QCoro::Task<> NotificationSettings::toggleNotifications(bool value)
{
    QPointer<NotificationSettings> self(this);
    NotificationService *service = &m_service;
    bool granted = true;
    m_requestUnanswered = false;
    if (!value) {
        // Also takes away the scheduled morning summary.
        co_await service->setEnabled(false);
    } else if (m_permission == NotificationPermission::denied) {
        // Only the user can lift the block, in the system's settings.
        co_await service->openSystemSettings();
    } else if (m_permission == NotificationPermission::notDetermined) {
        // Switches the app's setting on when the system grants it.
        granted = co_await service->requestPermission();
    } else {
        co_await service->setEnabled(true);
    }
    if (!self)
        co_return;
    self->m_requestUnanswered = !granted;
    co_await self->refreshNotifications();
}

} // namespace quorvel
