/*
 * Tracks light or dark from the desktop portal's color-scheme setting, with the application
 * palette as fallback. The constructor starts from the palette and, when the bus is connected,
 * subscribes to SettingChanged and sends an asynchronous Read. It also filters application events.
 * Read replies, setting changes and palette or theme events all reach update(). update() lets an
 * explicit portal preference override the palette and emits brightnessChanged only on a real
 * change.
 */
#include "settings/portal_appearance_source.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace quorvel {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Read answers a variant holding a variant; the signal carries one level.
QVariant unwrap(QVariant value)
{
    // Peels every QDBusVariant layer, so one helper serves both nesting depths and returns the
    // plain value inside.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

Brightness paletteBrightness()
{
    const QPalette palette = QGuiApplication::palette();
    // Compares the lightness of text and window colours; equal lightness counts as light.
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness()
               ? Brightness::dark
               : Brightness::light;
}

PortalAppearanceSource::PortalAppearanceSource(QDBusConnection bus, QObject *parent)
    : AppearanceSource(parent)
    , m_bus(bus)
    , m_brightness(paletteBrightness())
{
    // With no connected bus the portal is never asked, m_portal stays noPreference, and only the
    // palette decides.
    if (m_bus.isConnected()) {
        m_bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                      SLOT(onSettingChanged(QString, QString, QDBusVariant)));
        readPortal();
    }
    // Installed even without a bus, so palette and theme changes always reach update().
    qApp->installEventFilter(this);
}

void PortalAppearanceSource::readPortal()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << appearanceNamespace << colorSchemeKey;
    // Without a portal the first frame must not wait: the palette answers until it does.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // An error or timeout leaves m_portal as it was, so the palette or an earlier signal keeps
        // deciding.
        if (reply.isError())
            return;
        setPortalValue(unwrap(QVariant::fromValue(reply.value())).toUInt());
    });
}

void PortalAppearanceSource::onSettingChanged(const QString &nameSpace, const QString &key,
                                              const QDBusVariant &value)
{
    if (nameSpace == appearanceNamespace && key == colorSchemeKey)
        setPortalValue(unwrap(value.variant()).toUInt());
}

void PortalAppearanceSource::setPortalValue(uint value)
{
    // Values above 2 are unknown and count as no preference; for example, 5 becomes noPreference.
    m_portal = value <= 2 ? static_cast<ColorScheme>(value) : ColorScheme::noPreference;
    update();
}

bool PortalAppearanceSource::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp &&
        (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
        update();
    // The event is never consumed here, so the application still handles it.
    return AppearanceSource::eventFilter(watched, event);
}

void PortalAppearanceSource::update()
{
    // Recomputed from the palette each time, so a switch back to no preference restores the
    // palette's answer.
    Brightness next = paletteBrightness();
    if (m_portal == ColorScheme::preferDark)
        next = Brightness::dark;
    else if (m_portal == ColorScheme::preferLight)
        next = Brightness::light;
    if (next == m_brightness)
        return;
    m_brightness = next;
    Q_EMIT brightnessChanged(next);
}

} // namespace quorvel
