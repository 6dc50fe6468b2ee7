#include "settings/color_scheme.h"

#include <algorithm>
#include <cmath>

#include "settings/color_math.h"

namespace quorvel {

namespace {

// One hue at one chroma, at any tone (L*) from 0 (black) to 100 (white).
struct TonalPalette {
    double hue = 0;
    double chroma = 0;

    QColor tone(double t) const { return color::colorAtTone(hue, chroma, t); }
};

struct Palettes {
    TonalPalette primary, secondary, tertiary, neutral, neutralVariant, error;
};

Palettes palettesFor(const QColor &seed)
{
    const color::Oklch s = color::toOklch(seed);
    // A grey seed stays grey: every accent palette follows the seed's own chroma, so
    // graphite, slate and stone give quiet schemes instead of an invented colour.
    const double c = s.chroma;
    Palettes p;
    p.primary = {s.hue, std::min(c, 0.14)};
    p.secondary = {s.hue, std::min(c * 0.45, 0.06)};
    p.tertiary = {std::fmod(s.hue + 60.0, 360.0), std::min(c * 0.6, 0.09)};
    p.neutral = {s.hue, std::min(c * 0.12, 0.012)};
    p.neutralVariant = {s.hue, std::min(c * 0.25, 0.025)};
    p.error = {25.0, 0.19};
    return p;
}

} // namespace

ColorScheme generateScheme(const QColor &seed, const QColor &surface, Brightness brightness)
{
    const Palettes p = palettesFor(seed);
    const bool light = brightness == Brightness::light;
    // Tones of each role, light then dark.
    auto pick = [light](const TonalPalette &palette, double lightTone, double darkTone) {
        return palette.tone(light ? lightTone : darkTone);
    };

    ColorScheme s;
    s.brightness = brightness;

    s.primary = pick(p.primary, 40, 80);
    s.onPrimary = pick(p.primary, 100, 20);
    s.primaryContainer = pick(p.primary, 90, 30);
    s.onPrimaryContainer = pick(p.primary, 10, 90);
    s.secondary = pick(p.secondary, 40, 80);
    s.onSecondary = pick(p.secondary, 100, 20);
    s.secondaryContainer = pick(p.secondary, 90, 30);
    s.onSecondaryContainer = pick(p.secondary, 10, 90);
    s.tertiary = pick(p.tertiary, 40, 80);
    s.onTertiary = pick(p.tertiary, 100, 20);
    s.tertiaryContainer = pick(p.tertiary, 90, 30);
    s.onTertiaryContainer = pick(p.tertiary, 10, 90);
    s.error = pick(p.error, 40, 80);
    s.onError = pick(p.error, 100, 20);
    s.errorContainer = pick(p.error, 90, 30);
    s.onErrorContainer = pick(p.error, 10, 90);

    s.surface = surface.toRgb();
    // Darker than the usual 10 in light: support's version caption draws it at 60 % on the
    // lowest surface container and must still read.
    s.onSurface = pick(p.neutral, 6, 90);
    // Darker than the usual 30 in light: section titles draw it at 72 % and must still
    // read on the high surface container.
    s.onSurfaceVariant = pick(p.neutralVariant, 22, 80);
    s.surfaceContainerLowest = pick(p.neutral, 100, 4);
    s.surfaceContainerLow = pick(p.neutral, 96, 10);
    s.surfaceContainer = pick(p.neutral, 94, 12);
    s.surfaceContainerHigh = pick(p.neutral, 92, 17);
    s.surfaceContainerHighest = pick(p.neutral, 90, 22);

    s.outline = pick(p.neutralVariant, 50, 60);
    s.outlineVariant = pick(p.neutralVariant, 80, 30);
    s.inverseSurface = pick(p.neutral, 20, 90);
    s.onInverseSurface = pick(p.neutral, 95, 20);
    s.inversePrimary = pick(p.primary, 80, 40);
    s.shadow = p.neutral.tone(0);
    s.scrim = p.neutral.tone(0);

    s.divider = s.outlineVariant;
    s.menuBorder = s.outlineVariant;
    s.accentText = s.primary;
    return s;
}

} // namespace quorvel
