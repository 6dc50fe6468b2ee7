#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <memory>

#include "notifications/notification_center.h"
#include "notifications/notification_handler.h"

namespace quorvel::host {

class MainWindow;
class TrayIcon;
class WindowMenu;

// The program's launch sequence, its menus and the rules that bring the main window back.
class AppDelegate final : public QObject, public NotificationCenterDelegate {
    Q_OBJECT
public:
    struct Services {
        NotificationCenter *notificationCenter = nullptr;
        NotificationSettingsOpener *notificationSettings = nullptr;
        std::shared_ptr<const toolkit::Clock> clock;
        QVariantMap bundleInformation;
    };

    AppDelegate(MainWindow *mainWindow, Services services, QObject *parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();

    // Every notification is shown with its sound, even while we are in front.
    PresentationOptions willPresentNotification(const NotificationRequest &request) override;
    // A click on one of our notifications brings the window back.
    void didReceiveResponse(const NotificationRequest &request) override;

    void applicationDidBecomeActive();
    // A launcher, a second start or the tray asked for us.
    void reopen();
    void showMainWindow();

    WindowMenu *windowMenu() const { return m_windowMenu; }
    TrayIcon *trayIcon() const { return m_tray; }

private:
    void buildWindowMenu();

    QPointer<MainWindow> m_mainWindow;
    Services m_services;
    WindowMenu *m_windowMenu = nullptr;
    TrayIcon *m_tray = nullptr;
    QTimer m_activationCheck;
};

} // namespace quorvel::host
