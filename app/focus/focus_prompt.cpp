/*
 * Decides whether to ask about notifications before focusing and runs that ask-then-open sequence.
 * focusPromptFor builds the question from the system permission and the in-app switch.
 * ensureFocusNotifications awaits the service, asks through FocusPromptAsker and acts on a yes.
 * runShowPomodoro wraps it so that a failure is logged and the sheet still opens while stillShown
 * holds.
 */
#include "focus/focus_prompt.h"

#include <QLoggingCategory>

#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcFocus, "quorvel.focus")

namespace quorvel {

FocusPromptAsker::~FocusPromptAsker() = default;

std::optional<FocusPrompt> focusPromptFor(NotificationPermission status, bool switchedOn)
{
    if (status == NotificationPermission::authorized && switchedOn)
        return std::nullopt;
    FocusPrompt prompt;
    prompt.title = QStringLiteral("Focus notifications are off");
    prompt.text = QStringLiteral("Enable notifications so Quorvel can tell you when the timer finishes.");
    prompt.cancelLabel = QStringLiteral("Continue without");
    // The label names what a yes does: open the settings when denied, otherwise request
    // permission. Example: authorized but switched off gives "Enable".
    prompt.confirmLabel =
        status == NotificationPermission::denied ? QStringLiteral("Open Settings") : QStringLiteral("Enable");
    return prompt;
}

QCoro::Task<> ensureFocusNotifications(const NotificationService *service, FocusPromptAsker *asker,
                                       std::function<bool()> stillShown)
{
    const NotificationPermission status = co_await service->status();
    const bool switchedOn = co_await service->isEnabled();
    const std::optional<FocusPrompt> prompt = focusPromptFor(status, switchedOn);
    // Checked after the service awaits, since the view may have closed meanwhile.
    if (!prompt || !stillShown())
        co_return;
    const bool yes = co_await asker->askFocusNotifications(*prompt);
    if (!yes)
        co_return;
    // The switch goes on before the system step, whatever that step later yields.
    co_await service->setEnabled(true);
    if (status == NotificationPermission::denied)
        co_await service->openSystemSettings();
    else
        co_await service->requestPermission();
}

QCoro::Task<> runShowPomodoro(const NotificationService *service, FocusPromptAsker *asker,
                              std::function<bool()> stillShown, std::function<void()> openSheet)
{
    try {
        co_await ensureFocusNotifications(service, asker, stillShown);
    } catch (const std::exception &e) {
        // Not being able to notify must not keep the user from focusing.
        qCWarning(lcFocus).noquote() << "focus notifications check failed:" << e.what();
    }
    // Checked again, since the prompt may have waited on the user.
    if (!stillShown())
        co_return;
    openSheet();
}

} // namespace quorvel
