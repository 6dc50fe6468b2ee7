#include "settings/settings_provider.h"

namespace quorvel {

SettingsProvider::SettingsProvider(toolkit::Preferences &preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
{
}

void SettingsProvider::loadSettings()
{
    m_settings = AppSettings::loadSettings(m_preferences);
    Q_EMIT changed();
}

void SettingsProvider::updateTheme(AppTheme theme)
{
    m_settings.theme = theme;
    m_settings.saveSettings(m_preferences);
    Q_EMIT changed();
}

} // namespace quorvel
