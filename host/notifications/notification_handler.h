#pragma once

#include <QString>

#include <functional>

#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/method_channel.h"
#include "quorvel/toolkit/plugins.h"

namespace quorvel::host {

class NotificationCenter;
class NotificationSettingsOpener;

inline const QString notificationsChannelName = QStringLiteral("quorvel/notifications");

// What the notifications handler works with; all must outlive the channel.
struct NotificationHandlerContext {
    NotificationCenter *center = nullptr;
    NotificationSettingsOpener *settings = nullptr;
    const toolkit::Clock *clock = nullptr;
};

// Answers one call of the notifications channel, exactly once, never with an error.
void handleNotificationCall(const NotificationHandlerContext &context, const toolkit::MethodCall &call,
                            const toolkit::MethodResult &result);

void installNotificationHandler(toolkit::BinaryMessenger &messenger, NotificationHandlerContext context);

} // namespace quorvel::host
