/*
 * Reads and writes the appearance settings as integer indices of their enumerations, and maps each
 * font size to its text scale. Loading goes through readIndex, which checks each stored index
 * against its enumeration's count. Saving writes each enumeration's position unchanged.
 */
#include "settings/app_settings.h"

namespace quorvel {

namespace {

template<typename Enum>
Enum readIndex(const toolkit::Preferences &preferences, const QString &key, int count, Enum fallback)
{
    const std::optional<qint64> stored = preferences.intValue(key);
    // The system never writes an index outside the enumeration; a hand-edited one falls back.
    if (!stored || *stored < 0 || *stored >= count)
        return fallback;
    // Reached only when 0 ≤ *stored < count. For example, a stored theme of 12 gives graphite,
    // while 17 has already fallen back.
    return static_cast<Enum>(*stored);
}

} // namespace

double textScaleFactor(FontSize size)
{
    switch (size) {
    case FontSize::small:
        return 0.85;
    case FontSize::medium:
        return 1.0;
    case FontSize::large:
        return 1.15;
    case FontSize::extraLarge:
        return 1.3;
    case FontSize::extraExtraLarge:
        return 1.5;
    }
    // Reached only by a value outside the five listed, which scales as medium.
    return 1.0;
}

AppSettings AppSettings::loadSettings(const toolkit::Preferences &preferences)
{
    AppSettings settings;
    settings.fontSize = readIndex(preferences, PreferenceKeys::fontSize, fontSizeCount, FontSize::medium);
    settings.theme = readIndex(preferences, PreferenceKeys::theme, appThemeCount, AppTheme::graphite);
    settings.themeMode = readIndex(preferences, PreferenceKeys::themeMode, themeModeCount, ThemeMode::system);
    return settings;
}

void AppSettings::saveSettings(toolkit::Preferences &preferences) const
{
    // Each enumeration is stored as its position, for example FontSize::large as 2, which is the
    // same index readIndex checks on load.
    preferences.setInt(PreferenceKeys::fontSize, static_cast<int>(fontSize));
    preferences.setInt(PreferenceKeys::theme, static_cast<int>(theme));
    preferences.setInt(PreferenceKeys::themeMode, static_cast<int>(themeMode));
}

} // namespace quorvel
