/*
 * Assembles the notification services: one system clock, shared with the centre, a desktop
 * settings opener, and a centre. The freedesktop centre is used only when the session bus is
 * connected; otherwise a centre that shows nothing takes its place.
 */
#include "notifications/notification_services.h"

#include <QDBusConnection>

#include "notifications/freedesktop_notification_center.h"
#include "notifications/null_notification_center.h"
#include "platform/canberra_alert_sound.h"
#include "quorvel/toolkit/plugin_registry.h"

namespace quorvel::host {

NotificationServices createNotificationServices()
{
    NotificationServices services;
    services.clock = std::make_shared<toolkit::SystemClock>();
    services.settingsOpener = createNotificationSettingsOpener();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus nothing could reach a notification server.
    if (bus.isConnected()) {
        services.center = std::make_unique<FreedesktopNotificationCenter>(
            bus, NotificationStore(NotificationStore::defaultFilePath()), services.clock,
            std::make_shared<CanberraAlertSound>("message-new-instant", "Notification"));
    } else {
        services.center = std::make_unique<NullNotificationCenter>();
    }
    return services;
}

} // namespace quorvel::host
