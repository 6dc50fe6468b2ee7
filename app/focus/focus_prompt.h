#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "services/notification_service.h"

namespace quorvel {

// The question asked before the focus sheet opens when notifications are not both
// authorised and switched on.
struct FocusPrompt {
    QString title;
    QString text;
    QString cancelLabel;  // the plain button: answers no
    QString confirmLabel; // the filled button: answers yes

    friend bool operator==(const FocusPrompt &, const FocusPrompt &) = default;
};

// Implemented by the view (a modal dialog) and answered by tests. Yields true only for the
// confirm button; closing the dialog any other way is false.
class FocusPromptAsker {
public:
    virtual ~FocusPromptAsker();
    virtual QCoro::Task<bool> askFocusNotifications(FocusPrompt prompt) = 0;
};

// The prompt for a system authorisation and in-app switch; none when both allow notifying.
std::optional<FocusPrompt> focusPromptFor(NotificationPermission status, bool switchedOn);

// Checks the authorisation and the switch and, when they do not both allow notifying and
// stillShown() holds, asks; on yes switches notifications on, then opens the system settings
// (denied) or asks the system for permission. Failures of the service reach the caller.
// The service and the asker must outlive the task; stillShown is checked before asking.
QCoro::Task<> ensureFocusNotifications(const NotificationService *service, FocusPromptAsker *asker,
                                       std::function<bool()> stillShown);

// The whole of opening the focus sheet: the prompt, then openSheet() if stillShown() still
// holds. A failing notification service is reported on the console and does not keep the
// sheet closed. Workspace: `showPomodoro()` awaits this with its guard and sheet opener.
QCoro::Task<> runShowPomodoro(const NotificationService *service, FocusPromptAsker *asker,
                              std::function<bool()> stillShown, std::function<void()> openSheet);

} // namespace quorvel
