#pragma once

// The visual theme, as plain values any screen can read.
//
//   AppThemeData theme = buildTheme(settingsProvider, Brightness::dark);
//   theme.scheme.onSurfaceVariant      // colour roles (color_scheme.h)
//   theme.text.bodySmall.font(base)    // text styles, sizes in pixels
//   theme.sectionTitleStyle            // the workspace's heading style
//   theme.metrics.cardRadius           // radii, elevations, opacities
//
// Screens do not build themes: MyApp builds both at every settings change and hands
// the shown one out through ThemeProvider (theme_provider.h). Widgets get colours from
// the generated style sheet (theme_style.h) by setting the documented properties;
// custom-painted widgets read ThemeProvider::current().

#include <QColor>
#include <QFont>
#include <QString>

#include <vector>

#include "settings/app_settings.h"
#include "settings/color_scheme.h"

namespace quorvel {

class SettingsProvider;

QColor seedColor(AppTheme theme);

// One choice of the palette list the user picks from.
struct PaletteEntry {
    QString displayName;
    QColor swatch;
    AppTheme value;
};
// The five choices, in the order they are shown.
const std::vector<PaletteEntry> &paletteEntries();

struct TextStyle {
    int pixelSize = 14;
    int weight = QFont::Normal; // QFont::Weight values, 100..900
    double letterSpacing = 0;   // pixels
    QColor color;               // invalid: the text colour of wherever it is drawn

    // `base` with this style's size, weight and spacing (family and hinting kept).
    QFont font(const QFont &base = QFont()) const;
    TextStyle withWeight(int w) const;
};

struct TextTheme {
    TextStyle headlineMedium{28, QFont::Normal, 0, {}};
    TextStyle titleLarge{22, QFont::Normal, 0, {}};
    TextStyle titleMedium{16, QFont::Medium, 0.15, {}};
    TextStyle titleSmall{14, QFont::Medium, 0.1, {}};
    TextStyle bodyLarge{16, QFont::Normal, 0.5, {}};
    TextStyle bodyMedium{14, QFont::Normal, 0.25, {}};
    TextStyle bodySmall{12, QFont::Normal, 0.4, {}};
    TextStyle labelLarge{14, QFont::Medium, 0.1, {}};
    TextStyle labelMedium{12, QFont::Medium, 0.5, {}};
    TextStyle labelSmall{11, QFont::Medium, 0.5, {}};
};

// The fixed shapes of the theme, the same in light and dark.
struct ThemeMetrics {
    int textFieldRadius = 7;
    int listRowRadius = 7;
    int menuRadius = 12;
    int menuElevation = 8;
    int popupMenuTextSize = 13;
    int buttonRadius = 7;
    int cardRadius = 10;
    int cardElevation = 0;
    int borderWidth = 1;
    double selectedRowOpacity = 0.12;
    bool dense = true; // compact density, no ripple or splash on press
};

struct AppThemeData {
    AppTheme theme = AppTheme::graphite;
    QColor seed;
    ColorScheme scheme;
    TextTheme text;
    ThemeMetrics metrics;
    // Small label style in bold with a letter spacing of 0.55, secondary text colour at 72 %.
    TextStyle sectionTitleStyle;
    // The workspace toolbar's application name and project name.
    TextStyle toolbarTitleStyle{15, QFont::DemiBold, 0, {}};
    TextStyle toolbarProjectStyle{13, QFont::DemiBold, 0, {}};

    Brightness brightness() const { return scheme.brightness; }
    // Background of a selected list row: the seed at the selection opacity.
    QColor selectedRowBackground() const;
    // Label and icon colour of a filled (accent) button: on-primary, unless it fails even
    // the 3:1 of bold text on the primary colour; then black or white, whichever reads.
    QColor onFilledButton() const;
    // The filled button's fill when hovered and pressed: its label mixed into the seed at 8 %
    // and 12 %, or, where that would bring the label under 3:1, the opposite of the label
    // (black under a light label, white under a dark one), which only adds contrast.
    QColor filledButtonHoverFill() const;
    QColor filledButtonPressedFill() const;

    // State layers the painted widgets lay over the surface under them, named here so that
    // the paint code and the contrast test take the same colours.
    // A choice button or drop-down hovered (4 %), pressed or open (8 %); selected, with the
    // accent (12 %) or plain (6 %).
    QColor choiceHoverLayer() const;
    QColor choicePressedLayer() const;
    QColor choiceSelectedLayer(bool accent) const;
    // An outlined panel hovered (5 %).
    QColor panelHoverLayer() const;
    // A glyph button of the notes toolbar: checked (the accent at 16 %), hovered (7 %),
    // pressed (12 %).
    QColor glyphCheckedLayer() const;
    QColor glyphHoverLayer() const;
    QColor glyphPressedLayer() const;
    // Inline code in the notes editor (7 %) and code blocks in the preview (4.5 %).
    QColor inlineCodeLayer() const;
    QColor codeBlockLayer() const;
    // The same, for rows drawn by hand over `under`: where the seed would all but vanish (a
    // dark seed on a dark surface), the accent text colour at the selection opacity.
    QColor selectedRowBackgroundOn(const QColor &under) const;
    // Links in the notes preview: the fixed blue where it reads on the surface (light), else
    // a lighter tone of its hue that reaches 4.5:1 (dark, where the blue is 2.3:1).
    static constexpr QRgb fixedLinkColor = 0xFF174EA6;
    QColor previewLinkColor() const;
};

// The complete theme for one brightness from the current settings (only the palette
// choice matters).
AppThemeData buildTheme(const SettingsProvider &settings, Brightness brightness);
AppThemeData buildTheme(AppTheme theme, Brightness brightness);

} // namespace quorvel
