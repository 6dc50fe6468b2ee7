#include "workspace/views/workspace_shortcuts.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

#include "quorvel/toolkit/async.h"
#include "workspace/workspace_state.h"

namespace quorvel {

WorkspaceShortcuts::WorkspaceShortcuts(QWidget &screen, WorkspaceState &state, std::function<bool()> blocked)
    : QObject(&screen)
    , m_screen(screen)
    , m_state(state)
    , m_blocked(std::move(blocked))
{
    // Qt::CTRL is the Control key here and Command on a Mac.
    m_addTask = make(QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        toolkit::startDetached(m_state.addTask(TaskKind::task), "addTask (shortcut)");
    });
    m_addBlocker = make(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), [this] {
        toolkit::startDetached(m_state.addTask(TaskKind::blocker), "addTask (shortcut)");
    });
    m_search = make(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { m_state.showSearch(); });
    m_settings = make(QKeySequence(Qt::CTRL | Qt::Key_Comma), [this] { m_state.openSettings(); });
    m_standup = make(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { Q_EMIT standupRequested(); });
}

QShortcut *WorkspaceShortcuts::make(const QKeySequence &keys, std::function<void()> run)
{
    // A key sequence matches only its own modifiers, so Alt or Meta held, or Shift on the
    // others, is a different sequence; Caps Lock and Num Lock are not modifiers at all.
    auto *shortcut = new QShortcut(keys, &m_screen);
    // The whole window, wherever the focus is (or when nothing has it); what is open over the
    // workspace is ruled out in allowed().
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(true);
    connect(shortcut, &QShortcut::activated, this, [this, run = std::move(run)] {
        if (allowed())
            run();
    });
    return shortcut;
}

bool WorkspaceShortcuts::allowed() const
{
    if (!m_screen.isVisible() || !m_screen.window()->isActiveWindow())
        return false;
    if (QApplication::activePopupWidget())
        return false;
    return !(m_blocked && m_blocked());
}

} // namespace quorvel
