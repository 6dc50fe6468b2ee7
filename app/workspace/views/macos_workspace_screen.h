#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "settings_screen/views/macos_settings_screen.h"

namespace quorvel {

class DateSidebar;
class MainArea;
class MessageBar;
class MessageBarStack;
class NotificationService;
class PageHost;
class ScreenWorkspaceUser;
class SidebarArea;
class ThemeProvider;
class WorkspaceShortcuts;
class WorkspaceState;
class WorkspaceToolbar;

namespace toolkit {
class PluginRegistry;
}

// The main screen: the toolbar, the date sidebar at the left, the main area, the message
// bars at the bottom and the workspace shortcuts. Its workspace state owns the store for as
// long as the screen exists; the store's file, the clock, the preferences and the alert
// sound come from `platform`. `notifications` and `pages` (where settings open over it) must outlive the
// screen; `settingsPage` is what the settings page works with, and its theme the screen's.
class MacosWorkspaceScreen final : public QWidget {
    Q_OBJECT
public:
    MacosWorkspaceScreen(const toolkit::PluginRegistry &platform, NotificationService &notifications,
                         PageHost &pages, SettingsPageServices settingsPage, QWidget *parent = nullptr);
    ~MacosWorkspaceScreen() override;

    WorkspaceState &state() const { return *m_state; }
    WorkspaceToolbar *toolbar() const { return m_toolbar; }
    SidebarArea *sidebarArea() const { return m_sidebarArea; }
    DateSidebar *sidebar() const;
    MainArea *mainArea() const { return m_mainArea; }
    MessageBarStack *messageBars() const { return m_bars; }
    WorkspaceShortcuts *shortcuts() const { return m_shortcuts; }
    // A dialog or sheet is open over the workspace.
    bool overlayOpen() const;
    // Puts the selected project's standup message for the shown day on the clipboard and
    // says so in a message bar. While earlier days are not loaded, says why it waits instead.
    void copyStandup();

private:
    void chainSidebar(DateSidebar *sidebar);
    void showLoadProblem();

    PageHost &m_pages;
    SettingsPageServices m_settingsPage;
    MessageBarStack *m_bars;
    std::unique_ptr<ScreenWorkspaceUser> m_user;
    std::unique_ptr<WorkspaceState> m_state;
    WorkspaceToolbar *m_toolbar = nullptr;
    SidebarArea *m_sidebarArea = nullptr;
    MainArea *m_mainArea = nullptr;
    WorkspaceShortcuts *m_shortcuts = nullptr;
    // The last "Standup copied" bar: copying again replaces it rather than stacking another.
    QPointer<MessageBar> m_standupBar;
    // Earlier days could not be read; gone once they are.
    QPointer<MessageBar> m_loadBar;
};

} // namespace quorvel
