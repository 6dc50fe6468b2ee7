#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app_fixture.h"
#include "main/navigator.h"
#include "settings/theme_provider.h"
#include "ui/motion.h"

using namespace quorvel;

namespace {
QDialog *offerDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("notificationOfferDialog") && w->isVisible())
            return qobject_cast<QDialog *>(w);
    }
    return nullptr;
}
} // namespace

class TestStartUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Motion::reset(); }

    // The real entry: the stored flag picks the first screen, the stored palette the theme.
    void firstScreen_data()
    {
        QTest::addColumn<QVariant>("onboarded");
        QTest::addColumn<QVariant>("storedTheme");
        QTest::addColumn<QString>("firstScreen");
        QTest::addColumn<QRgb>("primary");
        QTest::newRow("empty preferences") << QVariant() << QVariant() << "onboardingScreen" << 0xFF242424u;
        QTest::newRow("flag false") << QVariant(false) << QVariant() << "onboardingScreen" << 0xFF242424u;
        QTest::newRow("flag true") << QVariant(true) << QVariant() << "workspaceScreen" << 0xFF242424u;
        QTest::newRow("theme 15 is sage") << QVariant() << QVariant(15) << "onboardingScreen" << 0xFF52665Au;
        QTest::newRow("theme 0, not in the list")
            << QVariant(true) << QVariant(0) << "workspaceScreen" << 0xFF3F51B5u;
        QTest::newRow("theme 17 falls back")
            << QVariant() << QVariant(17) << "onboardingScreen" << 0xFF242424u;
        QTest::newRow("theme -3 falls back")
            << QVariant() << QVariant(-3) << "onboardingScreen" << 0xFF242424u;
    }
    void firstScreen()
    {
        QFETCH(QVariant, onboarded);
        QFETCH(QVariant, storedTheme);
        QFETCH(QString, firstScreen);
        QFETCH(QRgb, primary);
        testing::AppFixture fixture;
        if (onboarded.isValid())
            fixture.preferences->setBool(PreferenceKeys::hasCompletedOnboarding, onboarded.toBool());
        if (storedTheme.isValid())
            fixture.preferences->setInt(PreferenceKeys::theme, storedTheme.toInt());

        std::unique_ptr<QWidget> root = fixture.start();
        auto *app = qobject_cast<MyApp *>(root.get());
        QVERIFY(app);
        QCOMPARE(app->windowTitle(), QStringLiteral("Zelvorant"));
        QCOMPARE(app->navigator()->depth(), 1);
        QCOMPARE(app->navigator()->top()->findChild<QWidget *>(firstScreen) != nullptr ||
                     app->navigator()->top()->objectName() == firstScreen,
                 true);
        const QString other = firstScreen == QLatin1String("workspaceScreen")
                                  ? QStringLiteral("onboardingScreen")
                                  : QStringLiteral("workspaceScreen");
        QVERIFY(!app->findChild<QWidget *>(other));

        QCOMPARE(app->theme()->light().scheme.primary.rgba(), primary);
        QCOMPARE(app->theme()->dark().scheme.primary.rgba(), primary);
        // What the widgets draw with is the shown theme.
        QCOMPARE(app->palette().color(QPalette::Highlight).rgba(), primary);
        QCOMPARE(app->palette().color(QPalette::Window), app->theme()->current().scheme.surface);
        // Starting never writes the settings.
        QCOMPARE(fixture.preferences->contains(PreferenceKeys::fontSize), false);
    }

    void getStartedStoresTheFlagAndReplacesTheScreen()
    {
        testing::AppFixture fixture;
        std::unique_ptr<QWidget> root = fixture.start();
        auto *app = qobject_cast<MyApp *>(root.get());
        root->resize(1180, 760);
        root->show();
        QPointer<QWidget> onboarding = app->findChild<QWidget *>(QStringLiteral("onboardingScreen"));
        QVERIFY(onboarding);

        QTest::mouseClick(app->findChild<QPushButton *>(QStringLiteral("getStartedButton")), Qt::LeftButton);
        QTRY_VERIFY(app->findChild<QWidget *>(QStringLiteral("workspaceScreen")));
        QCOMPARE(fixture.preferences->boolValue(PreferenceKeys::hasCompletedOnboarding),
                 std::optional<bool>(true));
        // Gone for good: nothing left to go back to.
        QTRY_VERIFY(!onboarding);
        QCOMPARE(app->navigator()->depth(), 1);
        app->navigator()->pop();
        QVERIFY(app->findChild<QWidget *>(QStringLiteral("workspaceScreen")));

        // The next start begins with the workspace.
        std::unique_ptr<QWidget> next = fixture.start();
        QVERIFY(next->findChild<QWidget *>(QStringLiteral("workspaceScreen")));
        QVERIFY(!next->findChild<QWidget *>(QStringLiteral("onboardingScreen")));
    }

    // The flag could not be stored: the person is told on the screen, and the next press
    // still leads on, for this run only.
    void getStartedWithAFailedWriteSaysSoThenLeadsOn()
    {
        testing::AppFixture fixture;
        std::unique_ptr<QWidget> root = fixture.start();
        fixture.preferences->setFailWrites(true);
        auto *problem = root->findChild<QLabel *>(QStringLiteral("onboardingProblem"));
        QVERIFY(problem);
        QVERIFY(problem->isHidden());

        QTest::mouseClick(root->findChild<QPushButton *>(QStringLiteral("getStartedButton")), Qt::LeftButton);
        QTRY_VERIFY(!problem->isHidden());
        QVERIFY2(problem->text().contains(QStringLiteral("preferences write failed")),
                 qPrintable(problem->text()));
        QVERIFY(root->findChild<QWidget *>(QStringLiteral("onboardingScreen")));
        QVERIFY(!root->findChild<QWidget *>(QStringLiteral("workspaceScreen")));

        QTest::mouseClick(root->findChild<QPushButton *>(QStringLiteral("getStartedButton")), Qt::LeftButton);
        QTRY_VERIFY(root->findChild<QWidget *>(QStringLiteral("workspaceScreen")));
        QVERIFY(!fixture.preferences->contains(PreferenceKeys::hasCompletedOnboarding));

        // Nothing was stored, so the next start welcomes again.
        fixture.preferences->setFailWrites(false);
        std::unique_ptr<QWidget> next = fixture.start();
        QVERIFY(next->findChild<QWidget *>(QStringLiteral("onboardingScreen")));
    }

    // The notifications offer waits for the workspace's first frame: a screen that was
    // never drawn asks nothing, however long it has been loaded.
    void notificationOfferWaitsForTheFirstFrame()
    {
        testing::AppFixture fixture;
        fixture.preferences->setBool(PreferenceKeys::hasCompletedOnboarding, true);
        std::unique_ptr<QWidget> root = fixture.start();
        auto *progress = root->findChild<QWidget *>(QStringLiteral("loadingIndicator"));
        QVERIFY(progress);
        QTRY_VERIFY(progress->isHidden()); // the first load is done
        QVERIFY(!fixture.preferences->contains(PreferenceKeys::notificationOnboardingAsked));
        QVERIFY(!offerDialog());

        root->resize(1180, 760);
        root->show();
        QTRY_VERIFY(offerDialog());
        QCOMPARE(fixture.preferences->boolValue(PreferenceKeys::notificationOnboardingAsked),
                 std::optional<bool>(true));
        offerDialog()->reject();
    }

    void themeFollowsAppearanceAndSettings()
    {
        testing::AppFixture fixture;
        FixedAppearanceSource *appearance = nullptr;
        auto app = fixture.startWith(appearance);
        QCOMPARE(app->palette().color(QPalette::Window).rgba(), 0xFFFFFFFFu);

        appearance->setBrightness(Brightness::dark);
        QCOMPARE(app->theme()->brightness(), Brightness::dark);
        QCOMPARE(app->palette().color(QPalette::Window).rgba(), 0xFF161616u);
        QCOMPARE(app->theme()->current().scheme.onPrimary.rgba(), 0xFF000000u);
        // Black cannot be read on the graphite seed, so selected text turns white.
        QCOMPARE(app->palette().color(QPalette::HighlightedText).rgba(), 0xFFFFFFFFu);
        // Switching appearance is not a settings change.
        QVERIFY(!fixture.preferences->contains(PreferenceKeys::theme));

        app->context().settings->updateTheme(AppTheme::slate);
        QCOMPARE(fixture.preferences->intValue(PreferenceKeys::theme), std::optional<qint64>(13));
        QCOMPARE(app->theme()->current().scheme.primary.rgba(), 0xFF4D5866u);
        QCOMPARE(app->theme()->light().scheme.primary.rgba(), 0xFF4D5866u);
        QCOMPARE(app->palette().color(QPalette::Highlight).rgba(), 0xFF4D5866u);
        QVERIFY(app->styleSheet().contains(QStringLiteral("#4d5866")));

        appearance->setBrightness(Brightness::light);
        QCOMPARE(app->palette().color(QPalette::Window).rgba(), 0xFFFFFFFFu);
        QCOMPARE(app->palette().color(QPalette::HighlightedText).rgba(), 0xFFFFFFFFu);
    }

    // The host puts the root view into its own window: the theme must stay on it.
    void themeSurvivesANewParent()
    {
        testing::AppFixture fixture;
        FixedAppearanceSource *appearance = nullptr;
        auto app = fixture.startWith(appearance);
        appearance->setBrightness(Brightness::dark);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(app.get());
        window.resize(900, 620);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(app->palette().color(QPalette::Window).rgba(), 0xFF161616u);
        const QImage picture = window.grab().toImage();
        QCOMPARE(QColor(picture.pixel(picture.width() - 20, 20)).rgba(), 0xFF161616u);
        app->setParent(nullptr);
    }

    // A change while shown fades the old look out over the new one, then cleans up; with
    // animations off the new look simply replaces the old.
    void themeChangeFollowsMotion_data()
    {
        QTest::addColumn<bool>("motion");
        QTest::newRow("animated") << true;
        QTest::newRow("reduced motion") << false;
    }
    void themeChangeFollowsMotion()
    {
        QFETCH(bool, motion);
        Motion::setEnabled(motion);
        testing::AppFixture fixture;
        FixedAppearanceSource *appearance = nullptr;
        auto app = fixture.startWith(appearance);
        app->resize(900, 620);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        appearance->setBrightness(Brightness::dark);
        // The new theme is in place at once; the picture of the old one lies over it.
        QCOMPARE(app->palette().color(QPalette::Window).rgba(), 0xFF161616u);
        QCOMPARE(app->findChild<QWidget *>(QStringLiteral("themeCrossFade")) != nullptr, motion);
        QTRY_VERIFY(!app->findChild<QWidget *>(QStringLiteral("themeCrossFade")));

        // Text drawn after the change is in the dark theme's colours, not the old ones.
        const QImage heading =
            app->findChild<QLabel *>(QStringLiteral("onboardingHeading"))->grab().toImage();
        int lightest = 0;
        for (int y = 0; y < heading.height(); ++y)
            for (int x = 0; x < heading.width(); ++x)
                lightest = std::max(lightest, QColor(heading.pixel(x, y)).lightness());
        // (Light text, give or take the rasteriser's gamma; the light theme's is near black.)
        QVERIFY2(lightest > 180, qPrintable(QString::number(lightest)));
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_start_up.moc"
