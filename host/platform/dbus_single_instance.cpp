/*
 * Keeps one running instance per session over D-Bus. claim() exports an ApplicationActivation
 * object, then asks for the well-known name without queueing or replacement; owning the name makes
 * this process primary. A later start calls activatePrimary(), which sends Activate to the owner
 * and waits for its reply. The destructor drops the object and the name only when they were
 * claimed.
 */
#include "platform/dbus_single_instance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLoggingCategory>
#include <QMetaObject>

Q_LOGGING_CATEGORY(lcSingleInstance, "quorvel.host.instance")

namespace quorvel::host {

namespace {
// Upper bound on the blocking Activate call, so a secondary gives up on a silent primary after
// five seconds.
constexpr int activateTimeoutMs = 5000;
}

void ApplicationActivation::Activate(const QVariantMap &)
{
    // Answer the caller first; showing the window can wait for the next turn of the loop.
    QMetaObject::invokeMethod(
        this, [this] { m_onActivate(); }, Qt::QueuedConnection);
}

// URIs and action names are ignored: every entry point of the interface only brings the window
// forward.
void ApplicationActivation::Open(const QStringList &, const QVariantMap &platformData)
{
    Activate(platformData);
}

void ApplicationActivation::ActivateAction(const QString &, const QVariantList &,
                                           const QVariantMap &platformData)
{
    Activate(platformData);
}

DBusSingleInstance::DBusSingleInstance(QDBusConnection bus, QString serviceName, QString objectPath)
    : m_bus(std::move(bus))
    , m_serviceName(std::move(serviceName))
    , m_objectPath(std::move(objectPath))
{
}

DBusSingleInstance::~DBusSingleInstance()
{
    // m_activation is set only after a successful claim as primary, so a secondary never
    // unregisters a name it does not own.
    if (m_activation) {
        m_bus.unregisterObject(m_objectPath);
        m_bus.unregisterService(m_serviceName);
    }
}

SingleInstance::Claim DBusSingleInstance::claim(std::function<void()> onActivate)
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return Claim::unavailable;
    // The object goes up before the name, so whoever sees the name can reach it.
    auto activation = std::make_unique<ApplicationActivation>(std::move(onActivate));
    if (!m_bus.registerObject(m_objectPath, activation.get(), QDBusConnection::ExportAllSlots))
        return Claim::unavailable;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        m_bus.interface()->registerService(m_serviceName, QDBusConnectionInterface::DontQueueService,
                                           QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_activation = std::move(activation);
        return Claim::primary;
    }
    // The name was not obtained, so the exported object is withdrawn; the object itself is freed
    // when `activation` goes out of scope.
    m_bus.unregisterObject(m_objectPath);
    if (!reply.isValid()) {
        qCWarning(lcSingleInstance).noquote()
            << "Could not claim" << m_serviceName << ":" << reply.error().message();
        return Claim::unavailable;
    }
    // Any other valid reply means the name is held by another process, so this start hands over to
    // it.
    return Claim::secondary;
}

bool DBusSingleInstance::activatePrimary()
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_serviceName, m_objectPath,
                                                       QStringLiteral("org.freedesktop.Application"),
                                                       QStringLiteral("Activate"));
    call << QVariantMap();
    const QDBusMessage answer = m_bus.call(call, QDBus::Block, activateTimeoutMs);
    // An error reply and a timeout both give a type other than ReplyMessage, so both count as no
    // answer.
    return answer.type() == QDBusMessage::ReplyMessage;
}

std::unique_ptr<SingleInstance> createSingleInstance()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::make_unique<NullSingleInstance>();
    return std::make_unique<DBusSingleInstance>(bus);
}

} // namespace quorvel::host
