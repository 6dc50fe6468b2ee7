/*
 * Builds the Window menu. It has three fixed actions: minimize the active window, raise every
 * visible top-level window, and show the main window through the callback given to the
 * constructor. These are followed by one checkable action for each visible window that has a
 * title. The window actions are rebuilt from scratch on each aboutToShow. m_windowActions holds
 * only the separator and the actions added by the last refresh, so the fixed items are never
 * removed.
 */
#include "window_menu.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace quorvel::host {

namespace {

QWidget *keyWindow()
{
    return QApplication::activeWindow();
}

void bringAllToFront()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        // Menus are top-level widgets too. They are left out here and in refreshWindowList, so an
        // open popup is neither raised nor listed.
        if (w->isWindow() && w->isVisible() && !qobject_cast<QMenu *>(w))
            w->raise();
    }
}

} // namespace

WindowMenu::WindowMenu(std::function<void()> showMainWindow, QWidget *parent)
    : QMenu(QStringLiteral("Window"), parent)
{
    setObjectName(QStringLiteral("windowMenu"));
    m_minimize = addAction(QStringLiteral("Minimize"));
    m_minimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(m_minimize, &QAction::triggered, this, [] {
        // Nothing happens when no window of the application is active.
        if (QWidget *w = keyWindow())
            w->showMinimized();
    });
    addSeparator();
    m_bringAllToFront = addAction(QStringLiteral("Bring All to Front"));
    connect(m_bringAllToFront, &QAction::triggered, this, &bringAllToFront);
    addSeparator();
    m_mainWindow = addAction(QStringLiteral("Main Window"));
    m_mainWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    // Also from our other windows. A hidden main window takes its menu bar, and so this
    // shortcut, with it: the tray icon is the way back then.
    m_mainWindow->setShortcutContext(Qt::ApplicationShortcut);
    connect(m_mainWindow, &QAction::triggered, this,
            [showMainWindow = std::move(showMainWindow)] { showMainWindow(); });

    connect(this, &QMenu::aboutToShow, this, &WindowMenu::refreshWindowList);
}

void WindowMenu::refreshWindowList()
{
    // The list includes the separator added by the previous refresh, so it is removed along with
    // the window actions before a new list is built.
    for (QAction *a : std::as_const(m_windowActions)) {
        removeAction(a);
        a->deleteLater();
    }
    m_windowActions.clear();

    QList<QWidget *> windows;
    const auto topLevels = QApplication::topLevelWidgets();
    for (QWidget *w : topLevels) {
        // Windows without a title are skipped because the title is the action's only text.
        if (w->isWindow() && w->isVisible() && !qobject_cast<QMenu *>(w) && !w->windowTitle().isEmpty())
            windows.append(w);
    }
    // With no windows listed, no separator is added, so the menu ends at "Main Window".
    if (windows.isEmpty())
        return;
    m_windowActions.append(addSeparator());
    for (QWidget *w : std::as_const(windows)) {
        QAction *a = addAction(w->windowTitle());
        a->setCheckable(true);
        // Only the window active at the moment the menu opens is checked; the check is not updated
        // while the menu stays open.
        a->setChecked(w == QApplication::activeWindow());
        // The QPointer becomes null if the window is destroyed after the list was built, so
        // triggering a stale action then does nothing.
        QPointer<QWidget> target(w);
        connect(a, &QAction::triggered, this, [target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            target->raise();
            target->activateWindow();
        });
        m_windowActions.append(a);
    }
}

} // namespace quorvel::host
