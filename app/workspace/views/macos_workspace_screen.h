#pragma once

#include <QWidget>

#include <memory>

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
// `notifications` and `pages` (where settings open over it) must outlive the screen.
class MacosWorkspaceScreen final : public QWidget {
    Q_OBJECT
public:
    MacosWorkspaceScreen(const toolkit::PluginRegistry &platform, NotificationService &notifications,
                         PageHost &pages, QWidget *parent = nullptr);
    ~MacosWorkspaceScreen() override;

    WorkspaceState &state() const { return *m_state; }

private:
    PageHost &m_pages;
    std::unique_ptr<WorkspaceUser> m_user;
    std::unique_ptr<WorkspaceState> m_state;
};

} // namespace quorvel
