#pragma once

#include <QWidget>

#include <memory>

#include "ui/app_context.h"

namespace quorvel {

class WorkspaceState;
class WorkspaceUser;

// The main screen. Its workspace state owns the store for as long as the screen exists.
class MacosWorkspaceScreen final : public QWidget {
    Q_OBJECT
public:
    explicit MacosWorkspaceScreen(const AppContext &context, QWidget *parent = nullptr);
    ~MacosWorkspaceScreen() override;

    WorkspaceState &state() const { return *m_state; }

private:
    AppContext m_context;
    std::unique_ptr<WorkspaceUser> m_user;
    std::unique_ptr<WorkspaceState> m_state;
};

} // namespace quorvel
