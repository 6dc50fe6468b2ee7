#pragma once

#include <QColor>

namespace quorvel {

enum class Brightness { light, dark };

// Every colour role of a theme. Text and icons use the on-* colour of the role they sit on.
struct ColorScheme {
    Brightness brightness = Brightness::light;

    QColor primary; // the accent (the palette's seed)
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;

    QColor surface;          // screen background
    QColor onSurface;        // text
    QColor onSurfaceVariant; // secondary text and icons
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;

    QColor outline;
    QColor outlineVariant;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor inversePrimary;
    QColor shadow;
    QColor scrim;

    // Not roles of the generated scheme: fixed by the theme.
    QColor divider; // dividers and card borders
    QColor menuBorder;
    // The accent as a readable text or icon colour on every surface. `primary` is the
    // seed itself and may vanish on a surface of the same lightness (graphite in dark).
    QColor accentText;
};

// A complete scheme generated from one seed and one surface colour, without the
// theme's fixed overrides. Tonal palettes are built in OKLCH with tones measured as
// CIE L*, so each role pair keeps the same contrast whatever the seed's hue.
ColorScheme generateScheme(const QColor &seed, const QColor &surface, Brightness brightness);

} // namespace quorvel
