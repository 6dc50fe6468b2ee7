// Serves the desktop portal's colour scheme on the session bus, for looking at the real
// program in a chosen appearance on a private bus:
//   dbus-run-session -- sh -c 'fake_portal 1 & sleep 1; quorvel'
// 1 prefers dark, 2 light, 0 no preference. Not a test.

#include <QCoreApplication>
#include <QDBusConnection>

#include "fake_portal.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    quorvel::testing::FakePortal portal;
    portal.colorScheme = argc > 1 ? QByteArray(argv[1]).toUInt() : 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        qWarning("could not serve the portal on the session bus");
        return 1;
    }
    return QCoreApplication::exec();
}
