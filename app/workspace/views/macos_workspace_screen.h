#pragma once

#include <QWidget>

#include <memory>

#include "settings_screen/views/macos_settings_screen.h"

namespace quorvel {

class NotificationService;
class PageHost;
class WorkspaceState;
class WorkspaceUser;

namespace toolkit {
class PluginRegistry;
}

// The main screen. Its workspace state owns the store for as long as the screen exists;
// the store's file, the clock, the preferences and the alert sound come from `platform`.
// `notifications` and `pages` (where settings open over it) must outlive the screen;
// `settingsPage` is what the settings page works with.
class MacosWorkspaceScreen final : public QWidget {
    Q_OBJECT
public:
    MacosWorkspaceScreen(const toolkit::PluginRegistry &platform, NotificationService &notifications,
                         PageHost &pages, SettingsPageServices settingsPage, QWidget *parent = nullptr);
    ~MacosWorkspaceScreen() override;

    WorkspaceState &state() const { return *m_state; }

    // Pushes the settings page over the workspace.
    void openSettings();

private:
    PageHost &m_pages;
    SettingsPageServices m_settingsPage;
    std::unique_ptr<WorkspaceUser> m_user;
    std::unique_ptr<WorkspaceState> m_state;
};

} // namespace quorvel
