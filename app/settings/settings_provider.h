#pragma once

#include <QObject>

#include "settings/app_settings.h"

namespace quorvel {

// The one observable holder of the appearance settings. Views rebuild on `changed`.
class SettingsProvider final : public QObject {
    Q_OBJECT
public:
    explicit SettingsProvider(toolkit::Preferences &preferences, QObject *parent = nullptr);

    const AppSettings &settings() const { return m_settings; }

    // Replaces the settings with the stored ones, then notifies.
    void loadSettings();
    // Writes all three keys with the new theme, then sets it and notifies. A failed write
    // (PreferencesError) propagates; the settings are then what the file holds.
    void updateTheme(AppTheme theme);

Q_SIGNALS:
    void changed();

private:
    toolkit::Preferences &m_preferences;
    AppSettings m_settings;
};

} // namespace quorvel
