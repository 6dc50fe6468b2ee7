#pragma once

#include <QWidget>

#include <memory>

namespace quorvel {

class NotificationService;
class WorkspaceState;
class WorkspaceUser;

namespace toolkit {
class PluginRegistry;
}

// The main screen. Its workspace state owns the store for as long as the screen exists;
// the store's file, the clock, the preferences and the alert sound come from `platform`.
// `notifications` must outlive the screen.
class MacosWorkspaceScreen final : public QWidget {
    Q_OBJECT
public:
    MacosWorkspaceScreen(const toolkit::PluginRegistry &platform, NotificationService &notifications,
                         QWidget *parent = nullptr);
    ~MacosWorkspaceScreen() override;

    WorkspaceState &state() const { return *m_state; }

private:
    std::unique_ptr<WorkspaceUser> m_user;
    std::unique_ptr<WorkspaceState> m_state;
};

} // namespace quorvel
