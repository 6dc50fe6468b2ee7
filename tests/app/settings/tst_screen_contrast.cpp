// Contrast of the text the screens draw, on the surfaces it sits on, for every palette seed in
// light and dark. Pairs whose colours the theme chooses must reach 4.5:1 (3:1 for icons and
// marks). Pairs the theme takes as given (on-primary on the accent, the fixed opacities) are measured and
// printed, never asserted: see tests/README.md.
//
// Text colours of styled widgets are read back from the generated style sheet, so a change to
// a rule there is measured as drawn; painted widgets take their state layers from the theme's
// named functions (AppThemeData::choiceSelectedLayer() ...), as their paint code does.
#include <QRegularExpression>
#include <QTest>

#include <map>

#include "settings/app_theme_data.h"
#include "settings/color_math.h"
#include "settings/theme_style.h"

using namespace quorvel;

Q_DECLARE_METATYPE(quorvel::AppTheme)
Q_DECLARE_METATYPE(quorvel::Brightness)

namespace {

const char *const themeNames[] = {"indigo",   "blue",  "green", "purple", "orange",     "teal",
                                  "pink",     "red",   "amber", "cyan",   "deepPurple", "brown",
                                  "graphite", "slate", "stone", "sage",   "burgundy"};

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The colour of `property` in the first rule whose selector is exactly `selector` and that
// sets it (a selector may have a font rule and a colour rule).
QColor cssRuleColor(const QString &css, const QString &selector, const char *property = "color")
{
    const QRegularExpression rule(QStringLiteral(R"((?:^|\n))") + QRegularExpression::escape(selector) +
                                  QStringLiteral(R"( \{([^}]*)\})"));
    const QRegularExpression value(
        QStringLiteral(R"((?:^|[; ])%1: (#[0-9a-f]{6}|rgba\((\d+), (\d+), (\d+), (\d+)\)))")
            .arg(QLatin1String(property)));
    for (auto it = rule.globalMatch(css); it.hasNext();) {
        const QRegularExpressionMatch v = value.match(it.next().captured(1));
        if (!v.hasMatch())
            continue;
        if (v.captured(1).startsWith(QLatin1Char('#')))
            return QColor(v.captured(1));
        return QColor(v.captured(2).toInt(), v.captured(3).toInt(), v.captured(4).toInt(),
                      v.captured(5).toInt());
    }
    return {};
}

QColor labelRole(const QString &css, const char *role)
{
    return cssRuleColor(css, QStringLiteral("QLabel[textRole=\"%1\"]").arg(QLatin1String(role)));
}

// text, boldLabel and mark are asserted; fixed (both colours given) is only reported; a fixed
// opacity over a colour of ours is both: the colour is chosen so that the pair reads.
enum class Kind { text, boldLabel, mark, fixed, fixedOpacity };

struct Pair {
    QString name;
    QColor foreground; // may be translucent: drawn over the background
    QColor background; // opaque
    Kind kind;
};

double ratioOf(const Pair &p)
{
    return color::contrastRatio(color::composite(p.foreground, p.background), p.background);
}

// What each screen draws: text and icon colours over the surfaces under them.
std::vector<Pair> screenPairs(const AppThemeData &t)
{
    const ColorScheme &s = t.scheme;
    const QString css = themeStyleSheet(t);
    const QPalette palette = themePalette(t);
    const QColor normal =
        cssRuleColor(css, QStringLiteral("QLabel, QCheckBox, QRadioButton, QGroupBox, QToolButton"));
    const QColor secondary = labelRole(css, "secondary");
    const QColor accent = labelRole(css, "accent");
    const QColor error = labelRole(css, "error");
    const QColor hover = cssRuleColor(css, QStringLiteral("QPushButton:hover"), "background-color");
    const QColor fieldFill = cssRuleColor(
        css, QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDateEdit"), "background-color");
    const QColor fieldText =
        cssRuleColor(css, QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDateEdit"));
    const QColor fieldSelection =
        cssRuleColor(css, QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDateEdit"),
                     "selection-background-color");
    const QColor textButton = cssRuleColor(css, QStringLiteral("QPushButton[buttonStyle=\"text\"]"));
    const QColor filledFill =
        cssRuleColor(css, QStringLiteral("QPushButton[buttonStyle=\"filled\"]"), "background-color");
    const QColor filledText = cssRuleColor(css, QStringLiteral("QPushButton[buttonStyle=\"filled\"]"));
    const QColor tonalFill =
        cssRuleColor(css, QStringLiteral("QPushButton[buttonStyle=\"tonal\"]"), "background-color");
    const QColor tonalText = cssRuleColor(css, QStringLiteral("QPushButton[buttonStyle=\"tonal\"]"));
    const QColor itemSelected = cssRuleColor(
        css, QStringLiteral("QListView::item:selected, QTreeView::item:selected"), "background-color");
    const QColor itemText = cssRuleColor(css, QStringLiteral("QListView::item, QTreeView::item"));
    const QColor menuFill = cssRuleColor(css, QStringLiteral("QMenu"), "background-color");
    const QColor menuText = cssRuleColor(css, QStringLiteral("QMenu"));
    const QColor menuHover = cssRuleColor(css, QStringLiteral("QMenu::item:selected"), "background-color");
    const QColor tipFill = cssRuleColor(css, QStringLiteral("QToolTip"), "background-color");
    const QColor tipText = cssRuleColor(css, QStringLiteral("QToolTip"));

    // The surfaces text sits on: pages, sheets and the day view; the sidebar, cards, the notes
    // toolbar and outlined panels; text fields, drop-down fields and the message bar.
    const std::pair<const char *, QColor> surfaces[] = {
        {"surface", s.surface}, {"lowest", s.surfaceContainerLowest}, {"high", s.surfaceContainerHigh}};

    std::vector<Pair> pairs;
    const auto add = [&pairs](QString name, QColor fg, QColor bg, Kind kind) {
        pairs.push_back({std::move(name), std::move(fg), std::move(bg), kind});
    };
    const auto over = [](const QColor &fill, const QColor &under) { return color::composite(fill, under); };

    for (const auto &[where, under] : surfaces) {
        const QString on = QStringLiteral(" on ") + QLatin1String(where);
        add(QStringLiteral("label") + on, normal, under, Kind::text);
        add(QStringLiteral("secondary label") + on, secondary, under, Kind::text);
        add(QStringLiteral("accent label") + on, accent, under, Kind::text);
        add(QStringLiteral("error label") + on, error, under, Kind::text);
        add(QStringLiteral("text button") + on, textButton, under, Kind::text);
        add(QStringLiteral("text button hovered") + on, textButton, over(hover, under), Kind::text);
        add(QStringLiteral("outlined button hovered") + on, normal, over(hover, under), Kind::text);
        add(QStringLiteral("list row hovered") + on, itemText, over(hover, under), Kind::text);
        // The toolbar's "›" and the notes toolbar's dividers: marks, not words.
        add(QStringLiteral("outline mark") + on, labelRole(css, "outline"), under, Kind::mark);
        // Icons: accent (folder, selected project, focus ring, progress) and plain.
        add(QStringLiteral("accent icon") + on, s.accentText, under, Kind::mark);
        add(QStringLiteral("plain icon") + on, s.onSurfaceVariant, under, Kind::mark);
    }

    // Fixed opacities: support's body (80 %) and version caption (60 %) in their outlined panels;
    // section titles (72 %) on the day view and in the sidebar.
    add(QStringLiteral("support body"), labelRole(css, "soft"), s.surfaceContainerLowest, Kind::fixedOpacity);
    add(QStringLiteral("support version caption"), labelRole(css, "faint"), s.surfaceContainerLowest,
        Kind::fixedOpacity);
    const QColor sectionTitle = cssRuleColor(css, QStringLiteral("QLabel[textStyle=\"sectionTitle\"]"));
    add(QStringLiteral("section title on surface"), sectionTitle, s.surface, Kind::fixedOpacity);
    add(QStringLiteral("section title on lowest"), sectionTitle, s.surfaceContainerLowest,
        Kind::fixedOpacity);

    // A selected list row: search results on the surface, the sidebar's rows on the lowest
    // (sidebar_parts.cpp, history_delegate.cpp).
    add(QStringLiteral("selected list row on surface"), itemText, over(itemSelected, s.surface), Kind::text);
    add(QStringLiteral("selected sidebar row"), s.onSurface,
        over(t.selectedRowBackgroundOn(s.surfaceContainerLowest), s.surfaceContainerLowest), Kind::text);
    add(QStringLiteral("selected sidebar row's accent icon"), s.accentText,
        over(t.selectedRowBackgroundOn(s.surfaceContainerLowest), s.surfaceContainerLowest), Kind::mark);

    // Text fields (search, task titles, project name, link prompt).
    add(QStringLiteral("field text"), fieldText, fieldFill, Kind::text);
    add(QStringLiteral("field placeholder"), palette.color(QPalette::PlaceholderText), fieldFill, Kind::text);
    add(QStringLiteral("field selected text"), fieldText, over(fieldSelection, fieldFill), Kind::text);
    // The task title fields are drawn frameless on the day view's surface.
    add(QStringLiteral("frameless field text"), palette.color(QPalette::Text), palette.color(QPalette::Base),
        Kind::text);

    // Menus and drop-down lists.
    add(QStringLiteral("menu item"), menuText, menuFill, Kind::text);
    add(QStringLiteral("menu item hovered"), menuText, over(menuHover, menuFill), Kind::text);
    add(QStringLiteral("tooltip"), tipText, tipFill, Kind::text);
    add(QStringLiteral("tonal button"), tonalText, tonalFill, Kind::text);

    // Choice buttons: the focus sheet's lengths, analytics' ranges (choice_button.cpp).
    add(QStringLiteral("choice selected (accent)"), s.accentText,
        over(t.choiceSelectedLayer(true), s.surface), Kind::text);
    add(QStringLiteral("choice selected (plain)"), s.onSurface, over(t.choiceSelectedLayer(false), s.surface),
        Kind::text);
    add(QStringLiteral("choice hovered"), s.onSurface, over(t.choiceHoverLayer(), s.surface), Kind::text);
    add(QStringLiteral("choice pressed"), s.onSurface, over(t.choicePressedLayer(), s.surface), Kind::text);
    // Analytics' project menu button, open (project_menu_button.cpp).
    add(QStringLiteral("project menu open"), s.onSurface, over(t.choicePressedLayer(), s.surface),
        Kind::text);
    // Support's contact panel, hovered over its lowest fill (panel.cpp).
    const QColor panelHover = over(t.panelHoverLayer(), s.surfaceContainerLowest);
    add(QStringLiteral("contact panel title hovered"), accent, panelHover, Kind::text);
    add(QStringLiteral("contact panel body hovered"), labelRole(css, "soft"), panelHover, Kind::fixedOpacity);
    // The notes toolbar's glyphs on the lowest strip, checked and pressed (glyph_tool_button.cpp).
    add(QStringLiteral("notes toolbar glyph checked"), s.accentText,
        over(t.glyphCheckedLayer(), s.surfaceContainerLowest), Kind::mark);
    add(QStringLiteral("notes toolbar glyph hovered"), s.onSurfaceVariant,
        over(t.glyphHoverLayer(), s.surfaceContainerLowest), Kind::mark);
    add(QStringLiteral("notes toolbar glyph pressed"), s.onSurfaceVariant,
        over(t.glyphPressedLayer(), s.surfaceContainerLowest), Kind::mark);
    // The notes editor (notes_highlighter.cpp): inline code, quotes and ticked items, links.
    add(QStringLiteral("editor inline code"), s.onSurface, over(t.inlineCodeLayer(), s.surface), Kind::text);
    add(QStringLiteral("editor quote"), s.onSurfaceVariant, s.surface, Kind::text);
    add(QStringLiteral("editor link"), s.accentText, s.surface, Kind::text);
    // The preview's links (rich_notes_preview.cpp).
    add(QStringLiteral("preview link"), t.previewLinkColor(), s.surface, Kind::text);

    // The filled button's bold label on the seed, plain, hovered and pressed: 3:1 in every state.
    add(QStringLiteral("filled button"), filledText, filledFill, Kind::boldLabel);
    add(QStringLiteral("filled button hovered"), filledText,
        cssRuleColor(css, QStringLiteral("QPushButton[buttonStyle=\"filled\"]:hover"), "background-color"),
        Kind::boldLabel);
    add(QStringLiteral("filled button pressed"), filledText,
        cssRuleColor(css, QStringLiteral("QPushButton[buttonStyle=\"filled\"]:pressed"), "background-color"),
        Kind::boldLabel);
    // Fixed: on-primary as the palette gives it; the preview's code blocks (4.5 %).
    add(QStringLiteral("on-primary on primary"), s.onPrimary, s.primary, Kind::fixed);
    add(QStringLiteral("preview code block"), s.onSurface, over(t.codeBlockLayer(), s.surface),
        Kind::fixedOpacity);
    return pairs;
}

double minimumOf(Kind kind)
{
    return kind == Kind::mark || kind == Kind::boldLabel ? 3.0 : 4.5;
}

} // namespace

class TestScreenContrast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every pair below blends its translucent colour with composite(): checked here against
    // values worked out by hand (8-bit channels, top * alpha + bottom * (1 - alpha)).
    void compositeBlendsOverTheColourUnder_data()
    {
        QTest::addColumn<QColor>("top");
        QTest::addColumn<QColor>("bottom");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("opaque top") << QColor(10, 20, 30) << QColor(200, 200, 200) << QColor(10, 20, 30);
        QTest::newRow("transparent top")
            << QColor(10, 20, 30, 0) << QColor(200, 150, 100) << QColor(200, 150, 100);
        QTest::newRow("white at 20 % over black")
            << QColor(255, 255, 255, 51) << QColor(0, 0, 0) << QColor(51, 51, 51);
        QTest::newRow("blue at 20 % over white")
            << QColor(0, 0, 255, 51) << QColor(255, 255, 255) << QColor(204, 204, 255);
        QTest::newRow("at 40 %, every channel")
            << QColor(200, 100, 0, 102) << QColor(0, 50, 250) << QColor(80, 70, 150);
    }
    void compositeBlendsOverTheColourUnder()
    {
        QFETCH(QColor, top);
        QFETCH(QColor, bottom);
        QFETCH(QColor, expected);
        const QColor blended = color::composite(top, bottom);
        QCOMPARE(blended.name(), expected.name());
        QCOMPARE(blended.alpha(), 255);
    }

    // The reader of the style sheet finds what it is asked for: a missing rule would make
    // every pair below measure an invalid colour.
    void styleSheetIsRead()
    {
        const AppThemeData t = buildTheme(AppTheme::sage, Brightness::dark);
        const QString css = themeStyleSheet(t);
        QCOMPARE(labelRole(css, "secondary"), t.scheme.onSurfaceVariant);
        QCOMPARE(labelRole(css, "faint"), withAlpha(t.scheme.onSurface, 0.6));
        QCOMPARE(cssRuleColor(css, QStringLiteral("QPushButton[buttonStyle=\"filled\"]"), "background-color"),
                 t.scheme.primary);
        QVERIFY(!labelRole(css, "nonexistent").isValid());
        QCOMPARE(cssRuleColor(css, QStringLiteral("QLabel[textStyle=\"sectionTitle\"]")).rgba(),
                 t.sectionTitleStyle.color.rgba());
        for (const Pair &p : screenPairs(t))
            QVERIFY2(p.foreground.isValid() && p.background.isValid() && p.background.alpha() == 255,
                     qPrintable(p.name));
    }

    void screensAreReadable_data()
    {
        QTest::addColumn<AppTheme>("theme");
        QTest::addColumn<Brightness>("brightness");
        for (const Brightness b : {Brightness::light, Brightness::dark})
            for (int i = 0; i < appThemeCount; ++i)
                QTest::addRow("%s %s", themeNames[i], b == Brightness::light ? "light" : "dark")
                    << AppTheme(i) << b;
    }
    void screensAreReadable()
    {
        QFETCH(AppTheme, theme);
        QFETCH(Brightness, brightness);
        QStringList failed;
        for (const Pair &p : screenPairs(buildTheme(theme, brightness))) {
            if (p.kind == Kind::fixed)
                continue;
            const double ratio = ratioOf(p);
            if (ratio < minimumOf(p.kind))
                failed << QStringLiteral("%1: %2 on %3 is %4:1")
                              .arg(p.name, color::composite(p.foreground, p.background).name(),
                                   p.background.name())
                              .arg(ratio, 0, 'f', 2);
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QStringLiteral("; "))));
    }

    // The pairs with a given colour or opacity: the lowest and highest ratio over every seed, and
    // the seeds below 4.5:1, printed for the record.
    void fixedPairsMeasured()
    {
        struct Range {
            double lowest = 99, highest = 0;
            QStringList below;
        };
        std::map<QString, Range> ranges[2];
        for (const Brightness b : {Brightness::light, Brightness::dark}) {
            for (int i = 0; i < appThemeCount; ++i) {
                for (const Pair &p : screenPairs(buildTheme(AppTheme(i), b))) {
                    if (p.kind != Kind::fixed && p.kind != Kind::fixedOpacity && p.kind != Kind::boldLabel)
                        continue;
                    Range &r = ranges[int(b)][p.name];
                    const double ratio = ratioOf(p);
                    r.lowest = std::min(r.lowest, ratio);
                    r.highest = std::max(r.highest, ratio);
                    if (ratio < 4.5)
                        r.below << QStringLiteral("%1 %2")
                                       .arg(QLatin1String(themeNames[i]))
                                       .arg(ratio, 0, 'f', 2);
                }
            }
        }
        for (const Brightness b : {Brightness::light, Brightness::dark}) {
            for (const auto &[name, r] : ranges[int(b)]) {
                qInfo("%-5s %-30s %5.2f to %5.2f:1%s", b == Brightness::light ? "light" : "dark",
                      qPrintable(name), r.lowest, r.highest,
                      r.below.isEmpty() ? ""
                                        : qPrintable(QStringLiteral("; under 4.5: ") + r.below.join(", ")));
                QVERIFY(r.lowest > 1.0); // the pair is drawn at all
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestScreenContrast)
#include "tst_screen_contrast.moc"
