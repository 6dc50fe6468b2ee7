#include "app_delegate.h"

#include <QApplication>
#include <QMenuBar>

#include "main_window.h"
#include "quorvel/toolkit/view_controller.h"
#include "tray_icon.h"
#include "version/version_handler.h"
#include "window_menu.h"

namespace quorvel::host {

AppDelegate::AppDelegate(MainWindow *mainWindow, Services services, QObject *parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
    , m_services(std::move(services))
{
}

AppDelegate::~AppDelegate()
{
    if (m_services.notificationCenter)
        m_services.notificationCenter->setDelegate(nullptr);
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The centre's delegate first: whatever is delivered from now on is presented by our rule.
    m_services.notificationCenter->setDelegate(this);
    buildWindowMenu();
    // The window and its view controller come with the program; without them it is broken.
    if (!m_mainWindow || !m_mainWindow->viewController())
        qFatal("Quorvel: the main window or its view controller is missing");
    toolkit::BinaryMessenger &messenger = m_mainWindow->viewController()->messenger();
    // App is started only after this returns, so its first channel calls find their handlers.
    installVersionHandler(messenger, m_services.bundleInformation);
    installNotificationHandler(
        messenger, {m_services.notificationCenter, m_services.notificationSettings, m_services.clock.get()});
    // Activation rule: coming to the front with the window hidden shows it. Judged a moment
    // later: a right click on the tray icon can make us active before its menu is open, and
    // that is no coming to the front.
    m_activationCheck.setSingleShot(true);
    m_activationCheck.setInterval(150);
    connect(&m_activationCheck, &QTimer::timeout, this, [this] {
        if (QGuiApplication::applicationState() == Qt::ApplicationActive)
            applicationDidBecomeActive();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && m_mainWindow && !m_mainWindow->isVisible())
            m_activationCheck.start();
        else
            m_activationCheck.stop();
    });
    // Last, once the window and its menus are complete: the tray icon is how a hidden window
    // comes back when the desktop has no dock to click.
    m_tray = new TrayIcon([this] { showMainWindow(); }, m_mainWindow, this);
    m_tray->install();
}

PresentationOptions AppDelegate::willPresentNotification(const NotificationRequest &)
{
    return {true, true};
}

void AppDelegate::didReceiveResponse(const NotificationRequest &)
{
    // On macOS the click activates the application and the activation rule shows the
    // window; here nothing activates us, so the click shows it directly.
    showMainWindow();
}

void AppDelegate::applicationDidBecomeActive()
{
    // A menu of ours taking the focus (the tray's) is no coming to the front: showing the
    // window would close the menu before anything in it could be chosen.
    if (QApplication::activePopupWidget())
        return;
    if (m_mainWindow && !m_mainWindow->isVisible())
        showMainWindow();
}

void AppDelegate::reopen()
{
    showMainWindow();
}

void AppDelegate::showMainWindow()
{
    if (!m_mainWindow)
        return;
    if (m_mainWindow->isMinimized())
        m_mainWindow->showNormal();
    else
        m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void AppDelegate::buildWindowMenu()
{
    m_windowMenu = new WindowMenu([this] { showMainWindow(); }, m_mainWindow);
    // Appended after every other top-level menu.
    m_mainWindow->menuBar()->addMenu(m_windowMenu);
}

} // namespace quorvel::host
