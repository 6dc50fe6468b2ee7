/*
 * Checks the helpers from ui/style.h on live widgets inside a ThemedRoot. Each test adds a widget
 * and often gives it a different look first. It then shows the window, applies the look under test
 * and compares the font, the palette or grabbed pixels with values from the theme's colour scheme.
 * Each data function feeds one row per look, and the matching test fetches the row with QFETCH.
 */
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "themed_root.h"
#include "ui/style.h"

using namespace quorvel;

// Declaring the enums as metatypes lets QTest::addColumn take them as data columns and QFETCH read
// them back.
Q_DECLARE_METATYPE(quorvel::TextStyleId)
Q_DECLARE_METATYPE(quorvel::TextWeight)
Q_DECLARE_METATYPE(quorvel::TextRole)
Q_DECLARE_METATYPE(quorvel::SurfaceRole)
Q_DECLARE_METATYPE(quorvel::ButtonStyle)

namespace {

// The colour in the middle of a widget as its window draws it, what lies behind included.
QRgb middleOf(QWidget *widget)
{
    // The whole window is grabbed, not the widget alone, so the pixel includes whatever the
    // parents paint behind a widget that draws nothing itself; mapTo turns the widget's centre
    // into window coordinates.
    const QImage image = widget->window()->grab().toImage();
    return image.pixel(widget->mapTo(widget->window(), widget->rect().center()));
}

} // namespace

// Every look is set after the widget is shown, so each row also proves the re-polish: a
// look the style sheet would match only at the first polish leaves the old one in place.
class TestStyle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textStyles_data()
    {
        QTest::addColumn<TextStyleId>("style");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("headlineMedium") << TextStyleId::headlineMedium << 28;
        QTest::newRow("titleLarge") << TextStyleId::titleLarge << 22;
        QTest::newRow("titleMedium") << TextStyleId::titleMedium << 16;
        QTest::newRow("titleSmall") << TextStyleId::titleSmall << 14;
        QTest::newRow("bodyLarge") << TextStyleId::bodyLarge << 16;
        QTest::newRow("bodyMedium") << TextStyleId::bodyMedium << 14;
        QTest::newRow("bodySmall") << TextStyleId::bodySmall << 12;
        QTest::newRow("labelLarge") << TextStyleId::labelLarge << 14;
        QTest::newRow("labelMedium") << TextStyleId::labelMedium << 12;
        QTest::newRow("labelSmall") << TextStyleId::labelSmall << 11;
        QTest::newRow("sectionTitle") << TextStyleId::sectionTitle << 11;
        QTest::newRow("toolbarTitle") << TextStyleId::toolbarTitle << 15;
        QTest::newRow("toolbarProject") << TextStyleId::toolbarProject << 13;
    }
    void textStyles()
    {
        QFETCH(TextStyleId, style);
        QFETCH(int, pixelSize);
        testing::ThemedRoot root;
        auto *label = root.add(new QLabel(QStringLiteral("Text")));
        // The starting style always differs from the target: headlineMedium (28 px) for every row
        // except headlineMedium itself, which starts from bodySmall (12 px), so the size must
        // change after the window is shown.
        const TextStyleId before =
            style == TextStyleId::headlineMedium ? TextStyleId::bodySmall : TextStyleId::headlineMedium;
        setTextStyle(label, before);
        root.widget.show();
        // Confirms the starting look took effect before the switch, so the final comparison cannot
        // pass merely because nothing changed.
        QCOMPARE(label->font().pixelSize(), before == TextStyleId::bodySmall ? 12 : 28);

        setTextStyle(label, style);
        QCOMPARE(label->font().pixelSize(), pixelSize);
        // The rows pin only pixel sizes; the expected weight is read from the current theme's own
        // table for the same style.
        QCOMPARE(label->font().weight(), textStyleOf(root.theme.current(), style).weight);
    }

    void textWeights_data()
    {
        QTest::addColumn<TextWeight>("weight");
        QTest::addColumn<TextWeight>("before");
        QTest::addColumn<int>("fontWeight");
        // Each row's starting weight differs from the one under test, so the font weight has to
        // move.
        QTest::newRow("medium") << TextWeight::medium << TextWeight::bold << 500;
        QTest::newRow("semibold") << TextWeight::semibold << TextWeight::regular << 600;
        QTest::newRow("bold") << TextWeight::bold << TextWeight::semibold << 700;
        // Back to bodyMedium's own weight.
        QTest::newRow("regular") << TextWeight::regular << TextWeight::bold << 400;
    }
    void textWeights()
    {
        QFETCH(TextWeight, weight);
        QFETCH(TextWeight, before);
        QFETCH(int, fontWeight);
        testing::ThemedRoot root;
        auto *label = root.add(new QLabel(QStringLiteral("Text")));
        setTextStyle(label, TextStyleId::bodyMedium);
        setTextWeight(label, before);
        root.widget.show();
        setTextWeight(label, weight);
        QCOMPARE(label->font().weight(), fontWeight);
        // Changing the weight leaves bodyMedium's 14 px size untouched.
        QCOMPARE(label->font().pixelSize(), 14);
    }

    void textRoles_data()
    {
        QTest::addColumn<TextRole>("role");
        QTest::addColumn<TextRole>("before");
        QTest::addColumn<QColor>("color");
        // Expected colours come from a graphite light scheme built here; the test never switches
        // the root's theme or brightness.
        const ColorScheme scheme = buildTheme(AppTheme::graphite, Brightness::light).scheme;
        QTest::newRow("secondary") << TextRole::secondary << TextRole::normal << scheme.onSurfaceVariant;
        QTest::newRow("accent") << TextRole::accent << TextRole::secondary << scheme.accentText;
        QTest::newRow("error") << TextRole::error << TextRole::normal << scheme.error;
        QTest::newRow("outline") << TextRole::outline << TextRole::accent << scheme.outline;
        QTest::newRow("normal") << TextRole::normal << TextRole::error << scheme.onSurface;
        QColor soft = scheme.onSurface;
        // Soft and faint are onSurface with alpha 0.8 and 0.6, and QColor equality includes alpha,
        // so the alpha must match as well as the RGB.
        soft.setAlphaF(0.8f);
        QColor faint = scheme.onSurface;
        faint.setAlphaF(0.6f);
        QTest::newRow("soft: normal at 80 %") << TextRole::soft << TextRole::accent << soft;
        QTest::newRow("faint: normal at 60 %") << TextRole::faint << TextRole::soft << faint;
    }
    void textRoles()
    {
        QFETCH(TextRole, role);
        QFETCH(TextRole, before);
        QFETCH(QColor, color);
        testing::ThemedRoot root;
        auto *label = root.add(new QLabel(QStringLiteral("Text")));
        setTextRole(label, before);
        root.widget.show();
        setTextRole(label, role);
        // The palette entry for the label's foreground role is read, not painted pixels, so the
        // translucent roles compare exactly.
        QCOMPARE(label->palette().color(label->foregroundRole()), color);
    }

    // A plain QWidget paints its fill once it has a surface role.
    void surfaceRoles_data()
    {
        QTest::addColumn<SurfaceRole>("role");
        QTest::addColumn<QColor>("fill");
        // The dark scheme matches the brightness that surfaceRoles sets on the root.
        const ColorScheme scheme = buildTheme(AppTheme::graphite, Brightness::dark).scheme;
        // With no role the box paints nothing, so its centre shows the root's own surface colour.
        QTest::newRow("none: the root shows") << SurfaceRole::none << scheme.surface;
        QTest::newRow("surface") << SurfaceRole::surface << scheme.surface;
        QTest::newRow("lowest") << SurfaceRole::lowest << scheme.surfaceContainerLowest;
        QTest::newRow("low") << SurfaceRole::low << scheme.surfaceContainerLow;
        QTest::newRow("container") << SurfaceRole::container << scheme.surfaceContainer;
        QTest::newRow("high") << SurfaceRole::high << scheme.surfaceContainerHigh;
        // A card shares the lowest container colour.
        QTest::newRow("card") << SurfaceRole::card << scheme.surfaceContainerLowest;
    }
    void surfaceRoles()
    {
        QFETCH(SurfaceRole, role);
        QFETCH(QColor, fill);
        testing::ThemedRoot root;
        root.appearance.setBrightness(Brightness::dark);
        auto *box = root.add(new QWidget);
        // Gives the window a known size before it is shown.
        root.widget.resize(200, 100);
        root.widget.show();
        setSurfaceRole(box, role);
        // QColor built from a QRgb is opaque, matching the opaque scheme colours.
        QCOMPARE(QColor(middleOf(box)), fill);
    }

    void buttonStyles_data()
    {
        QTest::addColumn<ButtonStyle>("style");
        QTest::addColumn<QColor>("fill");
        const ColorScheme scheme = buildTheme(AppTheme::graphite, Brightness::light).scheme;
        QTest::newRow("filled") << ButtonStyle::filled << scheme.primary;
        QTest::newRow("tonal") << ButtonStyle::tonal << scheme.secondaryContainer;
        // Text and outlined buttons have no fill of their own here, so the surface behind them
        // shows through the centre.
        QTest::newRow("text") << ButtonStyle::text << scheme.surface;
        QTest::newRow("outlined") << ButtonStyle::outlined << scheme.surface;
    }
    void buttonStyles()
    {
        QFETCH(ButtonStyle, style);
        QFETCH(QColor, fill);
        testing::ThemedRoot root;
        // Drawn wide, so the middle is fill, not label.
        auto *button = root.add(new QPushButton);
        button->setMinimumSize(120, 40);
        // Starts from tonal when testing filled and from filled otherwise, so the fill must change
        // after showing.
        setButtonStyle(button, style == ButtonStyle::filled ? ButtonStyle::tonal : ButtonStyle::filled);
        root.widget.show();
        setButtonStyle(button, style);
        QCOMPARE(QColor(middleOf(button)), fill);
    }

    // A size of the label's own stays through a new look (the theme re-polishes everything).
    void textSize()
    {
        testing::ThemedRoot root;
        auto *label = root.add(new QLabel(QStringLiteral("Text")));
        setTextWeight(label, TextWeight::semibold);
        root.widget.show();
        // The explicit size is set after the window is shown.
        setTextSize(label, 27);
        QCOMPARE(label->font().pixelSize(), 27);
        // A brightness change followed by a theme change triggers two re-polishes, and the label's
        // size and semibold weight must survive both.
        root.appearance.setBrightness(Brightness::dark);
        root.settings.updateTheme(AppTheme::sage);
        QCOMPARE(label->font().pixelSize(), 27);
        // 600 is semibold, the weight set before showing.
        QCOMPARE(label->font().weight(), 600);
    }

    void divider()
    {
        testing::ThemedRoot root;
        auto *line = root.add(new QFrame);
        root.widget.resize(200, 100);
        root.widget.show();
        setDivider(line);
        // Polls until the frame settles at 1 px high, since the new look may reach the layout only
        // after later events.
        QTRY_COMPARE(line->height(), 1);
        QCOMPARE(QColor(middleOf(line)), root.theme.current().scheme.divider);
    }

    // The combo box's arrow: a thin chevron in the on-surface-variant colour straight on the
    // box, not the base style's bevelled button with a filled triangle.
    void comboArrow_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void comboArrow()
    {
        QFETCH(bool, dark);
        testing::ThemedRoot root;
        if (dark)
            root.appearance.setBrightness(Brightness::dark);
        auto *combo = root.add(new QComboBox);
        combo->addItems({QStringLiteral("October 2026"), QStringLiteral("December 2026")});
        root.widget.resize(240, 60);
        root.widget.show();
        const ColorScheme &scheme = root.theme.current().scheme;
        const QImage image = root.widget.grab().toImage();
        const QRect box(combo->mapTo(&root.widget, QPoint()), combo->size());
        // A point 4 px inside the left edge, at mid-height, is taken as the box's fill, away from
        // the arrow at the right.
        const QRgb fill = image.pixel(box.left() + 4, box.center().y());
        QCOMPARE(QColor(fill), scheme.surfaceContainerHigh);
        // Over the last 26 pixels of the box: the fill, the chevron, and what lies between.
        int inked = 0;
        // Columns right-25 to right-2 (24 columns) and rows inset by 2 px skip the box's outer
        // edge.
        for (int x = box.right() - 25; x <= box.right() - 2; ++x) {
            for (int y = box.top() + 2; y <= box.bottom() - 2; ++y) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel == QColor(fill))
                    continue;
                const QColor ink = scheme.onSurfaceVariant;
                const auto between = [](int a, int b, int c) {
                    // Each channel must lie between the fill and the ink, widened by 2 for
                    // rounding; with a fill red of 230 and an ink red of 70, reds from 68 to 232
                    // pass, so any blend along an anti-aliased stroke counts but a foreign colour
                    // fails.
                    return c >= std::min(a, b) - 2 && c <= std::max(a, b) + 2;
                };
                QVERIFY2(between(QColor(fill).red(), ink.red(), pixel.red()) &&
                             between(QColor(fill).green(), ink.green(), pixel.green()) &&
                             between(QColor(fill).blue(), ink.blue(), pixel.blue()),
                         qPrintable(pixel.name() + QStringLiteral(" at ") + QString::number(x)));
                // Counts every pixel that differs from the fill, the chevron's stroke and its
                // blended edges.
                ++inked;
            }
        }
        // A stroke, not a blot: a few dozen pixels at most.
        QVERIFY2(inked >= 8 && inked <= 60, qPrintable(QString::number(inked)));
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestStyle)
#include "tst_style.moc"
