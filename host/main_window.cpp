#include "main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "platform/platform_services.h"
#include "quorvel/toolkit/view_controller.h"

namespace quorvel::host {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Quorvel"));

    // 1. The view controller that hosts App.
    m_viewController = new toolkit::ViewController(toolkit::ViewController::defaultAppLibraryPath(), this);
    // 2.-3. Keep the frame the window was made with.
    const QRect frame = geometry();
    setCentralWidget(m_viewController);
    setGeometry(frame);
    // 4. Never released on close: closing only hides.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // 5.-6. Minimum size, and a comfortable first size.
    setMinimumSize(900, 620);
    if (width() < 1180 || height() < 760) {
        resize(1180, 760);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect centred(QPoint(), size());
            centred.moveCenter(screen->availableGeometry().center());
            move(centred.topLeft());
        }
    }
    // 7. Platform plug-ins.
    registerPlatformServices(m_viewController->plugins());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

} // namespace quorvel::host
