#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include "fake_portal.h"
#include "settings/portal_appearance_source.h"

using namespace quorvel;

Q_DECLARE_METATYPE(quorvel::Brightness)

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The portal lives on its own connection, as another process's would.
struct PortalOnBus {
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fakePortal"));
    testing::FakePortal portal;

    explicit PortalOnBus(uint value)
    {
        portal.colorScheme = value;
        bus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots);
        bus.registerService(portalService);
    }
    ~PortalOnBus()
    {
        bus.unregisterService(portalService);
        bus.unregisterObject(portalPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("fakePortal"));
    }
    void change(uint value, const QString &key = QStringLiteral("color-scheme"))
    {
        portal.colorScheme = value;
        QDBusMessage signal =
            QDBusMessage::createSignal(portalPath, settingsInterface, QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << key
               << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }
};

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

    void portalDecides_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<Brightness>("expected");
        QTest::newRow("prefer dark") << 1u << Brightness::dark;
        QTest::newRow("prefer light") << 2u << Brightness::light;
        QTest::newRow("no preference: palette") << 0u << Brightness::light;
        QTest::newRow("unknown value: palette") << 7u << Brightness::light;
    }
    void portalDecides()
    {
        QFETCH(uint, value);
        QFETCH(Brightness, expected);
        PortalOnBus portal(value);
        PortalAppearanceSource source;
        if (expected == Brightness::dark) {
            QSignalSpy changed(&source, &AppearanceSource::brightnessChanged);
            QTRY_COMPARE(source.brightness(), Brightness::dark);
            QCOMPARE(changed.count(), 1);
        } else {
            // The answer comes back and changes nothing.
            QTest::qWait(100);
            QCOMPARE(source.brightness(), expected);
        }
    }

    void followsTheDesktopLive()
    {
        PortalOnBus portal(2);
        PortalAppearanceSource source;
        QSignalSpy changed(&source, &AppearanceSource::brightnessChanged);
        portal.change(1);
        QTRY_COMPARE(source.brightness(), Brightness::dark);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<Brightness>(), Brightness::dark);
        // Other settings of the namespace are not the colour scheme.
        portal.change(2, QStringLiteral("accent-color"));
        QTest::qWait(100);
        QCOMPARE(source.brightness(), Brightness::dark);
        portal.change(0);
        QTRY_COMPARE(source.brightness(), Brightness::light);
        QCOMPARE(changed.count(), 2);
    }

    void withoutPortalThePaletteDecides()
    {
        PortalAppearanceSource source;
        QSignalSpy changed(&source, &AppearanceSource::brightnessChanged);
        QTest::qWait(100);
        QCOMPARE(source.brightness(), Brightness::light);

        QPalette dark = QApplication::palette();
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        QApplication::setPalette(dark);
        QTRY_COMPARE(source.brightness(), Brightness::dark);
        QCOMPARE(changed.count(), 1);
        QApplication::setPalette(QPalette());
    }
};

QTEST_MAIN(TestPortalAppearance)
#include "tst_portal_appearance.moc"
