/*
 * Tests the welcome screen in two ways. The first checks the pure width rule of FeatureFlowLayout.
 * The rest place the real screen in a ThemedRoot whose window is sized so that the tile grid gets
 * a chosen width, then check tile positions and gaps, card size, centring and scrolling, the texts
 * in order, icon tints that follow the theme, and that the button only runs its action.
 * ShownScreen builds the screen in a live theme, windowWidthFor turns a content width into a
 * window width, and tilesOf collects the tiles under the "featureGrid" child. Tests that read icon
 * pixels skip when the icon font's file is absent.
 */
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <set>

#include "onboarding/views/feature.h"
#include "onboarding/views/feature_flow_layout.h"
#include "onboarding/views/onboarding_screen.h"
#include "settings/icons.h"
#include "settings/theme_provider.h"
#include "themed_root.h"

using namespace quorvel;

// Only a missing file excuses a blank icon; with the file there, the font must load.
#define REQUIRE_ICON_FONT()                                                                                  \
    do {                                                                                                     \
        if (!QFile::exists(icons::fontFile()))                                                               \
            QSKIP("the icon font's file is not installed (scripts/setup installs it)");                      \
        QVERIFY2(icons::available(), "the icon font's file is there, yet it did not load");                  \
    } while (false)

namespace {

// The window width at which the tiles get `contentWidth` inside the card.
int windowWidthFor(int contentWidth)
{
    // Page margin and card padding sit on both sides of the content, so each counts twice: content
    // 520 needs a window of 520 + 2·cardPadding + 2·pageMargin.
    return contentWidth + 2 * OnboardingScreen::cardPadding + 2 * OnboardingScreen::pageMargin;
}

QList<Feature *> tilesOf(QWidget *root)
{
    // The tests read this list's order as the tiles' reading order, first tile first.
    return root->findChild<QWidget *>(QStringLiteral("featureGrid"))->findChildren<Feature *>();
}

// The welcome screen in a live theme, as the root view shows it.
struct ShownScreen {
    testing::ThemedRoot root;
    // Members are built in declaration order, so root and its theme exist before the screen is
    // made; the screen gets an action that does nothing.
    OnboardingScreen *screen = root.add(new OnboardingScreen([] {}, root.theme));
};

} // namespace

class TestOnboardingScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tileWidthRule_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("tileWidth");
        // Two tiles per row share the width minus one 24-pixel gap: (520 − 24) / 2 = 248 and (500
        // − 24) / 2 = 238; below 500 a single tile takes the whole width.
        QTest::newRow("520: two per row") << 520 << 248;
        QTest::newRow("500: still two") << 500 << 238;
        QTest::newRow("499: one, full width") << 499 << 499;
        QTest::newRow("480: one, full width") << 480 << 480;
    }
    void tileWidthRule()
    {
        QFETCH(int, available);
        // QTEST compares the result with the current row's "tileWidth" column.
        QTEST(FeatureFlowLayout::tileWidth(available), "tileWidth");
    }

    // The real screen at a content width: tile sizes, rows and gaps.
    void tilesFlowAndWrap_data()
    {
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<int>("tileWidth");
        QTest::addColumn<int>("rows");
        // Six tiles give three rows at two per row, or six rows at one per row.
        QTest::newRow("520") << 520 << 248 << 3;
        QTest::newRow("480") << 480 << 480 << 6;
    }
    void tilesFlowAndWrap()
    {
        QFETCH(int, contentWidth);
        QFETCH(int, tileWidth);
        QFETCH(int, rows);
        ShownScreen shown;
        shown.root.widget.resize(windowWidthFor(contentWidth), 1600);
        shown.root.widget.show();
        auto *grid = shown.screen->findChild<QWidget *>(QStringLiteral("featureGrid"));
        // Layout settles through the event loop after show, so the test waits until the grid
        // reaches the content width.
        QTRY_COMPARE(grid->width(), contentWidth);

        const QList<Feature *> tiles = tilesOf(shown.screen);
        QCOMPARE(tiles.size(), 6);
        std::set<int> rowTops;
        for (int i = 0; i < tiles.size(); ++i) {
            QCOMPARE(tiles[i]->width(), tileWidth);
            rowTops.insert(tiles[i]->y());
            if (rows == 3) {
                // Left to right, then the next row.
                QCOMPARE(tiles[i]->x(), i % 2 == 0 ? 0 : tileWidth + 24);
                if (i % 2 == 1)
                    QCOMPARE(tiles[i]->y(), tiles[i - 1]->y());
            } else {
                QCOMPARE(tiles[i]->x(), 0);
            }
            if (i > 0 && tiles[i]->y() != tiles[i - 1]->y()) {
                // Tiles in one row may differ in height, so the previous row ends at the lower
                // bottom of its two tiles; a new row in the two-column case starts at an even
                // index of at least 2, so i − 2 exists.
                const int previousBottom = std::max(tiles[i - 1]->geometry().bottom(),
                                                    rows == 3 ? tiles[i - 2]->geometry().bottom() : 0);
                // QRect::bottom() is top + height − 1, hence the extra −1 when measuring the
                // 20-pixel gap between rows.
                QCOMPARE(tiles[i]->y() - previousBottom - 1, 20);
            }
        }
        // The set holds each distinct tile top once, so its size is the number of rows.
        QCOMPARE(int(rowTops.size()), rows);
    }

    void cardIsCentredAndAtMost620()
    {
        ShownScreen shown;
        QWidget &window = shown.root.widget;
        window.resize(1180, 760);
        window.show();
        auto *card = window.findChild<QWidget *>(QStringLiteral("onboardingCard"));
        auto *page = window.findChild<QWidget *>(QStringLiteral("onboardingPage"));
        // At 1180 wide the card stops growing at 620; centring is allowed one pixel of slack for
        // integer halving on both axes.
        QTRY_COMPARE(card->width(), 620);
        QVERIFY(qAbs(card->geometry().center().x() - page->width() / 2) <= 1);
        QVERIFY(qAbs(card->geometry().center().y() - page->height() / 2) <= 1);
        auto *scroll = window.findChild<QScrollArea *>(QStringLiteral("onboardingScroll"));
        // A range maximum of 0 means the page fits with nothing to scroll.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);

        // A window too short for the card scrolls instead of squeezing it.
        window.resize(900, 400);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // The card keeps a height above the 400-pixel window, so the scroll range grows instead.
        QVERIFY(card->height() > 400);
    }

    void showsTheWordsInOrder()
    {
        ShownScreen shown;
        auto text = [&shown](const char *name) {
            // Labels are found by object name.
            return shown.screen->findChild<QLabel *>(QLatin1String(name))->text();
        };
        QCOMPARE(text("onboardingHeading"), QStringLiteral("Welcome to Quorvel"));
        QCOMPARE(text("onboardingLine"),
                 QStringLiteral("A quiet place for daily tasks, project history, notes, and focused work."));
        QCOMPARE(text("onboardingNote"),
                 QStringLiteral("You can change appearance and notifications later in Settings."));
        QCOMPARE(shown.screen->findChild<QPushButton *>(QStringLiteral("getStartedButton"))->text(),
                 QStringLiteral("Get started"));

        // Per tile: the icon-font glyph name, the title and the description, in reading order.
        const std::tuple<const char *, const char *, const char *> expected[] = {
            {"sync", "Tasks that follow through",
             "Open work rolls into the next day automatically, so nothing gets lost."},
            {"format_list_bulleted", "A simple standup flow",
             "Capture daily tasks, blockers, and notes in one focused workspace."},
            {"schedule", "Complete history",
             "Return to any past day and search previous tasks whenever you need context."},
            {"folder", "Organised by project",
             "Keep each project\u2019s tasks, dates, and progress neatly separated."},
            {"timer", "Focus and progress",
             "Use the Pomodoro timer and analytics to understand how work gets done."},
            {"lock", "Private. No account needed.",
             "Start immediately. Your work stays stored locally on this computer."},
        };
        const QList<Feature *> tiles = tilesOf(shown.screen);
        QCOMPARE(tiles.size(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(tiles[i]->iconName(), QLatin1String(std::get<0>(expected[i])));
            QCOMPARE(tiles[i]->title(), QString::fromUtf8(std::get<1>(expected[i])));
            QCOMPARE(tiles[i]->description(), QString::fromUtf8(std::get<2>(expected[i])));
            // Every icon name must exist in the font, unless the font's file is not installed.
            QVERIFY(icons::has(tiles[i]->iconName()) || !QFile::exists(icons::fontFile()));
        }
    }

    // Icons are drawn in the theme's secondary text colour and follow a theme change.
    void iconsAreTintedByTheTheme()
    {
        // Checked before the screen is built, so a missing font skips the test and a font that
        // fails to load fails it.
        REQUIRE_ICON_FONT();
        ShownScreen shown;
        auto *icon = tilesOf(shown.screen).first()->findChild<QLabel *>(QStringLiteral("featureIcon"));
        // Takes the first fully opaque pixel, row by row, because antialiased edge pixels are
        // blended with the background; 0 means no opaque pixel was found.
        auto inkOf = [icon] {
            const QImage image = icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) == 255)
                        return QColor(image.pixel(x, y)).rgb();
            return QRgb(0);
        };
        QCOMPARE(inkOf(), shown.root.theme.light().scheme.onSurfaceVariant.rgb());
        // The comparison follows the switch with no wait, so the icon must be re-tinted by the
        // time setBrightness returns.
        shown.root.appearance.setBrightness(Brightness::dark);
        QCOMPARE(inkOf(), shown.root.theme.dark().scheme.onSurfaceVariant.rgb());
    }

    // The arrow is drawn in the colour of the label beside it, also where the theme's
    // on-primary colour cannot be read on the accent and the label turns black or white.
    void getStartedArrowMatchesItsLabel_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("graphite, light") << int(AppTheme::graphite) << false;
        QTest::newRow("graphite, dark: black fails on #242424") << int(AppTheme::graphite) << true;
        QTest::newRow("burgundy, dark") << int(AppTheme::burgundy) << true;
        QTest::newRow("amber, light: white fails on amber") << int(AppTheme::amber) << false;
    }
    void getStartedArrowMatchesItsLabel()
    {
        QFETCH(int, theme);
        QFETCH(bool, dark);
        REQUIRE_ICON_FONT();
        ShownScreen shown;
        shown.root.settings.updateTheme(AppTheme(theme));
        // The theme is chosen first, then the brightness, so the button's colours come from that
        // pair.
        shown.root.appearance.setBrightness(dark ? Brightness::dark : Brightness::light);
        auto *button = shown.screen->findChild<QPushButton *>(QStringLiteral("getStartedButton"));
        // Polishing applies the style and palette before the icon and ButtonText colour are read.
        button->ensurePolished();
        const QImage arrow =
            button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
        QRgb ink = 0;
        // QColor::rgb() always carries alpha 255, so even black ink is non-zero and the loops stop
        // at the first opaque pixel.
        for (int y = 0; y < arrow.height() && !ink; ++y)
            for (int x = 0; x < arrow.width() && !ink; ++x)
                if (qAlpha(arrow.pixel(x, y)) == 255)
                    ink = QColor(arrow.pixel(x, y)).rgb();
        QVERIFY(ink);
        // ButtonText is the label's colour, which the arrow must match.
        QCOMPARE(QColor(ink), button->palette().color(QPalette::ButtonText));
    }

    void getStartedRunsTheActionOnly()
    {
        testing::ThemedRoot root;
        int runs = 0;
        // The screen is built outside the root here so that a counting action can be passed in.
        OnboardingScreen screen([&runs] { ++runs; }, root.theme);
        auto *button = screen.findChild<QPushButton *>(QStringLiteral("getStartedButton"));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        // Each click runs the action once; the screen itself never stores hasCompletedOnboarding,
        // leaving that to the action.
        QCOMPARE(runs, 2);
        QVERIFY(!root.preferences.contains(PreferenceKeys::hasCompletedOnboarding));
    }
};

QTEST_MAIN(TestOnboardingScreen)
#include "tst_onboarding_screen.moc"
