#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>

#include "platform/platform_services.h"
#include "quorvel/toolkit/view_controller.h"

namespace quorvel::host {

MainWindow::MainWindow(QRect initialFrame, QString appLibraryPath, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Quorvel"));
    setGeometry(initialFrame);

    // The view controller that hosts App: the window's whole content.
    if (appLibraryPath.isEmpty())
        appLibraryPath = toolkit::ViewController::defaultAppLibraryPath();
    m_viewController = new toolkit::ViewController(appLibraryPath, this);
    // Installing the content must not change the frame the window was made with.
    const QRect frame = geometry();
    setCentralWidget(m_viewController);
    setGeometry(frame);
    m_viewController->installEventFilter(this);
    // Never released on close: closing only hides.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Minimum size, and a comfortable size when made smaller than that.
    setMinimumSize(900, 620);
    if (frame.width() < 1180 || frame.height() < 760) {
        resize(1180, 760);
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect centred(QPoint(), size());
            centred.moveCenter(screen->availableGeometry().center());
            move(centred.topLeft());
        }
    }
    // Platform plug-ins, before App is started (main does that last), so it finds them from
    // its first call on.
    registerPlatformServices(m_viewController->plugins());

    // The application menu; the program ends only here or by the system.
    QMenu *appMenu = menuBar()->addMenu(QStringLiteral("Quorvel"));
    appMenu->setObjectName(QStringLiteral("applicationMenu"));
    m_quit = appMenu->addAction(QStringLiteral("Quit"));
    m_quit->setObjectName(QStringLiteral("quitAction"));
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quit->setShortcutContext(Qt::ApplicationShortcut);
    // Not quit(): that first closes every window and gives up when one refuses, and ours
    // refuses (it hides); with the tray icon's window also up, quitting then depended on
    // the order Qt happened to visit them in.
    connect(
        m_quit, &QAction::triggered, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);

    m_close = new QAction(QStringLiteral("Close Window"), this);
    m_close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(m_close, &QAction::triggered, this, &QWidget::close);
    addAction(m_close);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The menu bar wears the palette of App's content, so a dark appearance darkens it too.
    if (watched == m_viewController && event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            child->installEventFilter(this);
    } else if (event->type() == QEvent::PaletteChange && watched->parent() == m_viewController &&
               watched->isWidgetType()) {
        menuBar()->setPalette(static_cast<QWidget *>(watched)->palette());
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace quorvel::host
