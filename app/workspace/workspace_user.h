#pragma once

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "database/records.h"
#include "database/task_list.h"
#include "focus/focus_prompt.h"
#include "notes/rich_notes_result.h"
#include "services/notification_offer.h"

namespace quorvel {

// What the workspace asks of the person in front of it. The screen implements it with
// dialogs, sheets and pages; tests answer it directly. It must outlive the workspace state.
// The one-time "Stay on track" offer comes from NotificationOfferAsker, the question before
// the focus sheet ("Focus notifications are off") from FocusPromptAsker.
class WorkspaceUser : public NotificationOfferAsker, public FocusPromptAsker {
public:
    ~WorkspaceUser() override = default;

    // The "New project" dialog: the typed name (already trimmed), or none when cancelled.
    virtual QCoro::Task<std::optional<QString>> askProjectName() = 0;

    // The notes editor as a modal dialog: the saved document, or none when closed unsaved.
    virtual QCoro::Task<std::optional<RichNotesResult>> editNotes(QString notes,
                                                                  std::optional<QString> richNotes) = 0;

    // A floating bar with one action that stays until the user acts or dismisses it.
    // onAction runs when the action is pressed, at most once.
    virtual void showMessageBar(const QString &text, const QString &actionLabel,
                                std::function<void()> onAction) = 0;

    virtual void openFocusSheet() = 0;
    virtual void openAnalytics(const TaskList &tasks, const QList<FocusSession> &sessions,
                               const QList<ProjectFolder> &projects, const QString &selectedProjectId) = 0;
    virtual void openSettings() = 0;
};

} // namespace quorvel
