/*
 * Answers calls on the notifications channel by turning each method name into a NotificationCenter
 * call. Loose argument maps become requests, with fallbacks for missing or mistyped values.
 * Results are reduced to plain texts and booleans. Each branch answers its result exactly once,
 * either at once or from the centre's completion. installNotificationHandler copies the context
 * into the channel's handler, so the objects it points to must outlive the channel.
 */
#include "notifications/notification_handler.h"

#include <QUuid>

#include "notifications/morning_schedule.h"
#include "notifications/notification_center.h"
#include "notifications/notification_settings_opener.h"

namespace quorvel::host {

namespace {

// Arguments of the wrong shape count as absent.
QVariantMap argumentMap(const QVariant &arguments)
{
    return arguments.typeId() == QMetaType::QVariantMap ? arguments.toMap() : QVariantMap();
}

QString textArgument(const QVariantMap &map, const QString &key, const QString &fallback)
{
    const QVariant v = map.value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : fallback;
}

// Only integer types are accepted. A double such as 3.0 or a numeric string gets the fallback.
qint64 integerArgument(const QVariantMap &map, const QString &key, qint64 fallback)
{
    const QVariant v = map.value(key);
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
        return v.toLongLong();
    default:
        return fallback;
    }
}

// Collapses five statuses into three answers: provisional counts as authorized, and ephemeral
// counts as notDetermined.
QString statusText(AuthorizationStatus status)
{
    switch (status) {
    case AuthorizationStatus::authorized:
    case AuthorizationStatus::provisional:
        return QStringLiteral("authorized");
    case AuthorizationStatus::denied:
        return QStringLiteral("denied");
    case AuthorizationStatus::notDetermined:
    case AuthorizationStatus::ephemeral:
        break;
    }
    return QStringLiteral("notDetermined");
}

// With taskCount missing, the title reads "0 tasks planned today". The body is picked from the
// weekday of `now` once, when the request is built, and the trigger is fixed at 9:00 each day.
NotificationRequest morningRequest(const QVariantMap &arguments, const QDateTime &now)
{
    const qint64 taskCount = integerArgument(arguments, QStringLiteral("taskCount"), 0);
    NotificationRequest request;
    request.identifier = morningIdentifier;
    request.title = morningTitle(taskCount);
    request.body = morningLine(calendarWeekday(now.date()));
    request.defaultSound = true;
    request.trigger = DailyTrigger{9, 0};
    return request;
}

} // namespace

void handleNotificationCall(const NotificationHandlerContext &context, const toolkit::MethodCall &call,
                            const toolkit::MethodResult &result)
{
    // context.center must be set; it is dereferenced without a check.
    NotificationCenter &center = *context.center;
    const QString &method = call.method;

    if (method == QLatin1String("status")) {
        // The result is captured by value because the completion may run later and on another
        // thread.
        center.getAuthorizationStatus(
            [result](AuthorizationStatus status) { result.success(statusText(status)); });
    } else if (method == QLatin1String("request")) {
        // The error that may come with the outcome is not the caller's business.
        center.requestAuthorization([result](bool granted, const QString &) { result.success(granted); });
    } else if (method == QLatin1String("openSettings")) {
        // A missing opener is not an error: the call succeeds either way, since opening is never
        // reported.
        if (context.settings)
            context.settings->open();
        result.success();
    } else if (method == QLatin1String("show")) {
        const QVariantMap arguments = argumentMap(call.arguments);
        NotificationRequest request;
        // Each call gets a fresh identifier, so two shown notifications never share one. With no
        // trigger set, the request is delivered at once.
        request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
        request.title = textArgument(arguments, QStringLiteral("title"), QStringLiteral("Quorvel"));
        request.body =
            textArgument(arguments, QStringLiteral("body"), QStringLiteral("Focus session complete."));
        center.addRequest(request, [result](const QString &error) { result.success(error.isEmpty()); });
    } else if (method == QLatin1String("scheduleMorning")) {
        const NotificationRequest request = morningRequest(argumentMap(call.arguments), context.clock->now());
        // The old morning request is removed before the new one is added, so at most one stays
        // pending. The new one starts its pending time afresh.
        center.removePendingRequests({morningIdentifier});
        center.addRequest(request, [result](const QString &error) { result.success(error.isEmpty()); });
    } else if (method == QLatin1String("cancelMorning")) {
        center.removePendingRequests({morningIdentifier});
        result.success();
    } else {
        // Any other method name is answered as not implemented rather than as an error.
        result.notImplemented();
    }
}

void installNotificationHandler(toolkit::BinaryMessenger &messenger, NotificationHandlerContext context)
{
    // The context is copied into the handler, so changes to the caller's copy later have no
    // effect.
    toolkit::MethodChannel(messenger, notificationsChannelName)
        .setMethodCallHandler([context](const toolkit::MethodCall &call, toolkit::MethodResult result) {
            handleNotificationCall(context, call, result);
        });
}

} // namespace quorvel::host
