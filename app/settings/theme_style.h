#pragma once

// What Qt Widgets draw with: a palette and one style sheet, generated from a theme and
// applied to the root view (ThemeApplier). Screens never name a colour: they ask for a look
// below, through the typed setters of ui/style.h, which set the dynamic property the style
// sheet matches (and re-polish). Letter spacing is not a style sheet property:
// sectionTitle labels also take sectionTitleStyle.font().

#include <QPalette>
#include <QString>

#include "settings/app_theme_data.h"

namespace quorvel {

// The theme's text styles, for labels.
enum class TextStyleId {
    headlineMedium,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
    sectionTitle,
    toolbarTitle,
    toolbarProject,
};
// Over the text style's own weight; regular keeps it.
enum class TextWeight { regular, medium, semibold, bold };
// A label's colour: normal (on-surface), secondary (on-surface-variant), accent, error;
// soft and faint are the normal colour at 80 % and 60 %; outline for marks between texts.
enum class TextRole { normal, secondary, accent, error, soft, faint, outline };
// A widget's fill; card is the lowest fill with the divider border and the card radius.
enum class SurfaceRole { none, surface, lowest, low, container, high, card };
// A push button; outlined is the plain one, filled the accent.
enum class ButtonStyle { outlined, filled, tonal, text };

inline constexpr TextStyleId allTextStyles[] = {
    TextStyleId::headlineMedium, TextStyleId::titleLarge,   TextStyleId::titleMedium,
    TextStyleId::titleSmall,     TextStyleId::bodyLarge,    TextStyleId::bodyMedium,
    TextStyleId::bodySmall,      TextStyleId::labelLarge,   TextStyleId::labelMedium,
    TextStyleId::labelSmall,     TextStyleId::sectionTitle, TextStyleId::toolbarTitle,
    TextStyleId::toolbarProject,
};
inline constexpr TextWeight allTextWeights[] = {TextWeight::regular, TextWeight::medium, TextWeight::semibold,
                                                TextWeight::bold};
inline constexpr TextRole allTextRoles[] = {TextRole::normal, TextRole::secondary, TextRole::accent,
                                            TextRole::error,  TextRole::soft,      TextRole::faint,
                                            TextRole::outline};
inline constexpr SurfaceRole allSurfaceRoles[] = {
    SurfaceRole::none,      SurfaceRole::surface, SurfaceRole::lowest, SurfaceRole::low,
    SurfaceRole::container, SurfaceRole::high,    SurfaceRole::card};
inline constexpr ButtonStyle allButtonStyles[] = {ButtonStyle::outlined, ButtonStyle::filled,
                                                  ButtonStyle::tonal, ButtonStyle::text};

// The dynamic property names the style sheet matches; `divider` is a bool on a QFrame.
namespace styleProperty {
inline constexpr char textStyle[] = "textStyle";
inline constexpr char textWeight[] = "textWeight";
inline constexpr char textRole[] = "textRole";
inline constexpr char surfaceRole[] = "surfaceRole";
inline constexpr char buttonStyle[] = "buttonStyle";
inline constexpr char divider[] = "divider";
} // namespace styleProperty

// The property value of each look; null for regular, normal, none and outlined, which
// are the absence of the property.
const char *styleValue(TextStyleId style);
const char *styleValue(TextWeight weight);
const char *styleValue(TextRole role);
const char *styleValue(SurfaceRole role);
const char *styleValue(ButtonStyle style);

// The theme's metrics of a text style.
const TextStyle &textStyleOf(const AppThemeData &theme, TextStyleId style);

QPalette themePalette(const AppThemeData &theme);
QString themeStyleSheet(const AppThemeData &theme);

// "#rrggbb", or "rgba(r, g, b, a)" when translucent: colours as a style sheet writes them.
QString cssColor(const QColor &color);

} // namespace quorvel
