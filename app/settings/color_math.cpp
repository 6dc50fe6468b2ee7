/*
 * Converts sRGB colours to linear light, OKLab and OKLCH and back, and measures them by WCAG
 * luminance and contrast and by CIE L* tone. colorAtTone chains these steps. The tone becomes a
 * target luminance, and OKLCH lightness is bisected to meet it at the asked hue and chroma. Chroma
 * is then bisected down until the colour fits sRGB, and the channels are rounded to 8 bits.
 */
#include "settings/color_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace quorvel::color {

namespace {

using Vec3 = std::array<double, 3>;

double toLinear(double channel)
{
    // sRGB decoding is linear below 0.04045 and a 2.4 power curve above it; for example, 0.5
    // decodes to about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double fromLinear(double linear)
{
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

Vec3 linearRgb(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return {toLinear(rgb.redF()), toLinear(rgb.greenF()), toLinear(rgb.blueF())};
}

double luminanceOf(const Vec3 &linear)
{
    // The three weights sum to 1, so white gives 1 and black gives 0.
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
}

// Björn Ottosson's linear sRGB <-> OKLab matrices.
Vec3 oklabFromLinear(const Vec3 &c)
{
    const double l = std::cbrt(0.4122214708 * c[0] + 0.5363325363 * c[1] + 0.0514459929 * c[2]);
    const double m = std::cbrt(0.2119034982 * c[0] + 0.6806995451 * c[1] + 0.1073969566 * c[2]);
    const double s = std::cbrt(0.0883024619 * c[0] + 0.2817188376 * c[1] + 0.6299787005 * c[2]);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Vec3 linearFromOklab(const Vec3 &lab)
{
    // Cubing undoes the cube roots taken in oklabFromLinear.
    const double l = std::pow(lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2], 3);
    const double m = std::pow(lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2], 3);
    const double s = std::pow(lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2], 3);
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

Vec3 linearFromOklch(double lightness, double chroma, double hue)
{
    const double radians = hue * std::numbers::pi / 180.0;
    return linearFromOklab({lightness, chroma * std::cos(radians), chroma * std::sin(radians)});
}

bool inGamut(const Vec3 &linear)
{
    constexpr double slack = 1e-7;
    // The slack lets rounding error from the cube roots and cubes still count a colour on the sRGB
    // edge as inside.
    return std::all_of(linear.begin(), linear.end(), [](double v) { return v >= -slack && v <= 1 + slack; });
}

// OKLCH lightness at which the colour of this hue and chroma reaches the target
// luminance; luminance grows with lightness, so bisection finds it.
double lightnessForLuminance(double hue, double chroma, double luminance)
{
    double low = 0, high = 1;
    // 48 halvings shrink [0, 1] to about 3.6e-15. A target beyond what lightness 1 reaches drives
    // the result towards 1.
    for (int i = 0; i < 48; ++i) {
        const double mid = (low + high) / 2;
        if (luminanceOf(linearFromOklch(mid, chroma, hue)) < luminance)
            low = mid;
        else
            high = mid;
    }
    return (low + high) / 2;
}

QColor fromLinearRgb(const Vec3 &linear)
{
    // Rounded to 8 bits here, so what is measured is what is drawn.
    auto channel = [](double v) { return int(std::lround(fromLinear(std::clamp(v, 0.0, 1.0)) * 255)); };
    return QColor(channel(linear[0]), channel(linear[1]), channel(linear[2]));
}

} // namespace

Oklch toOklch(const QColor &color)
{
    const Vec3 lab = oklabFromLinear(linearRgb(color));
    // atan2 yields -180..180 degrees and negatives get 360 added, so -90 becomes 270 and the hue
    // lands in 0..360.
    double hue = std::atan2(lab[2], lab[1]) * 180.0 / std::numbers::pi;
    if (hue < 0)
        hue += 360;
    return {lab[0], std::hypot(lab[1], lab[2]), hue};
}

double relativeLuminance(const QColor &color)
{
    return luminanceOf(linearRgb(color));
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Adding 0.05 to both keeps black on black at 1 instead of dividing by zero; white on black
    // gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double lstarFromLuminance(double luminance)
{
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    // Below epsilon, L* is linear in luminance; above it, luminance 0.18 gives 116 × 0.565 − 16,
    // about 49.5.
    return luminance > epsilon ? 116.0 * std::cbrt(luminance) - 16.0 : kappa * luminance;
}

double luminanceFromLstar(double lstar)
{
    constexpr double kappa = 24389.0 / 27.0;
    // The two branches meet at L* 8 because kappa × epsilon = 8; tone 50 gives (66 / 116)³, about
    // 0.184.
    return lstar > 8.0 ? std::pow((lstar + 16.0) / 116.0, 3) : lstar / kappa;
}

QColor colorAtTone(double hue, double chroma, double tone)
{
    const double luminance = luminanceFromLstar(std::clamp(tone, 0.0, 100.0));
    auto candidate = [&](double c) {
        return linearFromOklch(lightnessForLuminance(hue, c, luminance), c, hue);
    };

    // Chroma 0, a grey, is the fallback when no bisection step lands in gamut.
    Vec3 best = candidate(0);
    if (const Vec3 wanted = candidate(chroma); inGamut(wanted)) {
        best = wanted;
    } else {
        // Keep the tone, give up chroma until sRGB can show the colour.
        double low = 0, high = chroma;
        // 32 halvings of [0, chroma]. low moves only on an in-gamut result, so best ends as the
        // largest fitting chroma tried.
        for (int i = 0; i < 32; ++i) {
            const double mid = (low + high) / 2;
            const Vec3 c = candidate(mid);
            if (inGamut(c)) {
                low = mid;
                best = c;
            } else {
                high = mid;
            }
        }
    }
    return fromLinearRgb(best);
}

QColor composite(const QColor &top, const QColor &bottom)
{
    const double alpha = top.alphaF();
    // Mixing is done on gamma-encoded channels, not linear light, and the result is opaque since
    // fromRgbF defaults alpha to 1.
    auto mix = [alpha](double t, double b) { return float(t * alpha + b * (1 - alpha)); };
    return QColor::fromRgbF(mix(top.redF(), bottom.redF()), mix(top.greenF(), bottom.greenF()),
                            mix(top.blueF(), bottom.blueF()));
}

QColor readableOn(const QColor &background, const QColor &preferred, double minimum)
{
    if (contrastRatio(background, preferred) >= minimum)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // A tie goes to black.
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

} // namespace quorvel::color
