// Sends "request" and then "show" through a real method channel to the real notifications
// handler on the notification centre that the program itself would pick, as App does.
// Prints both answers; exits 0 when both are true, 1 when they are not, 3 when none came.
#include <QCoreApplication>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>

#include "notifications/notification_handler.h"
#include "notifications/notification_services.h"
#include "quorvel/toolkit/messenger.h"

using namespace quorvel::host;
using namespace quorvel::toolkit;

namespace {

// Answers every willPresentNotification with both presentation options set, so how the centre
// presents the notification does not hang on a delegate's choice.
class AlwaysPresent final : public NotificationCenterDelegate {
public:
    PresentationOptions willPresentNotification(const NotificationRequest &) override { return {true, true}; }
};

// Title and body come by value and the messenger by pointer, so all three stay usable across the
// co_await suspensions while main keeps the messenger alive.
QCoro::Task<> runAndExit(Messenger *messenger, QString title, QString body)
{
    const MethodChannel channel(*messenger, notificationsChannelName);
    int status = 1;
    try {
        // "request" goes out with no arguments; its answer is printed through toString whatever
        // its type, and is only judged as a bool below.
        const QVariant granted = co_await channel.invokeMethod(QStringLiteral("request"));
        std::printf("request -> %s\n", qPrintable(granted.toString()));
        QVariantMap arguments;
        arguments.insert(QStringLiteral("title"), title);
        arguments.insert(QStringLiteral("body"), body);
        const QVariant shown = co_await channel.invokeMethod(QStringLiteral("show"), arguments);
        std::printf("show -> %s\n", qPrintable(shown.toString()));
        // Status is 0 only when both answers convert to true; a thrown std::exception skips this
        // line and leaves status at 1.
        status = granted.toBool() && shown.toBool() ? 0 : 1;
    } catch (const std::exception &e) {
        std::printf("failed: %s\n", e.what());
    }
    // Ends the exec loop in main, whichever way the calls went.
    QCoreApplication::exit(status);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The program's own names, so services that look things up by application identity find what
    // the real program would.
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s TITLE BODY\n", qPrintable(args.value(0)));
        return 2;
    }

    NotificationServices services = createNotificationServices();
    AlwaysPresent delegate;
    services.center->setDelegate(&delegate);
    Messenger messenger;
    installNotificationHandler(messenger,
                               {services.center.get(), services.settingsOpener.get(), services.clock.get()});

    // Watchdog: if neither answer comes within 30 s, exec ends with 3 instead of waiting forever.
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(3); });
    // Held in a local until exec returns; the answers to its calls arrive in the event loop.
    auto task = runAndExit(&messenger, args[1], args[2]);
    return QCoreApplication::exec();
}
