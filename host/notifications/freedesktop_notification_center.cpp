#include "notifications/freedesktop_notification_center.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

#include "notifications/daily_scheduler.h"
#include "notifications/notifications_log.h"

namespace quorvel::host {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
constexpr int serverProbeTimeoutMs = 3000;

bool isAllowed(AuthorizationStatus status)
{
    return status == AuthorizationStatus::authorized || status == AuthorizationStatus::provisional;
}

} // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(QDBusConnection bus, NotificationStore store,
                                                             std::shared_ptr<const toolkit::Clock> clock,
                                                             std::shared_ptr<toolkit::AlertSound> sound,
                                                             QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_store(std::move(store))
    , m_clock(std::move(clock))
    , m_state(m_store.load(m_clock->now()))
    , m_sound(std::move(sound))
    , m_scheduler(new DailyScheduler(
          m_clock, [this](const PendingRequest &r) { deliverDaily(r); }, this))
{
    // Matched by the service's name: a server that starts later is heard too.
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
    // A summary owed since before the program started is delivered once the event loop runs.
    m_scheduler->setPending(m_state.pending);
}

FreedesktopNotificationCenter::~FreedesktopNotificationCenter() = default;

void FreedesktopNotificationCenter::getAuthorizationStatus(
    std::function<void(AuthorizationStatus)> completion)
{
    completion(m_state.authorization);
}

void FreedesktopNotificationCenter::requestAuthorization(std::function<void(bool, QString)> completion)
{
    // Nobody on this desktop asks the user; a server that answers is our permission.
    const QDBusMessage probe =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetServerInformation"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(probe, serverProbeTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, completion = std::move(completion)](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                if (w->isError()) {
                    completion(false, w->error().message());
                    return;
                }
                if (!isAllowed(m_state.authorization)) {
                    m_state.authorization = AuthorizationStatus::authorized;
                    persist();
                }
                completion(true, {});
            });
}

void FreedesktopNotificationCenter::addRequest(const NotificationRequest &request,
                                               std::function<void(QString)> completion)
{
    if (!request.trigger) {
        present(request, std::move(completion));
        return;
    }
    // What the request it replaces was owed (a wake after 09:00 whose minute check has not
    // come yet) is delivered first: the new one is pending from now on only.
    m_scheduler->checkDue();
    PendingRequest pending{request, m_clock->now(), {}};
    for (qsizetype i = 0; i < m_state.pending.size(); ++i) {
        if (m_state.pending[i].request.identifier == request.identifier) {
            pending.lastDelivered = m_state.pending[i].lastDelivered;
            m_state.pending.removeAt(i);
            break;
        }
    }
    m_state.pending.append(pending);
    m_scheduler->setPending(m_state.pending);
    completion(persist());
}

void FreedesktopNotificationCenter::removePendingRequests(const QStringList &identifiers)
{
    // Replacing is removing and adding again: a delivery already owed is made first.
    m_scheduler->checkDue();
    const auto removed = m_state.pending.removeIf(
        [&](const PendingRequest &r) { return identifiers.contains(r.request.identifier); });
    if (removed == 0)
        return;
    m_scheduler->setPending(m_state.pending);
    persist();
}

void FreedesktopNotificationCenter::deliverDaily(const PendingRequest &request)
{
    // Not authorised (any more): nothing is shown, and nothing counts as delivered.
    if (!isAllowed(m_state.authorization))
        return;
    for (PendingRequest &p : m_state.pending) {
        if (p.request.identifier == request.request.identifier)
            p.lastDelivered = request.lastDelivered;
    }
    // Recorded before it is shown: a program that quits meanwhile never shows it twice.
    persist();
    present(request.request, [](const QString &) {});
}

void FreedesktopNotificationCenter::actionInvoked(uint id, const QString &actionKey)
{
    // Other programs' notifications share the server; only our own count.
    const auto it = m_shown.constFind(id);
    if (it == m_shown.constEnd() || actionKey != QLatin1String("default"))
        return;
    const NotificationRequest request = it.value();
    m_shown.erase(it);
    if (m_delegate)
        m_delegate->didReceiveResponse(request);
}

void FreedesktopNotificationCenter::notificationClosed(uint id, uint)
{
    m_shown.remove(id);
}

PresentationOptions FreedesktopNotificationCenter::presentationFor(const NotificationRequest &request)
{
    if (m_delegate)
        return m_delegate->willPresentNotification(request);
    // Without a delegate, a notification of the application in front stays silent.
    const bool inFront = QGuiApplication::applicationState() == Qt::ApplicationActive;
    return {!inFront, !inFront};
}

void FreedesktopNotificationCenter::present(const NotificationRequest &request,
                                            std::function<void(QString)> completion)
{
    if (!isAllowed(m_state.authorization)) {
        completion(QStringLiteral("notifications are not authorised"));
        return;
    }
    const PresentationOptions options = presentationFor(request);
    if (!options.alert) {
        completion({});
        return;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("app.quorvel.Quorvel"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    // We play the sound ourselves; servers that could play one must not add a second.
    hints.insert(QStringLiteral("suppress-sound"), true);
    QDBusMessage notify = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The "default" action is what a click on the notification invokes.
    const QStringList actions{QStringLiteral("default"), QStringLiteral("Show Quorvel")};
    notify << QStringLiteral("Quorvel") << uint(0) << QStringLiteral("app.quorvel.Quorvel") << request.title
           << request.body << actions << hints << int(-1);
    const bool withSound = options.sound && request.defaultSound;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request, withSound, completion = std::move(completion)](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) {
                    completion(reply.error().message());
                    return;
                }
                m_shown.insert(reply.value(), request);
                if (withSound && m_sound)
                    m_sound->play();
                completion({});
            });
}

QString FreedesktopNotificationCenter::persist()
{
    const QString error = m_store.save(m_state);
    if (!error.isEmpty())
        qCWarning(lcNotifications).noquote() << "Could not save notification data:" << error;
    return error;
}

} // namespace quorvel::host
