/*
 * Holds both themes built from the current settings and returns the one matching the desktop's
 * brightness; a settings change rebuilds both, while a brightness change only switches between
 * them.
 */
#include "settings/theme_provider.h"

#include "settings/appearance_source.h"
#include "settings/settings_provider.h"

namespace quorvel {

ThemeProvider::ThemeProvider(const SettingsProvider &settings, const AppearanceSource &appearance,
                             QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_brightness(appearance.brightness())
{
    // Built here as well as in rebuild(), so current() is valid before the first change signal.
    m_light = buildTheme(m_settings, Brightness::light);
    m_dark = buildTheme(m_settings, Brightness::dark);
    connect(&settings, &SettingsProvider::changed, this, &ThemeProvider::rebuild);
    connect(&appearance, &AppearanceSource::brightnessChanged, this, &ThemeProvider::setBrightness);
}

const AppThemeData &ThemeProvider::current() const
{
    return m_brightness == Brightness::dark ? m_dark : m_light;
}

void ThemeProvider::rebuild()
{
    m_light = buildTheme(m_settings, Brightness::light);
    m_dark = buildTheme(m_settings, Brightness::dark);
    Q_EMIT changed();
}

void ThemeProvider::setBrightness(Brightness brightness)
{
    // Same brightness again: nothing changes and no signal is sent.
    if (brightness == m_brightness)
        return;
    m_brightness = brightness;
    Q_EMIT changed();
}

} // namespace quorvel
