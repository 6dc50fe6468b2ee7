/*
 * Tests PortalAppearanceSource against a fake desktop settings portal served on a second
 * session-bus connection, so its answers and signals cross the bus as another process's would.
 * Each test registers the fake before it builds the source. It then waits on the source's
 * brightness, on a brightnessChanged spy and on the fake's read count. Where nothing should
 * change, portalCaughtUp() takes the place of a timed wait. The application palette is the
 * fallback, light on the offscreen platform, and tests that darken it set the default back.
 */
#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "fake_portal.h"
#include "quorvel/testing/dbus_round_trip.h"
#include "settings/portal_appearance_source.h"

using namespace quorvel;

// Lets Brightness serve as a QTest data column and be read back from QSignalSpy arguments with
// value<Brightness>().
Q_DECLARE_METATYPE(quorvel::Brightness)

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The portal lives on its own connection, as another process's would.
struct PortalOnBus {
    // A named connection, separate from sessionBus(), owns the fake's service name. The
    // destructor's disconnectFromBus lets the next test connect again under the same name.
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fakePortal"));
    testing::FakePortal portal;

    explicit PortalOnBus(uint value)
    {
        portal.colorScheme = value;
        bus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots);
        bus.registerService(portalService);
    }
    // The body runs before the members are destroyed, so portal is still alive while it is
    // unregistered. Declared after bus, portal is destroyed first.
    ~PortalOnBus()
    {
        bus.unregisterService(portalService);
        bus.unregisterObject(portalPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("fakePortal"));
    }
    void change(uint value, const QString &key = QStringLiteral("color-scheme"))
    {
        // Only the color-scheme key updates the stored value. A later Read after a change to
        // another key still answers the current scheme, which followsTheDesktopLive relies on.
        if (key == QStringLiteral("color-scheme"))
            portal.colorScheme = value;
        QDBusMessage signal =
            QDBusMessage::createSignal(portalPath, settingsInterface, QStringLiteral("SettingChanged"));
        // Wrapping the value in QDBusVariant sends it as a D-Bus variant rather than as a bare
        // uint.
        signal << QStringLiteral("org.freedesktop.appearance") << key
               << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }
};

// Returns once whatever the portal (or, without one, the bus) sent this process before now,
// answers and signals alike, has been delivered.
void portalCaughtUp()
{
    // Sent on the test's default session connection rather than on the fake's own connection.
    QDBusMessage read =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    testing::roundTrip(QDBusConnection::sessionBus(), read);
}

} // namespace

class TestPortalAppearance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
        // The offscreen platform's palette is light: that is the fallback here.
        QCOMPARE(paletteBrightness(), Brightness::light);
    }

    // Each row starts from the opposite fallback where it can, so only an answer read from
    // the portal gives the expected look.
    void portalDecides_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<Brightness>("fallback");
        QTest::addColumn<Brightness>("expected");
        // With 1 over a light palette and 2 over a dark one, only a value read from the portal can
        // give the expected look. Value 7 is expected to behave like 0 and leave the palette's
        // answer.
        QTest::newRow("prefer dark over a light palette") << 1u << Brightness::light << Brightness::dark;
        QTest::newRow("prefer light over a dark palette") << 2u << Brightness::dark << Brightness::light;
        QTest::newRow("no preference: dark palette") << 0u << Brightness::dark << Brightness::dark;
        QTest::newRow("no preference: light palette") << 0u << Brightness::light << Brightness::light;
        QTest::newRow("unknown value: dark palette") << 7u << Brightness::dark << Brightness::dark;
    }
    void portalDecides()
    {
        QFETCH(uint, value);
        QFETCH(Brightness, fallback);
        QFETCH(Brightness, expected);
        // The palette is darkened before the source is built, so the source starts from the dark
        // fallback.
        if (fallback == Brightness::dark) {
            QPalette dark = QApplication::palette();
            dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
            dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
            QApplication::setPalette(dark);
        }
        // Restores the default palette whenever the function returns, including an early return
        // from a failed comparison.
        const auto restore = qScopeGuard([] { QApplication::setPalette(QPalette()); });
        QCOMPARE(paletteBrightness(), fallback);
        // The fake is on the bus before the source exists, so the source's first Read reaches it.
        PortalOnBus portal(value);
        PortalAppearanceSource source;
        QCOMPARE(source.brightness(), fallback);
        QSignalSpy changed(&source, &AppearanceSource::brightnessChanged);
        // The source is expected to ask exactly once at start; a second read would also show here.
        QTRY_COMPARE(portal.portal.reads, 1);
        if (expected != fallback) {
            QTRY_COMPARE(source.brightness(), expected);
            QCOMPARE(changed.count(), 1);
        } else {
            // The answer comes back and changes nothing.
            portalCaughtUp();
            QCOMPARE(source.brightness(), expected);
            QCOMPARE(changed.count(), 0);
        }
    }

    void followsTheDesktopLive()
    {
        // Starts at 2, prefer light, then changes the scheme by signal alone.
        PortalOnBus portal(2);
        PortalAppearanceSource source;
        QSignalSpy changed(&source, &AppearanceSource::brightnessChanged);
        portal.change(1);
        QTRY_COMPARE(source.brightness(), Brightness::dark);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<Brightness>(), Brightness::dark);
        // Other settings of the namespace are not the colour scheme.
        portal.change(2, QStringLiteral("accent-color"));
        // A source that took the 2 of accent-color as a colour scheme would turn light here.
        // portalCaughtUp() makes sure that signal has arrived before the check.
        portalCaughtUp();
        QCOMPARE(source.brightness(), Brightness::dark);
        // 0 is no preference, so the palette decides, and the default palette is light.
        portal.change(0);
        QTRY_COMPARE(source.brightness(), Brightness::light);
        QCOMPARE(changed.count(), 2);
    }

    void withoutPortalThePaletteDecides()
    {
        // No PortalOnBus here, so no portal answers and the palette alone sets the brightness.
        PortalAppearanceSource source;
        QSignalSpy changed(&source, &AppearanceSource::brightnessChanged);
        portalCaughtUp();
        QCOMPARE(source.brightness(), Brightness::light);

        QPalette dark = QApplication::palette();
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        // A palette change must reach the source without any portal signal, as one
        // brightnessChanged.
        QApplication::setPalette(dark);
        QTRY_COMPARE(source.brightness(), Brightness::dark);
        QCOMPARE(changed.count(), 1);
        QApplication::setPalette(QPalette());
    }
};

QTEST_MAIN(TestPortalAppearance)
#include "tst_portal_appearance.moc"
