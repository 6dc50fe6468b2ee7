#pragma once

#include "notifications/notification_center.h"

namespace quorvel::host {

// Used when the desktop offers no notification service: nothing is ever authorised or
// shown, and every call still completes.
class NullNotificationCenter final : public NotificationCenter {
public:
    void setDelegate(NotificationCenterDelegate *) override {}
    void getAuthorizationStatus(std::function<void(AuthorizationStatus)> completion) override
    {
        completion(AuthorizationStatus::notDetermined);
    }
    void requestAuthorization(std::function<void(bool, QString)> completion) override
    {
        completion(false, QStringLiteral("no notification service"));
    }
    void addRequest(const NotificationRequest &, std::function<void(QString)> completion) override
    {
        completion(QStringLiteral("no notification service"));
    }
    void removePendingRequests(const QStringList &) override {}
};

} // namespace quorvel::host
