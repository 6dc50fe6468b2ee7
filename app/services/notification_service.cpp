/*
 * Talks to the host's notifications channel by method name and keeps the in-app switch in the
 * preferences. status maps the channel's text answer to a NotificationPermission.
 * requestPermission asks the host and, on a true answer, turns the switch on. setEnabled writes
 * the switch and, when turning it off, cancels the morning summary. showFocusComplete checks the
 * switch before asking the host to show anything.
 */
#include "services/notification_service.h"

#include "settings/app_settings.h"

namespace quorvel {

namespace {
// Built outside the coroutines: GCC 12 miscompiles braced maps of literals inside them.
QVariantMap focusCompleteArguments()
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("title"), QStringLiteral("Focus complete"));
    arguments.insert(QStringLiteral("body"), QStringLiteral("Your Pomodoro session has finished."));
    return arguments;
}

QVariantMap taskCountArguments(qint64 taskCount)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("taskCount"), taskCount);
    return arguments;
}
} // namespace

NotificationService::NotificationService(toolkit::BinaryMessenger &messenger,
                                         toolkit::Preferences &preferences)
    : m_channel(messenger, channelName)
    , m_preferences(&preferences)
{
}

QCoro::Task<NotificationPermission> NotificationService::status() const
{
    const QVariant answer = co_await m_channel.invokeMethod(QStringLiteral("status"));
    // An answer with no value reads as not determined rather than as an error; a value of any
    // non-text type throws.
    if (!answer.isValid())
        co_return NotificationPermission::notDetermined;
    if (answer.typeId() != QMetaType::QString)
        throw toolkit::MalformedAnswerError("the status answer is not text");
    const QString text = answer.toString();
    if (text == QLatin1String("authorized"))
        co_return NotificationPermission::authorized;
    if (text == QLatin1String("denied"))
        co_return NotificationPermission::denied;
    // Any other text, known or not, counts as not determined.
    co_return NotificationPermission::notDetermined;
}

QCoro::Task<bool> NotificationService::isEnabled() const
{
    // With no stored value, notifications count as on.
    co_return m_preferences->boolValue(PreferenceKeys::notificationsEnabled).value_or(true);
}

QCoro::Task<> NotificationService::setEnabled(bool enabled) const
{
    // The preference is written first; if that write throws, the channel is never called.
    m_preferences->setBool(PreferenceKeys::notificationsEnabled, enabled);
    // Turning on schedules nothing here; only turning off talks to the host, to cancel the pending
    // morning summary.
    if (!enabled)
        co_await m_channel.invokeMethod(QStringLiteral("cancelMorning"));
}

QCoro::Task<bool> NotificationService::requestPermission() const
{
    const QVariant answer = co_await m_channel.invokeMethod(QStringLiteral("request"));
    // Only a boolean true counts as granted; an absent answer or one of another type is a refusal.
    const bool granted = answer.typeId() == QMetaType::Bool && answer.toBool();
    if (granted)
        co_await setEnabled(true);
    co_return granted;
}

QCoro::Task<> NotificationService::openSystemSettings() const
{
    co_await m_channel.invokeMethod(QStringLiteral("openSettings"));
}

QCoro::Task<> NotificationService::scheduleMorning(qint64 taskCount) const
{
    // Sends the count under the taskCount key.
    co_await m_channel.invokeMethod(QStringLiteral("scheduleMorning"), taskCountArguments(taskCount));
}

QCoro::Task<> NotificationService::showFocusComplete() const
{
    // Awaited on its own line: GCC 12 miscompiles co_await inside a condition (the caller
    // is later resumed through a dangling handle).
    const bool enabled = co_await isEnabled();
    // When switched off in the app, nothing is shown, whatever the system permission is.
    if (!enabled)
        co_return;
    co_await m_channel.invokeMethod(QStringLiteral("show"), focusCompleteArguments());
}

} // namespace quorvel
