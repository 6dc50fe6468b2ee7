#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <memory>

#include "notifications/notification_center.h"
#include "notifications/notification_store.h"
#include "quorvel/toolkit/plugins.h"

namespace quorvel::host {

class DailyScheduler;

// The notification centre on the freedesktop notifications service. Authorisation is
// granted once a notification server answers and is kept in the host's data file with the
// pending daily requests, which fire while the program runs (DailyScheduler makes up a
// delivery missed while it did not). Sound is played by us, since servers need not support
// it. Each notification carries the "default" action: the server invokes it when the
// notification is clicked, and the delegate hears of it.
class FreedesktopNotificationCenter final : public QObject, public NotificationCenter {
    Q_OBJECT
public:
    FreedesktopNotificationCenter(QDBusConnection bus, NotificationStore store,
                                  std::shared_ptr<const toolkit::Clock> clock,
                                  std::shared_ptr<toolkit::AlertSound> sound, QObject *parent = nullptr);
    ~FreedesktopNotificationCenter() override;

    void setDelegate(NotificationCenterDelegate *delegate) override { m_delegate = delegate; }
    void getAuthorizationStatus(std::function<void(AuthorizationStatus)> completion) override;
    void requestAuthorization(std::function<void(bool, QString)> completion) override;
    void addRequest(const NotificationRequest &request, std::function<void(QString)> completion) override;
    void removePendingRequests(const QStringList &identifiers) override;

    const NotificationState &state() const { return m_state; }
    DailyScheduler &scheduler() const { return *m_scheduler; }

private Q_SLOTS:
    void actionInvoked(uint id, const QString &actionKey);
    void notificationClosed(uint id, uint reason);

private:
    void present(const NotificationRequest &request, std::function<void(QString)> completion);
    void deliverDaily(const PendingRequest &request);
    PresentationOptions presentationFor(const NotificationRequest &request);
    QString persist();

    QDBusConnection m_bus;
    NotificationStore m_store;
    std::shared_ptr<const toolkit::Clock> m_clock;
    NotificationState m_state;
    std::shared_ptr<toolkit::AlertSound> m_sound;
    NotificationCenterDelegate *m_delegate = nullptr;
    DailyScheduler *m_scheduler;
    // What the server shows for us, by its id, until it is clicked or closed.
    QHash<uint, NotificationRequest> m_shown;
};

} // namespace quorvel::host
