/*
 * Answers the workspace's requests on screen by handing each one to a dialog, a sheet, the message
 * bar stack or the page host, with the screen widget as the parent. The awaited asks return the
 * dialog's task as it is, while the focus and analytics sheets are started detached so the caller
 * does not wait for them. The timer and the workspace are set after construction and held as
 * guarded pointers. The focus sheet opens, and the settings page gets a backups section factory,
 * only while these are set and still alive.
 */
#include "workspace/views/screen_workspace_user.h"

#include <QApplication>
#include <QWidget>

#include <quorvel/toolkit/async.h>

#include "analytics/views/macos_analytics_sheet.h"
#include "focus/views/focus_sheet.h"
#include "notes/views/macos_notes_sheet.h"
#include "ui/message_bar_stack.h"
#include "ui/page_host.h"
#include "workspace/views/backups_section.h"
#include "workspace/views/new_project_dialog.h"

namespace quorvel {

ScreenWorkspaceUser::ScreenWorkspaceUser(QWidget &screen, MessageBarStack &bars, PageHost &pages,
                                         const SettingsPageServices &settingsPage,
                                         std::shared_ptr<toolkit::Clock> clock)
    : m_screen(screen)
    , m_bars(bars)
    , m_pages(pages)
    , m_settingsPage(settingsPage)
    , m_clock(std::move(clock))
    , m_offer(&screen)
    , m_focusPrompt(&screen)
{
}

void ScreenWorkspaceUser::track(QWidget *overlay)
{
    // Drops entries whose widget has been destroyed, since a QPointer reads null then, so the list
    // does not keep growing with every dialog shown.
    m_overlays.removeAll(nullptr);
    m_overlays.append(overlay);
}

bool ScreenWorkspaceUser::overlayOpen() const
{
    // A tracked widget counts only while it is visible; one that is hidden but still exists does
    // not.
    for (const QPointer<QWidget> &overlay : m_overlays) {
        if (overlay && overlay->isVisible())
            return true;
    }
    // Falls back to any modal widget the application reports as active, so a modal dialog that was
    // never tracked here still counts.
    return QApplication::activeModalWidget() != nullptr;
}

QCoro::Task<std::optional<QString>> ScreenWorkspaceUser::askProjectName()
{
    return askNewProjectName(&m_screen);
}

QCoro::Task<std::optional<RichNotesResult>> ScreenWorkspaceUser::editNotes(QString notes,
                                                                           std::optional<QString> richNotes)
{
    return MacosNotesSheet::open(&m_screen, notes, richNotes, *m_settingsPage.theme, *m_settingsPage.urls);
}

QCoro::Task<bool> ScreenWorkspaceUser::askToAllowNotifications()
{
    return m_offer.askToAllowNotifications();
}

QCoro::Task<bool> ScreenWorkspaceUser::askFocusNotifications(FocusPrompt prompt)
{
    return m_focusPrompt.askFocusNotifications(std::move(prompt));
}

void ScreenWorkspaceUser::showMessageBar(const QString &text, const QString &actionLabel,
                                         std::function<void()> onAction)
{
    m_bars.showMessage(text, actionLabel, std::move(onAction));
}

void ScreenWorkspaceUser::openFocusSheet()
{
    // With no timer, or once the timer has been destroyed (m_timer is a QPointer), the sheet has
    // nothing to show and the call does nothing.
    if (m_timer)
        toolkit::startDetached(FocusSheet::open(&m_screen, *m_timer, *m_settingsPage.theme), "focus sheet");
}

void ScreenWorkspaceUser::openAnalytics(const TaskList &tasks, const QList<FocusSession> &sessions,
                                        const QList<ProjectFolder> &projects,
                                        const QString &selectedProjectId)
{
    // Started detached: the sheet runs on its own and this returns at once. The string labels the
    // detached task.
    toolkit::startDetached(MacosAnalyticsSheet::open(&m_screen, tasks, sessions, projects, selectedProjectId,
                                                     m_clock, *m_settingsPage.theme),
                           "analytics sheet");
}

void ScreenWorkspaceUser::openSettings()
{
    // Stays empty when no workspace is set, so the settings screen is given no backups section
    // factory.
    MacosSettingsScreen::SectionFactory backups;
    if (m_workspace) {
        // Captures raw workspace and theme pointers. The factory runs later, when the settings
        // screen builds its section, so the workspace must still be alive by then.
        backups = [workspace = m_workspace.data(), theme = m_settingsPage.theme](QWidget *parent) {
            return new BackupsSection(*workspace, *theme, parent);
        };
    }
    m_pages.pushPage(new MacosSettingsScreen(m_settingsPage, m_pages, backups));
}

} // namespace quorvel
