/*
 * Builds AppThemeData for a palette choice and a brightness, and derives the state colours that
 * painted widgets use. buildTheme generates a scheme from the choice's seed and a fixed surface.
 * It then overwrites primary, on-primary, the surface containers, the divider and the menu border
 * with fixed light or dark values, and sets the section title style. The derived colours work from
 * that scheme: some are fixed-opacity layers of on-surface or the accent text, and others are
 * contrast checks through color_math that switch to another colour when one would fall under its
 * ratio.
 */
#include "settings/app_theme_data.h"

#include <array>

#include "settings/color_math.h"
#include "settings/settings_provider.h"

namespace quorvel {

namespace {

// Indexed by the AppTheme value, so this order has to match the enumeration's.
constexpr std::array<QRgb, appThemeCount> seeds = {
    0xFF3F51B5, // indigo
    0xFF2196F3, // blue
    0xFF4CAF50, // green
    0xFF9C27B0, // purple
    0xFFFF9800, // orange
    0xFF009688, // teal
    0xFFE91E63, // pink
    0xFFF44336, // red
    0xFFFFC107, // amber
    0xFF00BCD4, // cyan
    0xFF673AB7, // deepPurple
    0xFF795548, // brown
    0xFF242424, // graphite
    0xFF4D5866, // slate
    0xFF69645D, // stone
    0xFF52665A, // sage
    0xFF6A474D, // burgundy
};

// The colours that do not follow the seed, with one set for each brightness.
struct FixedColors {
    QRgb surface, onPrimary, lowest, low, high, divider, menuBorder;
};
constexpr FixedColors lightFixed{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFBFBFA, 0xFFF6F6F4,
                                 0xFFEFEFED, 0xFFE3E3DF, 0xFFD8D8D5};
constexpr FixedColors darkFixed{0xFF161616, 0xFF000000, 0xFF101010, 0xFF181818,
                                0xFF242424, 0xFF303030, 0xFF383838};

} // namespace

QColor seedColor(AppTheme theme)
{
    const int index = static_cast<int>(theme);
    // Enumeration values come from a checked index; anything else draws as the default.
    if (index < 0 || index >= appThemeCount)
        return QColor::fromRgba(seeds[static_cast<int>(AppTheme::graphite)]);
    return QColor::fromRgba(seeds[index]);
}

const std::vector<PaletteEntry> &paletteEntries()
{
    // Built once, on the first call; each swatch is the seed of the same theme in the seeds table.
    static const std::vector<PaletteEntry> entries = {
        {QStringLiteral("Graphite"), QColor::fromRgba(0xFF242424), AppTheme::graphite},
        {QStringLiteral("Slate"), QColor::fromRgba(0xFF4D5866), AppTheme::slate},
        {QStringLiteral("Stone"), QColor::fromRgba(0xFF69645D), AppTheme::stone},
        {QStringLiteral("Sage"), QColor::fromRgba(0xFF52665A), AppTheme::sage},
        {QStringLiteral("Burgundy"), QColor::fromRgba(0xFF6A474D), AppTheme::burgundy},
    };
    return entries;
}

QFont TextStyle::font(const QFont &base) const
{
    QFont f = base;
    f.setPixelSize(pixelSize);
    // The stored int is cast straight to QFont::Weight, so it has to be one of that enumeration's
    // values.
    f.setWeight(static_cast<QFont::Weight>(weight));
    // AbsoluteSpacing means letterSpacing is added between characters in pixels, not as a
    // percentage.
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

TextStyle TextStyle::withWeight(int w) const
{
    TextStyle copy = *this;
    copy.weight = w;
    return copy;
}

QColor AppThemeData::selectedRowBackground() const
{
    // Uses the seed at the selection opacity, 0.12 by default.
    QColor c = seed;
    c.setAlphaF(float(metrics.selectedRowOpacity));
    return c;
}

QColor AppThemeData::onFilledButton() const
{
    return color::readableOn(scheme.primary, scheme.onPrimary, 3.0);
}

QColor AppThemeData::previewLinkColor() const
{
    const QColor fixed = QColor::fromRgba(fixedLinkColor);
    // The fixed blue is kept as it is wherever it reaches 4.5:1 on the surface.
    if (color::contrastRatio(fixed, scheme.surface) >= 4.5)
        return fixed;
    const color::Oklch blue = color::toOklch(fixed);
    // Otherwise it keeps the blue's hue and chroma at tone 72, then passes the result through
    // readableOn with a 4.5:1 target against the surface.
    return color::readableOn(scheme.surface, color::colorAtTone(blue.hue, blue.chroma, 72), 4.5);
}

namespace {

QColor withAlphaF(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The label mixed into the fill at `opacity`, unless the label would then fall under 3:1.
QColor filledStateFill(const QColor &fill, const QColor &label, double opacity)
{
    // Composites the label at `opacity` over the fill, for example 8 % for hover.
    const QColor mixed = color::composite(withAlphaF(label, opacity), fill);
    if (color::contrastRatio(label, mixed) >= 3.0)
        return mixed;
    // A label lighter than the fill gets black mixed in instead, which darkens the fill away from
    // the label; a darker label gets white.
    const bool lightLabel = color::relativeLuminance(label) > color::relativeLuminance(fill);
    return color::composite(withAlphaF(lightLabel ? QColor(Qt::black) : QColor(Qt::white), opacity), fill);
}

} // namespace

QColor AppThemeData::filledButtonHoverFill() const
{
    // Takes the label colour the button actually draws, so the 3:1 check matches what is on
    // screen.
    return filledStateFill(scheme.primary, onFilledButton(), 0.08);
}

QColor AppThemeData::filledButtonPressedFill() const
{
    return filledStateFill(scheme.primary, onFilledButton(), 0.12);
}

QColor AppThemeData::choiceHoverLayer() const
{
    return withAlphaF(scheme.onSurface, 0.04);
}

QColor AppThemeData::choicePressedLayer() const
{
    return withAlphaF(scheme.onSurface, 0.08);
}

QColor AppThemeData::choiceSelectedLayer(bool accent) const
{
    // The accent variant tints with the accent text colour, the plain one with on-surface.
    return accent ? withAlphaF(scheme.accentText, 0.12) : withAlphaF(scheme.onSurface, 0.06);
}

QColor AppThemeData::panelHoverLayer() const
{
    return withAlphaF(scheme.onSurface, 0.05);
}

QColor AppThemeData::glyphCheckedLayer() const
{
    return withAlphaF(scheme.accentText, 0.16);
}

QColor AppThemeData::glyphHoverLayer() const
{
    return withAlphaF(scheme.onSurface, 0.07);
}

QColor AppThemeData::glyphPressedLayer() const
{
    return withAlphaF(scheme.onSurface, 0.12);
}

QColor AppThemeData::inlineCodeLayer() const
{
    return withAlphaF(scheme.onSurface, 0.07);
}

QColor AppThemeData::codeBlockLayer() const
{
    return withAlphaF(scheme.onSurface, 0.045);
}

QColor AppThemeData::selectedRowBackgroundOn(const QColor &under) const
{
    const QColor seeded = selectedRowBackground();
    // Below about 1.1:1 the tint cannot be told from the surface.
    if (color::contrastRatio(color::composite(seeded, under), under) >= 1.1)
        return seeded;
    // The fallback is the accent text colour at the same selection opacity.
    QColor accent = scheme.accentText;
    accent.setAlphaF(float(metrics.selectedRowOpacity));
    return accent;
}

AppThemeData buildTheme(AppTheme theme, Brightness brightness)
{
    const FixedColors &fixed = brightness == Brightness::light ? lightFixed : darkFixed;

    AppThemeData data;
    data.theme = theme;
    data.seed = seedColor(theme);
    // Generated first and then partly overwritten below, so the fixed values replace whatever the
    // generator gave for those roles.
    data.scheme = generateScheme(data.seed, QColor::fromRgba(fixed.surface), brightness);

    ColorScheme &s = data.scheme;
    // The primary is the seed itself, so filled buttons show the palette colour exactly.
    s.primary = data.seed;
    s.onPrimary = QColor::fromRgba(fixed.onPrimary);
    s.surfaceContainerLowest = QColor::fromRgba(fixed.lowest);
    s.surfaceContainerLow = QColor::fromRgba(fixed.low);
    s.surfaceContainerHigh = QColor::fromRgba(fixed.high);
    s.divider = QColor::fromRgba(fixed.divider);
    s.menuBorder = QColor::fromRgba(fixed.menuBorder);

    // Built from labelSmall: 11 px, bold, at 0.55 px letter spacing.
    data.sectionTitleStyle = data.text.labelSmall.withWeight(QFont::Bold);
    data.sectionTitleStyle.letterSpacing = 0.55;
    // Falls back to on-surface where the scheme leaves on-surface-variant invalid.
    QColor secondaryText = s.onSurfaceVariant.isValid() ? s.onSurfaceVariant : s.onSurface;
    secondaryText.setAlphaF(0.72f);
    data.sectionTitleStyle.color = secondaryText;
    return data;
}

AppThemeData buildTheme(const SettingsProvider &settings, Brightness brightness)
{
    return buildTheme(settings.settings().theme, brightness);
}

} // namespace quorvel
