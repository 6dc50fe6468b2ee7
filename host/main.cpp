#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QLoggingCategory>

#include "app_delegate.h"
#include "main_window.h"
#include "notifications/notification_services.h"
#include "platform/crash_report.h"
#include "platform/session_end.h"
#include "platform/single_instance.h"
#include "quorvel/toolkit/view_controller.h"
#include "version/version_handler.h"

using namespace quorvel::host;

Q_LOGGING_CATEGORY(lcHost, "quorvel.host")

int main(int argc, char *argv[])
{
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Sanitizer builds keep their own reports, which say more.
    installCrashReport();
#endif
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("app.quorvel.Quorvel"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("app.quorvel.Quorvel"),
                                                 QIcon(QStringLiteral(":/icons/app.quorvel.Quorvel.svg"))));
    // Hiding the last window never ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // Logout, shutdown or a plain kill ends the program the way "Quit" does, so the last edit
    // is written and nothing of the run is left behind.
    SessionEnd sessionEnd([] { QCoreApplication::exit(0); });

    // A second start shows the running program and leaves.
    std::unique_ptr<SingleInstance> instance = createSingleInstance();
    MainWindow *window = nullptr;
    AppDelegate *delegate = nullptr;
    switch (instance->claim([&delegate] {
        if (delegate)
            delegate->reopen();
    })) {
    case SingleInstance::Claim::secondary:
        if (instance->activatePrimary())
            return 0;
        qCWarning(lcHost, "Quorvel is already running but did not answer; starting anyway");
        break;
    case SingleInstance::Claim::unavailable:
        qCWarning(lcHost, "No session bus: running without the single-instance check");
        break;
    case SingleInstance::Claim::primary:
        break;
    }

    NotificationServices notifications = createNotificationServices();
    MainWindow mainWindow;
    window = &mainWindow;
    AppDelegate appDelegate(window, {notifications.center.get(), notifications.settingsOpener.get(),
                                     notifications.clock, bundleInformation()});
    delegate = &appDelegate;
    appDelegate.applicationDidFinishLaunching();

    // App starts only once its plug-ins and channels are in place.
    QString error;
    if (!window->viewController()->start(&error)) {
        qCCritical(lcHost, "%s", qPrintable(error));
        return 1;
    }
    window->show();
    const int status = QApplication::exec();
    delegate = nullptr;
    return status;
}
