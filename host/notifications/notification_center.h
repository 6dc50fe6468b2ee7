#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace quorvel::host {

enum class AuthorizationStatus { notDetermined, denied, authorized, provisional, ephemeral };

// A calendar match on the local hour and minute, repeating every day.
struct DailyTrigger {
    int hour = 0;
    int minute = 0;
};

struct NotificationRequest {
    QString identifier;
    QString title;
    QString body;
    bool defaultSound = true;
    std::optional<DailyTrigger> trigger; // none: delivered at once
};

// How a notification is presented while the application is in front.
struct PresentationOptions {
    bool alert = false;
    bool sound = false;
};

class NotificationCenterDelegate {
public:
    virtual ~NotificationCenterDelegate() = default;
    virtual PresentationOptions willPresentNotification(const NotificationRequest &request) = 0;
    // The person clicked one of our notifications (its default action).
    virtual void didReceiveResponse(const NotificationRequest &) {}
};

// The system's user-notification centre. Completions may run on any thread.
class NotificationCenter {
public:
    virtual ~NotificationCenter() = default;

    virtual void setDelegate(NotificationCenterDelegate *delegate) = 0;
    virtual void getAuthorizationStatus(std::function<void(AuthorizationStatus)> completion) = 0;
    // `error` is empty when the outcome came without one.
    virtual void requestAuthorization(std::function<void(bool granted, QString error)> completion) = 0;
    // `error` is empty when the request was accepted.
    virtual void addRequest(const NotificationRequest &request,
                            std::function<void(QString error)> completion) = 0;
    virtual void removePendingRequests(const QStringList &identifiers) = 0;
};

} // namespace quorvel::host
