#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/method_channel.h"
#include "quorvel/toolkit/plugins.h"

namespace quorvel {

enum class NotificationPermission { authorized, denied, notDetermined };

// App's client of the host's "quorvel/notifications" channel, plus the in-app switch kept
// in the preferences. It catches nothing: channel and preference failures reach the caller.
// App's start-up builds the one instance and hands it down; nothing reaches it globally.
class NotificationService final {
public:
    static inline const QString channelName = QStringLiteral("quorvel/notifications");

    NotificationService(toolkit::BinaryMessenger &messenger, toolkit::Preferences &preferences);

    QCoro::Task<NotificationPermission> status() const;
    QCoro::Task<bool> isEnabled() const;
    QCoro::Task<> setEnabled(bool enabled) const;
    QCoro::Task<bool> requestPermission() const;
    QCoro::Task<> openSystemSettings() const;
    QCoro::Task<> scheduleMorning(qint64 taskCount) const;
    QCoro::Task<> showFocusComplete() const;

private:
    toolkit::MethodChannel m_channel;
    toolkit::Preferences *m_preferences;
};

} // namespace quorvel
