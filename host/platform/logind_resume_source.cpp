/*
 * Turns logind's PrepareForSleep signal into systemResumed(). The constructor subscribes on the
 * given bus, and only the false argument, sent after waking, emits the signal.
 */
#include "platform/logind_resume_source.h"

#include <QDBusError>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcResume, "quorvel.host.resume")

namespace quorvel::host {

LogindResumeSource::LogindResumeSource(QDBusConnection bus, QObject *parent)
    : toolkit::SystemResumeSource(parent)
    , m_bus(std::move(bus))
{
    // Matched by the service's name, so a logind that starts later is heard too.
    const bool connected =
        m_bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                      this, SLOT(prepareForSleep(bool)));
    // A failed subscription is only logged: the source then stays silent and startup goes on.
    if (!connected)
        qCInfo(lcResume) << "Not listening for wakes from sleep:" << m_bus.lastError().message();
}

void LogindResumeSource::prepareForSleep(bool goingToSleep)
{
    // True is sent before sleeping and is ignored.
    if (!goingToSleep)
        Q_EMIT systemResumed();
}

std::shared_ptr<toolkit::SystemResumeSource> createSystemResumeSource()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // A plain base source, so callers always get a non-null pointer even without a system bus.
    if (!bus.isConnected())
        return std::make_shared<toolkit::SystemResumeSource>();
    return std::make_shared<LogindResumeSource>(bus);
}

} // namespace quorvel::host
