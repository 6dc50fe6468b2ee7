#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "main/my_app.h"
#include "main/navigator.h"
#include "platform/settings_preferences.h"
#include "quorvel/testing/path_folder.h"
#include "quorvel/toolkit/engine.h"
#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "settings/app_settings.h"
#include "settings/theme_provider.h"
#include "version/version_handler.h"

extern "C" QWidget *quorvel_app_main(quorvel::toolkit::Engine *engine, QWidget *parent);

using namespace quorvel;

namespace {

const QColor sage(0xFF52665Au);

// One run of the whole App on a real preferences file, as the host starts it.
struct Run {
    explicit Run(const QTemporaryDir &home)
    {
        const QString documents = home.path();
        // The daily copies stay in the test's folder, away from the user's.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
        plugins.registerDocumentsFolder(
            [documents] { return std::make_shared<testing::PathFolder>(documents); });
        const QString file = home.filePath(QStringLiteral("Quorvel.conf"));
        plugins.registerPreferences([file] { return std::make_shared<host::SettingsPreferences>(file); });
        toolkit::Engine engine{messenger, plugins};
        app.reset(qobject_cast<MyApp *>(quorvel_app_main(&engine, nullptr)));
        app->resize(1000, 700);
        app->show();
        app->activateWindow();
    }
    QWidget *find(const char *name) const { return app->findChild<QWidget *>(QLatin1String(name)); }

    toolkit::Messenger messenger;
    toolkit::PluginRegistry plugins;
    std::unique_ptr<MyApp> app;
};

} // namespace

// The settings page over the real workspace: opened by its key, a palette chosen there
// reaches the workspace beneath at once and the next start.
class TestPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paletteReachesTheWorkspaceAndTheNextStart()
    {
        QTemporaryDir home;
        QColor sageAccent;
        {
            host::SettingsPreferences preferences(home.filePath(QStringLiteral("Quorvel.conf")));
            preferences.setBool(PreferenceKeys::hasCompletedOnboarding, true);
            // The one-time notifications offer has been seen: no dialog over the workspace.
            preferences.setBool(PreferenceKeys::notificationOnboardingAsked, true);
        }
        {
            Run run(home);
            QVERIFY(QTest::qWaitForWindowActive(run.app.get()));
            QPointer<QWidget> workspace = run.find("workspaceScreen");
            QVERIFY(workspace);
            // Accent text on the workspace, as its own accent labels are dressed.
            auto *accent = new QLabel(QStringLiteral("accent"), workspace);
            accent->setProperty("textRole", QStringLiteral("accent"));
            accent->ensurePolished();
            QCOMPARE(accent->palette().color(QPalette::WindowText),
                     run.app->theme()->current().scheme.accentText);
            const QColor graphiteAccent = accent->palette().color(QPalette::WindowText);
            QTest::keyClick(run.app.get(), Qt::Key_Comma, Qt::ControlModifier);
            QWidget *settings = run.find("settingsScreen");
            QVERIFY(settings);
            QCOMPARE(run.app->navigator()->top(), settings);
            // Covered, the workspace's own keys are asleep: a second Ctrl+comma opens nothing.
            QTest::keyClick(run.app.get(), Qt::Key_Comma, Qt::ControlModifier);
            QCOMPARE(run.app->navigator()->depth(), 2);

            QTest::mouseClick(settings->findChild<QAbstractButton *>(QStringLiteral("paletteRowSage")),
                              Qt::LeftButton);
            // At once, on the workspace beneath.
            QCOMPARE(run.app->theme()->current().scheme.primary, sage);
            sageAccent = run.app->theme()->current().scheme.accentText;
            QVERIFY(sageAccent != graphiteAccent);
            QCOMPARE(accent->palette().color(QPalette::WindowText), sageAccent);

            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(run.app->navigator()->top(), workspace.data());
            QVERIFY(workspace->isVisible());
            QTRY_VERIFY(!run.find("settingsScreen"));
        }
        QFile file(home.filePath(QStringLiteral("Quorvel.conf")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll().contains("settings_theme=15"), "the palette is in the preferences file");

        Run again(home);
        QCOMPARE(again.app->theme()->current().scheme.primary, sage);
        QWidget *workspace = again.find("workspaceScreen");
        QVERIFY(workspace);
        auto *accent = new QLabel(QStringLiteral("accent"), workspace);
        accent->setProperty("textRole", QStringLiteral("accent"));
        accent->ensurePolished();
        QCOMPARE(accent->palette().color(QPalette::WindowText), sageAccent);
    }

    // A screen reader walking the settings page as "Contact support" opens the support page
    // over it: it counted the page's scroll area while it showed, the page is hidden, then it
    // asks for the last child it counted. That child is gone; asking must not end the program
    // (it did, now and then, in the accessibility walk).
    void supportOpensUnderAScreenReadersWalk()
    {
        QTemporaryDir home;
        {
            host::SettingsPreferences preferences(home.filePath(QStringLiteral("Quorvel.conf")));
            preferences.setBool(PreferenceKeys::hasCompletedOnboarding, true);
            preferences.setBool(PreferenceKeys::notificationOnboardingAsked, true);
        }
        Run run(home);
        host::installVersionHandler(run.messenger);
        // Short enough that the settings page scrolls.
        run.app->resize(1000, 420);
        QVERIFY(QTest::qWaitForWindowExposed(run.app.get()));
        QTest::keyClick(run.app.get(), Qt::Key_Comma, Qt::ControlModifier);
        QWidget *settings = run.find("settingsScreen");
        QVERIFY(settings);
        auto *scroll = settings->findChild<QScrollArea *>(QStringLiteral("settingsScroll"));
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(scroll);
        QVERIFY(accessible);
        // The viewport and at least the vertical bar's frame.
        const int counted = accessible->childCount();
        QVERIFY(counted >= 2);

        QTest::mouseClick(settings->findChild<QAbstractButton *>(QStringLiteral("contactSupportRow")),
                          Qt::LeftButton);
        QWidget *support = run.find("supportScreen");
        QVERIFY(support);
        QTRY_COMPARE(run.app->navigator()->top(), support);
        QTRY_VERIFY(!settings->isVisible());
        QCOMPARE(accessible->childCount(), 1);
        QCOMPARE(accessible->child(counted - 1), nullptr);
        QCOMPARE(accessible->child(counted), nullptr);
        QCOMPARE(accessible->child(0)->object(), scroll->viewport());
        // The page goes on to show the host's answer.
        QTRY_VERIFY(support->findChild<QLabel *>(QStringLiteral("versionValue"))
                        ->text()
                        .startsWith(QCoreApplication::applicationName() + QStringLiteral(" v")));
    }
};

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
