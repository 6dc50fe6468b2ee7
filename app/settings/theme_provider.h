#pragma once

#include <QObject>

#include "settings/app_theme_data.h"

namespace quorvel {

class AppearanceSource;
class SettingsProvider;

// Both themes of the current settings and the one the desktop's appearance shows.
// MyApp owns the one instance and hands it to screens through AppContext::theme;
// a screen reads current() and restyles on `changed`.
class ThemeProvider final : public QObject {
    Q_OBJECT
public:
    // Rebuilds both themes at every change of `settings`; follows `appearance`.
    ThemeProvider(const SettingsProvider &settings, const AppearanceSource &appearance,
                  QObject *parent = nullptr);

    const AppThemeData &current() const;
    const AppThemeData &light() const { return m_light; }
    const AppThemeData &dark() const { return m_dark; }
    Brightness brightness() const { return m_brightness; }

Q_SIGNALS:
    // The shown theme changed: another palette, or the desktop switched appearance.
    void changed();

private:
    void rebuild();
    void setBrightness(Brightness brightness);

    const SettingsProvider &m_settings;
    AppThemeData m_light;
    AppThemeData m_dark;
    Brightness m_brightness;
};

} // namespace quorvel
