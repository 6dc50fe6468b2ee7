#pragma once

#include <QKeySequence>
#include <QObject>

#include <functional>

class QShortcut;
class QWidget;

namespace quorvel {

class WorkspaceState;

// The shortcuts over the whole workspace screen: Ctrl+N adds a task, Ctrl+Shift+N a
// blocker, Ctrl+F opens the search, Ctrl+comma the settings and Ctrl+Shift+C asks for the
// standup message (standupRequested: the screen copies it). Each needs exactly its
// modifiers; held keys repeat. They do nothing while `blocked` says something is open over
// the workspace (a dialog, a sheet or a page), or while the screen is not shown.
class WorkspaceShortcuts final : public QObject {
    Q_OBJECT
public:
    WorkspaceShortcuts(QWidget &screen, WorkspaceState &state, std::function<bool()> blocked);

    QShortcut *addTask() const { return m_addTask; }
    QShortcut *addBlocker() const { return m_addBlocker; }
    QShortcut *search() const { return m_search; }
    QShortcut *settings() const { return m_settings; }
    QShortcut *standup() const { return m_standup; }

Q_SIGNALS:
    void standupRequested();

private:
    QShortcut *make(const QKeySequence &keys, std::function<void()> run);
    bool allowed() const;

    QWidget &m_screen;
    WorkspaceState &m_state;
    std::function<bool()> m_blocked;
    QShortcut *m_addTask;
    QShortcut *m_addBlocker;
    QShortcut *m_search;
    QShortcut *m_settings;
    QShortcut *m_standup;
};

} // namespace quorvel
