// Sends "request" and then "show" through a real method channel to the real notifications
// handler on the real freedesktop notification centre, as App does. Exits 0 when both
// answer true.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>

#include "notifications/freedesktop_notification_center.h"
#include "notifications/notification_handler.h"
#include "notifications/notification_settings_opener.h"
#include "platform/canberra_alert_sound.h"
#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/plugin_registry.h"

using namespace quorvel::host;
using namespace quorvel::toolkit;

namespace {

class AlwaysPresent final : public NotificationCenterDelegate {
public:
    PresentationOptions willPresentNotification(const NotificationRequest &) override { return {true, true}; }
};

QCoro::Task<> runAndExit(Messenger *messenger, QString title, QString body)
{
    const MethodChannel channel(*messenger, notificationsChannelName);
    int status = 1;
    try {
        const QVariant granted = co_await channel.invokeMethod(QStringLiteral("request"));
        std::printf("request -> %s\n", qPrintable(granted.toString()));
        QVariantMap arguments;
        arguments.insert(QStringLiteral("title"), title);
        arguments.insert(QStringLiteral("body"), body);
        const QVariant shown = co_await channel.invokeMethod(QStringLiteral("show"), arguments);
        std::printf("show -> %s\n", qPrintable(shown.toString()));
        status = granted.toBool() && shown.toBool() ? 0 : 1;
    } catch (const std::exception &e) {
        std::printf("failed: %s\n", e.what());
    }
    QCoreApplication::exit(status);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s TITLE BODY\n", qPrintable(args.value(0)));
        return 2;
    }

    auto clock = std::make_shared<SystemClock>();
    FreedesktopNotificationCenter center(QDBusConnection::sessionBus(), NotificationStore(NotificationStore::defaultFilePath()),
                                         clock, std::make_shared<CanberraAlertSound>("message-new-instant", "Notification"));
    AlwaysPresent delegate;
    center.setDelegate(&delegate);
    NullNotificationSettingsOpener settings;
    Messenger messenger;
    installNotificationHandler(messenger, {&center, &settings, clock.get()});

    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(3); });
    auto task = runAndExit(&messenger, args[1], args[2]);
    return QCoreApplication::exec();
}
