#include "workspace/views/screen_workspace_user.h"

#include <QApplication>
#include <QWidget>

#include "ui/message_bar_stack.h"
#include "ui/page_host.h"
#include "workspace/views/new_project_dialog.h"
#include "workspace/views/stand_ins.h"

namespace quorvel {

ScreenWorkspaceUser::ScreenWorkspaceUser(QWidget &screen, MessageBarStack &bars, PageHost &pages,
                                         const SettingsPageServices &settingsPage)
    : m_screen(screen)
    , m_bars(bars)
    , m_pages(pages)
    , m_settingsPage(settingsPage)
    , m_offer(&screen)
    , m_focusPrompt(&screen)
{
}

void ScreenWorkspaceUser::track(QWidget *overlay)
{
    m_overlays.removeAll(nullptr);
    m_overlays.append(overlay);
}

bool ScreenWorkspaceUser::overlayOpen() const
{
    for (const QPointer<QWidget> &overlay : m_overlays) {
        if (overlay && overlay->isVisible())
            return true;
    }
    return QApplication::activeModalWidget() != nullptr;
}

QCoro::Task<std::optional<QString>> ScreenWorkspaceUser::askProjectName()
{
    return askNewProjectName(&m_screen);
}

QCoro::Task<std::optional<RichNotesResult>> ScreenWorkspaceUser::editNotes(QString, std::optional<QString>)
{
    // The notes editor sheet goes here; until then the sheet opens empty and saves nothing.
    auto *sheet = new SheetStandIn(QStringLiteral("Notes"), QStringLiteral("notesSheet"), &m_screen);
    track(sheet);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    co_return std::nullopt;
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
    // The focus sheet goes here.
    auto *sheet = new SheetStandIn(QStringLiteral("Focus"), QStringLiteral("focusSheet"), &m_screen);
    track(sheet);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void ScreenWorkspaceUser::openAnalytics(const TaskList &, const QList<FocusSession> &,
                                        const QList<ProjectFolder> &, const QString &)
{
    // The analytics sheet goes here, given the lists as they are now.
    auto *sheet = new SheetStandIn(QStringLiteral("Analytics"), QStringLiteral("analyticsSheet"), &m_screen);
    track(sheet);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void ScreenWorkspaceUser::openSettings()
{
    m_pages.pushPage(new MacosSettingsScreen(m_settingsPage, m_pages));
}

} // namespace quorvel
