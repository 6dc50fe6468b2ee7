/*
 * Tests how AppSettings reads its three stored indices, falling back to defaults when they are
 * absent or out of range, and the text scale factor of each font size. It also tests
 * SettingsProvider: it starts with defaults and emits changed once per successful load or update.
 * An update writes all three keys, and a failed write throws, leaving the held settings and the
 * signal untouched.
 */
#include <QSignalSpy>
#include <QTest>

#include "quorvel/toolkit/plugin_registry.h"
#include "settings/app_settings.h"
#include "settings/settings_provider.h"

using namespace quorvel;
using toolkit::InMemoryPreferences;

class TestAppSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyPreferencesGiveDefaults()
    {
        // An empty store gives medium type, graphite and following the system.
        InMemoryPreferences prefs;
        const AppSettings s = AppSettings::loadSettings(prefs);
        QCOMPARE(s.fontSize, FontSize::medium);
        QCOMPARE(s.theme, AppTheme::graphite);
        QCOMPARE(s.themeMode, ThemeMode::system);
    }

    void storedIndices_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("themeMode");
        // Expected columns are indices, with 1 for medium, 12 for graphite and 0 for system as the
        // defaults; only the named key is stored, so the other two keep their defaults.
        QTest::newRow("theme 15 is sage")
            << PreferenceKeys::theme << qint64(15) << 1 << int(AppTheme::sage) << 0;
        QTest::newRow("theme 0 is indigo")
            << PreferenceKeys::theme << qint64(0) << 1 << int(AppTheme::indigo) << 0;
        QTest::newRow("font 4 is extraExtraLarge")
            << PreferenceKeys::fontSize << qint64(4) << int(FontSize::extraExtraLarge) << 12 << 0;
        QTest::newRow("mode 2 is dark")
            << PreferenceKeys::themeMode << qint64(2) << 1 << 12 << int(ThemeMode::dark);
        // 17 and −1 lie outside the theme range, so the theme falls back to graphite; font 5 and
        // mode 3 fall back likewise.
        QTest::newRow("theme 17 falls back") << PreferenceKeys::theme << qint64(17) << 1 << 12 << 0;
        QTest::newRow("negative theme falls back") << PreferenceKeys::theme << qint64(-1) << 1 << 12 << 0;
        QTest::newRow("font 5 falls back") << PreferenceKeys::fontSize << qint64(5) << 1 << 12 << 0;
        QTest::newRow("mode 3 falls back") << PreferenceKeys::themeMode << qint64(3) << 1 << 12 << 0;
    }
    void storedIndices()
    {
        QFETCH(QString, key);
        QFETCH(qint64, stored);
        InMemoryPreferences prefs;
        prefs.setInt(key, stored);
        const AppSettings s = AppSettings::loadSettings(prefs);
        QTEST(int(s.fontSize), "fontSize");
        QTEST(int(s.theme), "theme");
        QTEST(int(s.themeMode), "themeMode");
    }

    void textScaleFactors()
    {
        QCOMPARE(textScaleFactor(FontSize::small), 0.85);
        QCOMPARE(textScaleFactor(FontSize::medium), 1.0);
        QCOMPARE(textScaleFactor(FontSize::large), 1.15);
        QCOMPARE(textScaleFactor(FontSize::extraLarge), 1.3);
        QCOMPARE(textScaleFactor(FontSize::extraExtraLarge), 1.5);
    }

    void providerStartsWithDefaultsAndLoadNotifies()
    {
        InMemoryPreferences prefs;
        prefs.setInt(PreferenceKeys::theme, 13);
        SettingsProvider provider(prefs);
        QSignalSpy changed(&provider, &SettingsProvider::changed);
        // Construction does not read the store: settings stay at AppSettings{} with no signal
        // until loadSettings, which then takes stored theme 13, slate, and signals once.
        QCOMPARE(provider.settings(), AppSettings{});
        QCOMPARE(changed.count(), 0);
        provider.loadSettings();
        QCOMPARE(provider.settings().theme, AppTheme::slate);
        QCOMPARE(changed.count(), 1);
    }

    void updateThemeWritesAllThreeKeysUnchanged()
    {
        InMemoryPreferences prefs;
        prefs.setInt(PreferenceKeys::fontSize, 2);
        SettingsProvider provider(prefs);
        provider.loadSettings();
        QSignalSpy changed(&provider, &SettingsProvider::changed);
        provider.updateTheme(AppTheme::slate);
        // All three keys are written, including the untouched font size 2 and the never-stored
        // mode, now stored as 0.
        QCOMPARE(prefs.intValue(PreferenceKeys::theme), std::optional<qint64>(13));
        QCOMPARE(prefs.intValue(PreferenceKeys::fontSize), std::optional<qint64>(2));
        QCOMPARE(prefs.intValue(PreferenceKeys::themeMode), std::optional<qint64>(0));
        QCOMPARE(changed.count(), 1);
    }

    // What the provider holds is what is stored: a choice that could not be written is not
    // taken, so a later successful write cannot store it behind the person's back.
    void failedWriteKeepsWhatIsStoredAndDoesNotNotify()
    {
        InMemoryPreferences prefs;
        SettingsProvider provider(prefs);
        provider.loadSettings();
        const AppTheme stored = provider.settings().theme;
        QVERIFY(stored != AppTheme::sage);
        prefs.setFailWrites(true);
        QSignalSpy changed(&provider, &SettingsProvider::changed);
        // The write failure surfaces as PreferencesError from updateTheme itself.
        QVERIFY_THROWS_EXCEPTION(toolkit::PreferencesError, provider.updateTheme(AppTheme::sage));
        QCOMPARE(provider.settings().theme, stored);
        QCOMPARE(changed.count(), 0);
    }
};

// No widgets are involved, so a GUI-less main suffices.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_app_settings.moc"
