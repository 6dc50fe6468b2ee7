#pragma once

#include <memory>

#include "notifications/notification_center.h"
#include "notifications/notification_settings_opener.h"
#include "quorvel/toolkit/plugins.h"

namespace quorvel::host {

struct NotificationServices {
    std::shared_ptr<const toolkit::Clock> clock;
    std::unique_ptr<NotificationCenter> center;
    std::unique_ptr<NotificationSettingsOpener> settingsOpener;
};

// The freedesktop notification centre on the session bus, or one that shows nothing when
// there is no session bus.
NotificationServices createNotificationServices();

} // namespace quorvel::host
