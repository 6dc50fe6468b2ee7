#pragma once

#include <QList>
#include <QPointer>

#include <memory>

#include "focus/pomodoro_timer.h"
#include "focus/views/focus_notifications_dialog.h"
#include "services/views/notification_offer_dialog.h"
#include "settings_screen/views/macos_settings_screen.h"
#include "workspace/workspace_state.h"
#include "workspace/workspace_user.h"

class QWidget;

namespace quorvel {

class MessageBarStack;
class PageHost;

// What the workspace asks of the person, answered on screen: the "New project" dialog, the
// notes editor, the message bars, the focus and analytics sheets over the window and the
// settings page pushed over the workspace.
class ScreenWorkspaceUser final : public WorkspaceUser {
public:
    // The screen, the bars, the pages and what the settings page works with outlive this object.
    ScreenWorkspaceUser(QWidget &screen, MessageBarStack &bars, PageHost &pages,
                        const SettingsPageServices &settingsPage, std::shared_ptr<toolkit::Clock> clock);
    // The focus sheet shows this timer; the workspace that owns it is built after this object.
    void setTimer(PomodoroTimer &timer) { m_timer = &timer; }
    // The settings page's backups go through this workspace, built after this object too.
    void setWorkspace(WorkspaceState &workspace) { m_workspace = &workspace; }

    QCoro::Task<std::optional<QString>> askProjectName() override;
    QCoro::Task<std::optional<RichNotesResult>> editNotes(QString notes,
                                                          std::optional<QString> richNotes) override;
    QCoro::Task<bool> askToAllowNotifications() override;
    QCoro::Task<bool> askFocusNotifications(FocusPrompt prompt) override;
    void showMessageBar(const QString &text, const QString &actionLabel,
                        std::function<void()> onAction) override;
    void openFocusSheet() override;
    void openAnalytics(const TaskList &tasks, const QList<FocusSession> &sessions,
                       const QList<ProjectFolder> &projects, const QString &selectedProjectId) override;
    void openSettings() override;

    // A dialog or sheet of ours is open over the workspace.
    bool overlayOpen() const;

private:
    // Counts a dialog or sheet as open until it is gone.
    void track(QWidget *overlay);

    QWidget &m_screen;
    MessageBarStack &m_bars;
    PageHost &m_pages;
    const SettingsPageServices &m_settingsPage;
    std::shared_ptr<toolkit::Clock> m_clock;
    QPointer<PomodoroTimer> m_timer;
    QPointer<WorkspaceState> m_workspace;
    DialogNotificationOfferAsker m_offer;
    DialogFocusPromptAsker m_focusPrompt;
    QList<QPointer<QWidget>> m_overlays;
};

} // namespace quorvel
