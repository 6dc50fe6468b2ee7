#include "tray_icon.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace quorvel::host {

namespace {
// Asking for the tray is one round trip to the X server: cheap enough to repeat.
constexpr int lookAgainMs = 2000;
} // namespace

TrayIcon::TrayIcon(std::function<void()> showMainWindow, QWidget *menuParent, QObject *parent)
    : QObject(parent)
    , m_showMainWindow(std::move(showMainWindow))
    , m_menu(new QMenu(menuParent))
{
    connect(m_menu->addAction(QStringLiteral("Show Quorvel")), &QAction::triggered, this,
            [this] { m_showMainWindow(); });
    // Ends the program the way the main window's "Quit" does (exit, not quit()).
    connect(
        m_menu->addAction(QStringLiteral("Quit")), &QAction::triggered, qApp,
        [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    m_lookAgain.setInterval(lookAgainMs);
    connect(&m_lookAgain, &QTimer::timeout, this, [this] {
        if (tryShow())
            m_lookAgain.stop();
    });
}

TrayIcon::~TrayIcon()
{
    // The icon goes before the menu it shows.
    delete m_icon;
    delete m_menu;
}

void TrayIcon::install()
{
    if (!tryShow())
        m_lookAgain.start();
}

bool TrayIcon::tryShow()
{
    if (m_icon)
        return true;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    // Once shown, Qt itself moves the icon to a tray that replaces this one.
    m_icon = new QSystemTrayIcon(QApplication::windowIcon(), this);
    m_icon->setToolTip(QStringLiteral("Quorvel"));
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            m_showMainWindow();
    });
    m_icon->show();
    return true;
}

} // namespace quorvel::host
