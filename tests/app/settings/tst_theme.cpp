/*
 * Checks the theme builder and the colour helpers for every AppTheme seed in light and dark. The
 * contrast, luminance and tone functions are tested against known values. Other tests cover seed
 * and fixed surface colours, metrics, the section title style, and the contrast of each text or
 * icon pair whose colours the generator chooses. Several tests also read the generated style sheet
 * and palette, asserting that the filled button's label in the sheet matches the palette's
 * HighlightedText and stays readable on primary. Most data rows hold one theme and brightness and
 * build that theme afresh; fixedColors instead loops over every theme within each brightness row.
 */
#include <QTest>

#include "settings/app_theme_data.h"
#include "settings/color_math.h"
#include "settings/theme_style.h"

using namespace quorvel;

// Registers the enums so they can be QTest data columns and QFETCH targets.
Q_DECLARE_METATYPE(quorvel::AppTheme)
Q_DECLARE_METATYPE(quorvel::Brightness)

namespace {

QString themeName(AppTheme theme)
{
    // Indexed by the enum's integer value, so the order must follow AppTheme's. The same order
    // lines up seeds_data's expected table.
    static const char *const names[] = {"indigo",   "blue",  "green", "purple", "orange",     "teal",
                                        "pink",     "red",   "amber", "cyan",   "deepPurple", "brown",
                                        "graphite", "slate", "stone", "sage",   "burgundy"};
    return QLatin1String(names[int(theme)]);
}

QString brightnessName(Brightness b)
{
    return b == Brightness::light ? QStringLiteral("light") : QStringLiteral("dark");
}

// One contrast check: two colours measured as given and the lowest ratio they must reach.
struct Pair {
    const char *name;
    QColor foreground;
    QColor background;
    double minimum; // 4.5 text, 3 large text and icons
};

// Every text-or-icon-on-background pair whose colours the generator chooses at least
// one of. (Pairs whose colours are both fixed are measured separately.)
std::vector<Pair> generatedPairs(const AppThemeData &t)
{
    const ColorScheme &s = t.scheme;
    // Scheme roles paired with their on-colours, plus the selected row blended onto the surface
    // and the low container because its fill is translucent. The tonal button row repeats the
    // secondary-container colours under the name its failure would carry.
    std::vector<Pair> pairs = {
        {"onPrimaryContainer/primaryContainer", s.onPrimaryContainer, s.primaryContainer, 4.5},
        {"onSecondary/secondary", s.onSecondary, s.secondary, 4.5},
        {"onSecondaryContainer/secondaryContainer", s.onSecondaryContainer, s.secondaryContainer, 4.5},
        {"onTertiary/tertiary", s.onTertiary, s.tertiary, 4.5},
        {"onTertiaryContainer/tertiaryContainer", s.onTertiaryContainer, s.tertiaryContainer, 4.5},
        {"onError/error", s.onError, s.error, 4.5},
        {"onErrorContainer/errorContainer", s.onErrorContainer, s.errorContainer, 4.5},
        {"onInverseSurface/inverseSurface", s.onInverseSurface, s.inverseSurface, 4.5},
        {"inversePrimary/inverseSurface", s.inversePrimary, s.inverseSurface, 4.5},
        {"onSurface/surfaceContainer", s.onSurface, s.surfaceContainer, 4.5},
        {"onSurface/surfaceContainerHighest", s.onSurface, s.surfaceContainerHighest, 4.5},
        {"onSurfaceVariant/surfaceContainerHighest", s.onSurfaceVariant, s.surfaceContainerHighest, 4.5},
        {"outline/surface (non-text)", s.outline, s.surface, 3.0},
        {"onSurface/selected row", s.onSurface, color::composite(t.selectedRowBackground(), s.surface), 4.5},
        {"onSurface/selected row on low", s.onSurface,
         color::composite(t.selectedRowBackground(), s.surfaceContainerLow), 4.5},
        {"onSecondaryContainer/secondaryContainer on tonal button", s.onSecondaryContainer,
         s.secondaryContainer, 4.5},
    };
    const std::pair<const char *, QColor> surfaces[] = {
        {"surface", s.surface},
        {"lowest", s.surfaceContainerLowest},
        {"low", s.surfaceContainerLow},
        {"high", s.surfaceContainerHigh},
    };
    // Every fixed surface gets the same five foreground colours. The surface name goes unused, so
    // failures share one label per colour, and the hex values in the message tell the surfaces
    // apart.
    for (const auto &[name, surface] : surfaces) {
        Q_UNUSED(name);
        pairs.push_back({"onSurface/fixed surface", s.onSurface, surface, 4.5});
        pairs.push_back({"onSurfaceVariant/fixed surface", s.onSurfaceVariant, surface, 4.5});
        pairs.push_back({"accentText/fixed surface", s.accentText, surface, 4.5});
        pairs.push_back({"error/fixed surface", s.error, surface, 4.5});
        // The section title colour has alpha qRound(0.72 * 255) = 184, as
        // fixedShapesAndSectionTitle asserts. It is blended onto each surface first so the ratio
        // is taken on what is drawn.
        pairs.push_back({"sectionTitle/fixed surface", color::composite(t.sectionTitleStyle.color, surface),
                         surface, 4.5});
    }
    return pairs;
}

} // namespace

class TestTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colorMath()
    {
        // The limits of the ratio: white on black is the largest, 21:1, and a colour on itself the
        // smallest, 1:1.
        QCOMPARE(color::contrastRatio(Qt::white, Qt::black), 21.0);
        QCOMPARE(color::contrastRatio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1.0);
        // #767676 on white is the well-known 4.54:1 boundary grey.
        QVERIFY(qAbs(color::contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white) - 4.54) < 0.01);
        for (const double tone : {0.0, 10.0, 40.0, 50.0, 90.0, 100.0}) {
            // L* to luminance and back must round-trip to within 1e-9.
            QVERIFY(qAbs(color::lstarFromLuminance(color::luminanceFromLstar(tone)) - tone) < 1e-9);
            // Every hue and any chroma lands on the asked tone (within 8-bit rounding).
            for (const double hue : {25.0, 110.0, 265.0}) {
                // Chroma 0.3 at three hues. The 0.6 tolerance in L* allows for each channel being
                // rounded to 8 bits.
                const QColor c = color::colorAtTone(hue, 0.3, tone);
                QVERIFY2(
                    qAbs(color::lstarFromLuminance(color::relativeLuminance(c)) - tone) < 0.6,
                    qPrintable(QStringLiteral("hue %1 tone %2 gave %3").arg(hue).arg(tone).arg(c.name())));
            }
        }
        // Chroma zero is a true grey.
        const QColor grey = color::colorAtTone(200, 0, 50);
        QVERIFY(grey.red() == grey.green() && grey.green() == grey.blue());
    }

    void seeds_data()
    {
        QTest::addColumn<AppTheme>("theme");
        QTest::addColumn<QRgb>("seed");
        // Expected seeds in AppTheme order, so entry i is the seed of AppTheme(i).
        const QRgb expected[] = {0xFF3F51B5, 0xFF2196F3, 0xFF4CAF50, 0xFF9C27B0, 0xFFFF9800, 0xFF009688,
                                 0xFFE91E63, 0xFFF44336, 0xFFFFC107, 0xFF00BCD4, 0xFF673AB7, 0xFF795548,
                                 0xFF242424, 0xFF4D5866, 0xFF69645D, 0xFF52665A, 0xFF6A474D};
        for (int i = 0; i < appThemeCount; ++i)
            QTest::newRow(qPrintable(themeName(AppTheme(i)))) << AppTheme(i) << expected[i];
    }
    void seeds()
    {
        QFETCH(AppTheme, theme);
        QFETCH(QRgb, seed);
        QCOMPARE(seedColor(theme).rgba(), seed);
        // Primary is the seed itself in both themes, whether or not the list offers it.
        QCOMPARE(buildTheme(theme, Brightness::light).scheme.primary.rgba(), seed);
        QCOMPARE(buildTheme(theme, Brightness::dark).scheme.primary.rgba(), seed);
    }

    void paletteList()
    {
        const auto &entries = paletteEntries();
        // The list offers exactly five themes, in this order. Each swatch is the theme's own seed.
        QCOMPARE(entries.size(), size_t(5));
        const std::pair<const char *, AppTheme> expected[] = {{"Graphite", AppTheme::graphite},
                                                              {"Slate", AppTheme::slate},
                                                              {"Stone", AppTheme::stone},
                                                              {"Sage", AppTheme::sage},
                                                              {"Burgundy", AppTheme::burgundy}};
        for (size_t i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries[i].displayName, QLatin1String(expected[i].first));
            QCOMPARE(entries[i].value, expected[i].second);
            QCOMPARE(entries[i].swatch, seedColor(expected[i].second));
        }
    }

    void fixedColors_data()
    {
        QTest::addColumn<Brightness>("brightness");
        QTest::addColumn<QRgb>("surface");
        QTest::addColumn<QRgb>("onPrimary");
        QTest::addColumn<QRgb>("lowest");
        QTest::addColumn<QRgb>("low");
        QTest::addColumn<QRgb>("high");
        QTest::addColumn<QRgb>("divider");
        QTest::addColumn<QRgb>("menuBorder");
        // One row per brightness. The columns hold for every seed, so these colours depend only on
        // brightness, never on the theme.
        QTest::newRow("light") << Brightness::light << 0xFFFFFFFFu << 0xFFFFFFFFu << 0xFFFBFBFAu
                               << 0xFFF6F6F4u << 0xFFEFEFEDu << 0xFFE3E3DFu << 0xFFD8D8D5u;
        QTest::newRow("dark") << Brightness::dark << 0xFF161616u << 0xFF000000u << 0xFF101010u << 0xFF181818u
                              << 0xFF242424u << 0xFF303030u << 0xFF383838u;
    }
    void fixedColors()
    {
        QFETCH(Brightness, brightness);
        for (int i = 0; i < appThemeCount; ++i) {
            const ColorScheme s = buildTheme(AppTheme(i), brightness).scheme;
            QCOMPARE(s.brightness, brightness);
            // QTEST compares against the named column of the current row, light or dark.
            QTEST(s.surface.rgba(), "surface");
            QTEST(s.onPrimary.rgba(), "onPrimary");
            QTEST(s.surfaceContainerLowest.rgba(), "lowest");
            QTEST(s.surfaceContainerLow.rgba(), "low");
            QTEST(s.surfaceContainerHigh.rgba(), "high");
            QTEST(s.divider.rgba(), "divider");
            QTEST(s.menuBorder.rgba(), "menuBorder");
        }
    }

    void fixedShapesAndSectionTitle()
    {
        for (const Brightness b : {Brightness::light, Brightness::dark}) {
            // Only graphite is checked, in both brightnesses.
            const AppThemeData t = buildTheme(AppTheme::graphite, b);
            QCOMPARE(t.metrics.textFieldRadius, 7);
            QCOMPARE(t.metrics.listRowRadius, 7);
            QCOMPARE(t.metrics.buttonRadius, 7);
            QCOMPARE(t.metrics.cardRadius, 10);
            QCOMPARE(t.metrics.cardElevation, 0);
            QCOMPARE(t.metrics.menuRadius, 12);
            QCOMPARE(t.metrics.menuElevation, 8);
            QCOMPARE(t.metrics.popupMenuTextSize, 13);
            // The selected row fill is the seed's RGB at 12 % alpha, qRound(30.6) = 31.
            QCOMPARE(t.selectedRowBackground().rgb(), t.seed.rgb());
            QCOMPARE(t.selectedRowBackground().alpha(), qRound(0.12 * 255));

            QCOMPARE(t.sectionTitleStyle.weight, int(QFont::Bold));
            QCOMPARE(t.sectionTitleStyle.letterSpacing, 0.55);
            QCOMPARE(t.sectionTitleStyle.pixelSize, t.text.labelSmall.pixelSize);
            QCOMPARE(t.sectionTitleStyle.color.rgb(), t.scheme.onSurfaceVariant.rgb());
            // qRound(0.72 * 255) = qRound(183.6) = 184.
            QCOMPARE(t.sectionTitleStyle.color.alpha(), qRound(0.72 * 255));
            const QFont f = t.sectionTitleStyle.font();
            QCOMPARE(f.weight(), QFont::Bold);
            QVERIFY(qAbs(f.letterSpacing() - 0.55) <= 1.0 / 64); // QFont keeps 26.6 fixed point
        }
    }

    // Light and dark differ where they must; a grey seed gives a grey scheme.
    void schemeCharacter()
    {
        const AppThemeData light = buildTheme(AppTheme::graphite, Brightness::light);
        const AppThemeData dark = buildTheme(AppTheme::graphite, Brightness::dark);
        // Relative luminance under 0.05 is near black, and over 0.5 is light: the text colour
        // flips with brightness.
        QVERIFY(color::relativeLuminance(light.scheme.onSurface) < 0.05);
        QVERIFY(color::relativeLuminance(dark.scheme.onSurface) > 0.5);
        // For graphite, each channel may differ from the others by at most one, which allows for
        // rounding.
        for (const QColor &c : {light.scheme.secondary, light.scheme.tertiary, dark.scheme.onSurfaceVariant})
            QVERIFY2(qAbs(c.red() - c.blue()) <= 1 && qAbs(c.red() - c.green()) <= 1, qPrintable(c.name()));
        // A coloured seed tints its containers with its own hue.
        const AppThemeData indigo = buildTheme(AppTheme::indigo, Brightness::light);
        // Indigo's container is expected to keep more blue than red, the hue of its seed.
        QVERIFY(indigo.scheme.primaryContainer.blue() > indigo.scheme.primaryContainer.red());
        // Errors stay red whatever the seed.
        QVERIFY(indigo.scheme.error.red() > indigo.scheme.error.blue());
    }

    void generatedPairsAreReadable_data()
    {
        QTest::addColumn<AppTheme>("theme");
        QTest::addColumn<Brightness>("brightness");
        for (int i = 0; i < appThemeCount; ++i)
            for (const Brightness b : {Brightness::light, Brightness::dark})
                QTest::newRow(qPrintable(themeName(AppTheme(i)) + QLatin1Char(' ') + brightnessName(b)))
                    << AppTheme(i) << b;
    }
    void generatedPairsAreReadable()
    {
        QFETCH(AppTheme, theme);
        QFETCH(Brightness, brightness);
        const AppThemeData t = buildTheme(theme, brightness);
        // Starts at 21, the largest possible ratio, so any measured text pair lowers it. The 3:1
        // pairs are left out of the printed minimum.
        double lowest = 21;
        for (const Pair &p : generatedPairs(t)) {
            const double ratio = color::contrastRatio(p.foreground, p.background);
            // Fails on the first pair below its minimum and names it with both hex colours and the
            // ratio to two places.
            QVERIFY2(ratio >= p.minimum,
                     qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                    .arg(QLatin1String(p.name), p.foreground.name(), p.background.name())
                                    .arg(ratio, 0, 'f', 2)));
            if (p.minimum == 4.5)
                lowest = std::min(lowest, ratio);
        }
        qInfo("lowest generated text contrast %.2f:1", lowest);
    }

    // Both colours of on-primary on primary are fixed per theme, and some pairs cannot be read
    // (white on amber, black on dark graphite): what is drawn there must still reach 3:1, the
    // large-text and icon minimum, on every theme.
    void labelOnPrimaryIsReadable_data()
    {
        QTest::addColumn<AppTheme>("theme");
        QTest::addColumn<Brightness>("brightness");
        for (const Brightness b : {Brightness::light, Brightness::dark}) {
            for (int i = 0; i < appThemeCount; ++i)
                QTest::addRow("%s %s", qPrintable(themeName(AppTheme(i))), qPrintable(brightnessName(b)))
                    << AppTheme(i) << b;
        }
    }
    void labelOnPrimaryIsReadable()
    {
        QFETCH(AppTheme, theme);
        QFETCH(Brightness, brightness);
        const AppThemeData t = buildTheme(theme, brightness);
        // The palette's HighlightedText is the label drawn on primary, and it may differ from
        // scheme.onPrimary. The failure message prints both ratios side by side.
        const QColor label = themePalette(t).color(QPalette::HighlightedText);
        const double ratio = color::contrastRatio(label, t.scheme.primary);
        QVERIFY2(ratio >= 3.0,
                 qPrintable(QStringLiteral("%1 on %2 is %3:1 (on-primary gives %4:1)")
                                .arg(label.name(), t.scheme.primary.name())
                                .arg(ratio, 0, 'f', 2)
                                .arg(color::contrastRatio(t.scheme.onPrimary, t.scheme.primary), 0, 'f', 2)));
        // The style sheet's filled button rule must use that same label, so the palette and the
        // sheet cannot disagree.
        QVERIFY(themeStyleSheet(t).contains(
            QStringLiteral("QPushButton[buttonStyle=\"filled\"] { background-color: ") +
            cssColor(t.scheme.primary) + QStringLiteral("; color: ") + label.name()));
    }

    // The scheme keeps the fixed on-primary; only the filled button's label switches where
    // that colour cannot be read on the seed.
    void filledButtonLabelStaysReadable_data()
    {
        QTest::addColumn<AppTheme>("theme");
        QTest::addColumn<Brightness>("brightness");
        QTest::addColumn<QString>("label");
        // Rows cover both outcomes. Where the fixed on-primary reads on the seed, it is kept.
        // Where it does not (graphite and burgundy dark, amber light), the label is the other of
        // black and white.
        QTest::newRow("graphite dark: black would be 1.35:1")
            << AppTheme::graphite << Brightness::dark << QStringLiteral("#ffffff");
        QTest::newRow("burgundy dark") << AppTheme::burgundy << Brightness::dark << QStringLiteral("#ffffff");
        QTest::newRow("sage dark keeps black")
            << AppTheme::sage << Brightness::dark << QStringLiteral("#000000");
        QTest::newRow("graphite light keeps white")
            << AppTheme::graphite << Brightness::light << QStringLiteral("#ffffff");
        QTest::newRow("amber light: white would be 1.63:1")
            << AppTheme::amber << Brightness::light << QStringLiteral("#000000");
    }
    void filledButtonLabelStaysReadable()
    {
        QFETCH(AppTheme, theme);
        QFETCH(Brightness, brightness);
        QFETCH(QString, label);
        const AppThemeData t = buildTheme(theme, brightness);
        // The scheme's onPrimary stays fixed, black in dark and white in light, even in rows where
        // the label differs from it.
        QCOMPARE(t.scheme.onPrimary, brightness == Brightness::dark ? QColor(Qt::black) : QColor(Qt::white));
        QVERIFY(themeStyleSheet(t).contains(
            QStringLiteral("QPushButton[buttonStyle=\"filled\"] { background-color: ") +
            cssColor(t.scheme.primary) + QStringLiteral("; color: ") + label));
        // The palette's HighlightedText carries the same label as the style sheet.
        QCOMPARE(themePalette(t).color(QPalette::HighlightedText).name(), label);
    }

    // A selected row drawn by hand stays visible on the sidebar's surface in every theme: the
    // seed's tint in light, the accent's in dark, where the muted seeds at 12 % all but vanish.
    void selectedRowStaysVisible_data()
    {
        QTest::addColumn<AppTheme>("theme");
        QTest::addColumn<Brightness>("brightness");
        QTest::addColumn<bool>("seeded");
        // Rows cover only the palette entries, two brightnesses each.
        for (const PaletteEntry &entry : paletteEntries()) {
            for (const Brightness b : {Brightness::light, Brightness::dark}) {
                // Only light rows expect the seed-tinted fill. Dark rows expect
                // selectedRowBackgroundOn to return some other colour.
                const bool seeded = b == Brightness::light;
                QTest::addRow("%s %s", qPrintable(themeName(entry.value)), qPrintable(brightnessName(b)))
                    << entry.value << b << seeded;
            }
        }
    }
    void selectedRowStaysVisible()
    {
        QFETCH(AppTheme, theme);
        QFETCH(Brightness, brightness);
        QFETCH(bool, seeded);
        const AppThemeData t = buildTheme(theme, brightness);
        const QColor under = t.scheme.surfaceContainerLowest;
        const QColor fill = t.selectedRowBackgroundOn(under);
        // Comparing with seeded checks which fill was chosen, and not only that it shows.
        QCOMPARE(fill == t.selectedRowBackground(), seeded);
        // 1.1:1 is the lowest ratio of the blended row against the bare surface that counts as
        // visible.
        QVERIFY2(color::contrastRatio(color::composite(fill, under), under) >= 1.1,
                 qPrintable(QString::number(color::contrastRatio(color::composite(fill, under), under))));
    }

    void styleSheetUsesTheTheme()
    {
        const AppThemeData t = buildTheme(AppTheme::sage, Brightness::dark);
        const QString css = themeStyleSheet(t);
        // #52665a is the sage seed from seeds_data, and #000000 is its dark label.
        QVERIFY(
            css.contains(QStringLiteral("QPushButton[buttonStyle=\"filled\"] { background-color: #52665a; "
                                        "color: #000000;")));
        // #383838 and 12 px are the dark menuBorder and the menuRadius asserted above.
        QVERIFY(css.contains(QStringLiteral("border: 1px solid #383838; border-radius: 12px;")));
        // #242424 is the dark surfaceContainerHigh, and 7 px is the control radius from the
        // metrics above.
        QVERIFY(css.contains(QStringLiteral("background-color: #242424; color: ") +
                             cssColor(t.scheme.onSurface) +
                             QStringLiteral("; border: none; border-radius: 7px;")));
        // 82, 102 and 90 are the sage seed's channels, and 31 equals qRound(0.12 * 255), the
        // selected row's alpha.
        QVERIFY(css.contains(QStringLiteral("background-color: rgba(82, 102, 90, 31)")));
        const QPalette p = themePalette(t);
        QCOMPARE(p.color(QPalette::Window), t.scheme.surface);
        QCOMPARE(p.color(QPalette::WindowText), t.scheme.onSurface);
        // Highlight is the sage seed at full alpha.
        QCOMPARE(p.color(QPalette::Highlight).rgba(), 0xFF52665Au);
    }
};

QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
