#pragma once

#include <QString>

#include <array>
#include <cstdint>

#include "quorvel/toolkit/plugins.h"

namespace quorvel {

// The orders of these enumerations are the stored format: never reorder them.
enum class FontSize { small, medium, large, extraLarge, extraExtraLarge };
enum class AppTheme {
    indigo,
    blue,
    green,
    purple,
    orange,
    teal,
    pink,
    red,
    amber,
    cyan,
    deepPurple,
    brown,
    graphite,
    slate,
    stone,
    sage,
    burgundy,
};
enum class ThemeMode { system, light, dark };

inline constexpr int fontSizeCount = 5;
inline constexpr int appThemeCount = 17;
inline constexpr int themeModeCount = 3;

namespace PreferenceKeys {
inline const QString hasCompletedOnboarding = QStringLiteral("hasCompletedOnboarding");
inline const QString fontSize = QStringLiteral("settings_fontSize");
inline const QString theme = QStringLiteral("settings_theme");
inline const QString themeMode = QStringLiteral("settings_themeMode");
inline const QString notificationsEnabled = QStringLiteral("notifications_enabled");
inline const QString notificationOnboardingAsked = QStringLiteral("notification_onboarding_asked");
} // namespace PreferenceKeys

double textScaleFactor(FontSize size);

// The appearance settings.
struct AppSettings {
    FontSize fontSize = FontSize::medium;
    AppTheme theme = AppTheme::graphite;
    ThemeMode themeMode = ThemeMode::system;

    // Reads the three indices in order; an absent key, or an index outside its
    // enumeration, gives the key's default.
    static AppSettings loadSettings(const toolkit::Preferences &preferences);
    // Writes all three indices, in order. Throws PreferencesError when a write fails.
    void saveSettings(toolkit::Preferences &preferences) const;

    friend bool operator==(const AppSettings &, const AppSettings &) = default;
};

} // namespace quorvel
