#pragma once

#include <QDBusConnection>
#include <QDBusVariant>

#include "settings/appearance_source.h"

namespace quorvel {

// The desktop's appearance from the freedesktop portal's "color-scheme" setting,
// followed live. Where the portal is absent, or has no preference, the platform
// palette decides (light text on a dark window means dark).
class PortalAppearanceSource final : public AppearanceSource {
    Q_OBJECT
public:
    explicit PortalAppearanceSource(QDBusConnection bus = QDBusConnection::sessionBus(),
                                    QObject *parent = nullptr);

    Brightness brightness() const override { return m_brightness; }

    // Portal values: 0 no preference, 1 prefer dark, 2 prefer light.
    enum class ColorScheme : uint { noPreference = 0, preferDark = 1, preferLight = 2 };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // QtDBus delivers signals to named slots only.
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void readPortal();
    void setPortalValue(uint value);
    void update();

    QDBusConnection m_bus;
    ColorScheme m_portal = ColorScheme::noPreference;
    Brightness m_brightness = Brightness::light;
};

// Light or dark as the platform palette shows it.
Brightness paletteBrightness();

} // namespace quorvel
