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
    AppSettings next = m_settings;
    next.theme = theme;
    try {
        next.saveSettings(m_preferences);
    } catch (const toolkit::PreferencesError &) {
        // Memory stays what the file holds: a choice seen to fail must not show at the next
        // rebuild, nor be stored by a later write. A write that failed part-way is read back.
        const AppSettings stored = AppSettings::loadSettings(m_preferences);
        const bool differs = stored.theme != m_settings.theme || stored.fontSize != m_settings.fontSize ||
                             stored.themeMode != m_settings.themeMode;
        m_settings = stored;
        if (differs)
            Q_EMIT changed();
        throw;
    }
    m_settings = next;
    Q_EMIT changed();
}

} // namespace quorvel
