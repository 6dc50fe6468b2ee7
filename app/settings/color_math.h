#pragma once

#include <QColor>

namespace quorvel::color {

// A colour in OKLCH: perceptual lightness 0..1, chroma (0 is grey), hue in degrees.
struct Oklch {
    double lightness = 0;
    double chroma = 0;
    double hue = 0;
};

Oklch toOklch(const QColor &color);

// WCAG relative luminance of an sRGB colour, 0 (black) to 1 (white).
double relativeLuminance(const QColor &color);
// WCAG contrast ratio of two opaque colours, 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

// CIE L* (0..100) of a luminance and back: the "tone" of a colour. Equal tones give
// equal luminance, so a pair of tones has a known contrast whatever the hue.
double lstarFromLuminance(double luminance);
double luminanceFromLstar(double lstar);

// The colour of the given hue whose L* is exactly `tone`, with the requested OKLCH
// chroma or, where sRGB cannot show that, the largest chroma it can.
QColor colorAtTone(double hue, double chroma, double tone);

// `preferred` when it reaches `minimum` contrast on `background`, else black or white,
// whichever reads better. The fixed on-primary colours fail on some seeds (black on
// graphite in dark is 1.35:1).
QColor readableOn(const QColor &background, const QColor &preferred, double minimum);

// `top` painted with its alpha over the opaque `bottom`.
QColor composite(const QColor &top, const QColor &bottom);

} // namespace quorvel::color
