#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace quorvel::host {

// Our presence in the desktop's system tray while the window is hidden: clicking the icon
// or "Show Quorvel" brings the window back, "Quit" ends the program. A tray that starts
// after us still gets the icon: Qt tells nothing about it, so we look again now and then.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    TrayIcon(std::function<void()> showMainWindow, QWidget *menuParent, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Shows the icon now if a tray is there, or as soon as one appears.
    void install();

    QSystemTrayIcon *icon() const { return m_icon; }
    QMenu *menu() const { return m_menu; }

private:
    bool tryShow();

    std::function<void()> m_showMainWindow;
    QPointer<QMenu> m_menu;
    QSystemTrayIcon *m_icon = nullptr;
    QTimer m_lookAgain;
};

} // namespace quorvel::host
