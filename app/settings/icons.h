#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Icons are glyphs of the Material Icons font, named as in that font ("folder",
// "arrow_forward", "check_circle"...), drawn in the colour a theme gives:
//
//   button->setIcon(icons::icon(QStringLiteral("add"), theme.scheme.onSurfaceVariant, 18));
//
// An icon on a filled button takes the button label's colour, theme.onFilledButton().
//
// Re-tint on ThemeProvider::changed. Without the font every icon is an empty
// transparent image of the requested size, so layouts stay put.
namespace quorvel::icons {

// Where the icon font's package puts its file: loaded from there when fontconfig does not
// know the font.
QString fontFile();
// Whether the icon font could be loaded.
bool available();
// Whether `name` is a glyph of the font.
bool has(const QString &name);

QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 1.0);
// Sharp at 1x and 2x.
QIcon icon(const QString &name, const QColor &color, int size);

} // namespace quorvel::icons
