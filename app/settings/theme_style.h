#pragma once

// What Qt Widgets draw with: a palette and one style sheet, generated from a theme and
// applied to the root view (ThemeApplier). Screens set these dynamic properties before
// the widget is shown and never name a colour themselves (letter spacing is not a
// style sheet property: sectionTitle labels also take sectionTitleStyle.font()):
//
//   QLabel      textStyle   = headlineMedium | titleLarge | titleMedium | titleSmall |
//                             bodyLarge | bodyMedium | bodySmall | labelLarge |
//                             labelMedium | labelSmall | sectionTitle
//   QLabel      textWeight  = semibold | bold (over the style's own weight)
//   QLabel      textRole    = secondary (on-surface-variant) | accent | error
//   QWidget     surfaceRole = surface | lowest | low | container | high | card
//                             (card: lowest fill, divider border, card radius)
//   QFrame      divider     = true (a one-pixel line in the divider colour)
//   QPushButton buttonStyle = filled (accent) | tonal | text; unset: outlined
//
// A QWidget subclass with surfaceRole must have WA_StyledBackground set.

#include <QPalette>
#include <QString>

#include "settings/app_theme_data.h"

namespace quorvel {

QPalette themePalette(const AppThemeData &theme);
QString themeStyleSheet(const AppThemeData &theme);

// "#rrggbb", or "rgba(r, g, b, a)" when translucent: colours as a style sheet writes them.
QString cssColor(const QColor &color);

} // namespace quorvel
