#include <QApplication>

#include "main_window.h"
#include "quorvel/toolkit/view_controller.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("app.quorvel.Quorvel"));
    QApplication::setQuitOnLastWindowClosed(false);

    quorvel::host::MainWindow window;
    QString error;
    if (!window.viewController()->start(&error)) {
        qCritical("%s", qPrintable(error));
        return 1;
    }
    window.show();
    return QApplication::exec();
}
