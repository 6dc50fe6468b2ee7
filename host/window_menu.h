#pragma once

#include <QMenu>

#include <functional>

namespace quorvel::host {

// The "Window" menu: "Minimize", "Bring All to Front", "Main Window", then the open
// windows, refreshed each time it opens.
class WindowMenu final : public QMenu {
    Q_OBJECT
public:
    WindowMenu(std::function<void()> showMainWindow, QWidget *parent = nullptr);

    QAction *minimizeAction() const { return m_minimize; }
    QAction *bringAllToFrontAction() const { return m_bringAllToFront; }
    QAction *mainWindowAction() const { return m_mainWindow; }

    // Re-lists the open windows below the fixed items.
    void refreshWindowList();

private:
    QAction *m_minimize;
    QAction *m_bringAllToFront;
    QAction *m_mainWindow;
    QList<QAction *> m_windowActions;
};

} // namespace quorvel::host
