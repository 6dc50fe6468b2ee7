#pragma once

#include <QString>

namespace quorvel {

struct AppThemeData;

// Style sheet rules that give every combo box a thin chevron in the theme's on-surface-variant
// colour, on no button of its own. The chevron is drawn once per colour into a file of this
// process (style sheets take images by path only), at 1x and 2x.
QString comboArrowStyleSheet(const AppThemeData &theme);

} // namespace quorvel
