/*
 * Exercises the host's main window and its app delegate together: the starting frame and minimum
 * size, hiding in place of closing, the menus and window list, the menu bar copying the app
 * content's palette, and the method channels present after launch. Most tests build a Launched
 * bundle, which hands a fake notification center, a no-op settings opener, a system clock and
 * bundle info to an AppDelegate and then runs its launch hook. Channel answers are read by running
 * the ask coroutine to completion with the testing await helper.
 */
#include "quorvel/testing/await.h"
#include <QCoro/QCoroTask>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app_delegate.h"
#include "fake_notification_center.h"
#include "main_window.h"
#include "notifications/notification_settings_opener.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "quorvel/toolkit/view_controller.h"
#include "version/version_handler.h"
#include "window_menu.h"

using namespace quorvel::host;
using namespace quorvel::toolkit;

namespace {
// Returns one string whether or not the call throws: the value's toString on success, or the
// exception text. A string comparison in a test then shows the failure message instead of
// aborting.
QCoro::Task<QString> ask(MethodChannel channel, QString method)
{
    QString text;
    try {
        const QVariant v = co_await channel.invokeMethod(method);
        text = v.toString();
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    }
    co_return text;
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    // Members are built in declaration order, so the center, opener and window already exist when
    // the delegate takes their addresses. Destruction runs in reverse, so the delegate goes first.
    // Moving a field below delegate would hand it a pointer to an unbuilt object.
    struct Launched {
        FakeNotificationCenter center;
        NullNotificationSettingsOpener settings;
        MainWindow window;
        AppDelegate delegate;
        Launched()
            : window(MainWindow::defaultFrame(), QStringLiteral("/nonexistent/libquorvel-app.so"))
            , delegate(&window, {&center, &settings, std::make_shared<SystemClock>(),
                                 QVariantMap{{bundleNameKey, QStringLiteral("Quorvel")},
                                             {bundleShortVersionKey, QStringLiteral("2.3.4")}}})
        {
            // Launching happens here so every test holding a Launched sees the state after launch.
            // The channel and menu tests below depend on that.
            delegate.applicationDidFinishLaunching();
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode moves QStandardPaths to test locations, and HOME points into a temporary
        // directory that lives as long as the test object. Anything written under the user's home
        // lands there.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", m_home.path().toUtf8());
    }

    // The expected size falls back to 1180x760, centred on the screen, when the frame is smaller
    // in either dimension. For example, 1200x700 is wide enough but 700 < 760, so it is replaced.
    // A frame of exactly 1180x760 counts as large enough and keeps its top-left.
    void initialFrame_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("centred");
        QTest::newRow("wide but low") << QRect(10, 20, 1200, 700) << QSize(1180, 760) << true;
        QTest::newRow("narrow but tall") << QRect(10, 20, 1000, 900) << QSize(1180, 760) << true;
        QTest::newRow("large enough") << QRect(10, 20, 1300, 900) << QSize(1300, 900) << false;
        QTest::newRow("exactly the size") << QRect(10, 20, 1180, 760) << QSize(1180, 760) << false;
    }
    void initialFrame()
    {
        QFETCH(QRect, frame);
        QFETCH(QSize, size);
        QFETCH(bool, centred);
        MainWindow window(frame, QStringLiteral("/nonexistent/libquorvel-app.so"));
        QCOMPARE(window.size(), size);
        QCOMPARE(window.minimumSize(), QSize(900, 620));
        // findChild returns the first ViewController found among the window's descendants, so this
        // expects that first one to be the window's own controller.
        QVERIFY(window.findChild<ViewController *>() == window.viewController());
        QCOMPARE(window.centralWidget(), window.viewController());
        if (centred) {
            const QRect available = window.screen()->availableGeometry();
            QCOMPARE(window.geometry().center(), available.center());
        } else {
            QCOMPARE(window.geometry().topLeft(), frame.topLeft());
        }
    }

    void cannotBeMadeSmallerThanMinimum()
    {
        MainWindow window;
        window.show();
        // Qt clamps a resize to the minimum size, so asking for 500x300 leaves the window at
        // 900x620.
        window.resize(500, 300);
        QCOMPARE(window.size(), QSize(900, 620));
    }

    // The same view controller widget must survive every hide. Each route back is then tried in
    // turn: the Window menu's Main Window action, becoming active, reopen, and a notification
    // response.
    void closingHidesAndMainWindowBringsItBack()
    {
        Launched app;
        app.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app.window));
        QWidget *root = app.window.viewController();

        QVERIFY(!app.window.close()); // refused: hidden instead
        QVERIFY(!app.window.isVisible());
        app.window.show();
        app.window.closeAction()->trigger(); // Ctrl+W
        QVERIFY(!app.window.isVisible());
        QCOMPARE(app.window.viewController(), root);

        app.delegate.windowMenu()->mainWindowAction()->trigger(); // Ctrl+1
        QVERIFY(app.window.isVisible());
        QCOMPARE(app.window.viewController(), root);

        app.window.hide();
        app.delegate.applicationDidBecomeActive();
        QVERIFY(app.window.isVisible());
        app.window.hide();
        app.delegate.reopen();
        QVERIFY(app.window.isVisible());
        // A click on one of our notifications.
        app.window.hide();
        app.delegate.didReceiveResponse({});
        QVERIFY(app.window.isVisible());
    }

    void menuBarFollowsTheContentsPalette()
    {
        MainWindow window;
        // App's content is a child of the view controller, made after the window.
        auto *content = new QWidget(window.viewController());
        QPalette dark = content->palette();
        dark.setColor(QPalette::Window, QColor(0x16, 0x16, 0x16));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        content->setPalette(dark);
        // Compared straight after setPalette with no event loop turn, so the menu bar must take
        // the new colours as part of that call.
        QCOMPARE(window.menuBar()->palette().color(QPalette::Window), QColor(0x16, 0x16, 0x16));
        QCOMPARE(window.menuBar()->palette().color(QPalette::WindowText), QColor(0xee, 0xee, 0xee));
        // A widget elsewhere in the window leaves it alone.
        auto *other = new QWidget(&window);
        QPalette red = other->palette();
        red.setColor(QPalette::Window, Qt::red);
        other->setPalette(red);
        QCOMPARE(window.menuBar()->palette().color(QPalette::Window), QColor(0x16, 0x16, 0x16));
    }

    void menus()
    {
        Launched app;
        const QList<QAction *> top = app.window.menuBar()->actions();
        QCOMPARE(top.size(), 2);
        QCOMPARE(top.first()->text(), QStringLiteral("Quorvel"));
        QCOMPARE(top.last()->text(), QStringLiteral("Window"));
        QCOMPARE(top.last()->menu(), app.delegate.windowMenu());
        QCOMPARE(app.window.quitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

        QStringList items;
        QList<QKeySequence> keys;
        // Separators are recorded as "-" so one list comparison checks both the order and the
        // texts.
        for (QAction *a : app.delegate.windowMenu()->actions()) {
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            keys << a->shortcut();
        }
        QCOMPARE(items, (QStringList{QStringLiteral("Minimize"), QStringLiteral("-"),
                                     QStringLiteral("Bring All to Front"), QStringLiteral("-"),
                                     QStringLiteral("Main Window")}));
        // Indices 0, 2 and 4 are Minimize, Bring All to Front (no shortcut) and Main Window; the
        // separators are skipped.
        QCOMPARE(keys[0], QKeySequence(Qt::CTRL | Qt::Key_M));
        QCOMPARE(keys[2], QKeySequence());
        QCOMPARE(keys[4], QKeySequence(Qt::CTRL | Qt::Key_1));

        // The open windows are listed after the fixed items.
        app.window.show();
        app.delegate.windowMenu()->refreshWindowList();
        const QList<QAction *> listed = app.delegate.windowMenu()->actions();
        // Seven entries is the five fixed ones plus two more, the last named after the shown
        // window. Hiding it and refreshing drops back to five.
        QCOMPARE(listed.size(), 7);
        QCOMPARE(listed.last()->text(), QStringLiteral("Quorvel"));
        app.window.hide();
        app.delegate.windowMenu()->refreshWindowList();
        QCOMPARE(app.delegate.windowMenu()->actions().size(), 5);
    }

    void launchInstallsBothChannels()
    {
        Launched app;
        Messenger &messenger = app.window.viewController()->messenger();
        // The answer joins the bundle name and short version given in Launched: "Quorvel" and
        // "2.3.4" give "Quorvel v2.3.4".
        QCOMPARE(quorvel::testing::await(ask(MethodChannel(messenger, QStringLiteral("app_version")),
                                             QStringLiteral("getVersionInfo"))),
                 QStringLiteral("Quorvel v2.3.4"));
        app.center.status = AuthorizationStatus::denied;
        QCOMPARE(
            quorvel::testing::await(ask(MethodChannel(messenger, QStringLiteral("quorvel/notifications")),
                                        QStringLiteral("status"))),
            QStringLiteral("denied"));
        app.center.joinWorkers();
        // Every notification is presented with its sound, even in front.
        const PresentationOptions options = app.delegate.willPresentNotification({});
        QVERIFY(options.alert);
        QVERIFY(options.sound);
    }

    // Built without a delegate, so the preferences checked here come from the window alone.
    void platformServicesRegistered()
    {
        MainWindow window;
        // The real preferences, not the in-memory fallback.
        QVERIFY(!dynamic_cast<InMemoryPreferences *>(&window.viewController()->plugins().preferences()));
    }
};

// QTEST_MAIN is used because these tests need widgets and a screen, which the GUI-less main would
// not provide.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
