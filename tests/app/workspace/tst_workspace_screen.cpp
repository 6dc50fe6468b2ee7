/*
 * Qt Test cases that drive the macOS workspace screen the way a user would, with a store file
 * seeded in the fixture's folder. Each slot builds its own ScreenFixture and seeds rows and days.
 * It gets the screen either from create(), before f.show(), to watch or hook the first load, or
 * from open(). It then clicks widgets or calls WorkspaceState and checks both the widgets and the
 * state. Loads and writes finish later on the event loop, so the checks that wait on them use the
 * QTRY_ macros, which process events until the condition holds or the timeout ends.
 */
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

#include "hostile_text.h"
#include "screen_fixture.h"
#include "settings_screen/views/macos_settings_screen.h"
#include "ui/busy_indicator.h"
#include "ui/icon_button.h"
#include "ui/message_bar.h"
#include "ui/message_bar_stack.h"
#include "ui/sheet_frame.h"
#include "workspace/views/date_sidebar.h"
#include "workspace/views/focus_button.h"
#include "workspace/views/main_area.h"
#include "workspace/views/search_results.h"
#include "workspace/views/search_results_model.h"
#include "workspace/views/sidebar_area.h"
#include "workspace/views/sidebar_parts.h"
#include "workspace/views/workspace_toolbar.h"

using namespace quorvel;
using namespace quorvel::testing;

// QTEST_MAIN runs every private slot as its own test, and a slot ending in _data supplies the rows
// for the slot of the same name.
class TestWorkspaceScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // While the first load runs the main area shows the progress indicator, and the toolbar
    // and the sidebar already work.
    void firstLoad()
    {
        ScreenFixture f;
        f.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"))}, {QStringLiteral("2025-03-05")});
        // The screen is taken before f.show(), so the loading page must still be current and the
        // clicks below must already reach the toolbar and the sidebar.
        MacosWorkspaceScreen &screen = f.create();
        MainArea *main = screen.mainArea();
        QCOMPARE(main->currentWidget(), main->loadingPage());
        QVERIFY(!main->busyIndicator()->isHidden());
        QVERIFY(main->loadError()->isHidden());
        QTest::mouseClick(screen.toolbar()->searchButton(), Qt::LeftButton);
        QVERIFY(f.state().searchOpen());
        // The projects section starts expanded, so one click on its header must collapse it even
        // before any task is loaded.
        QTest::mouseClick(screen.sidebar()->projectsHeader(), Qt::LeftButton);
        QVERIFY(!screen.sidebar()->projectsExpanded());

        f.show();
        // Once the window is shown, the event loop is run until the main area switches from the
        // loading page to the day view.
        QTRY_COMPARE(main->currentWidget(), main->dayView());
        QVERIFY(!f.state().isLoading());
        QVERIFY(!main->loadingPage()->isVisible());
    }

    // Titles, notes and project names are text from the file: every label shows them as
    // written, and so do the tooltips that carry them.
    void textFromTheFileIsNeverMarkup()
    {
        HostileText hostile;
        // The test stops early if the HostileText helper could not set up its pipe, and at the end
        // pipe.read must still be false.
        QVERIFY(hostile.pipe.made);
        const QString markup = hostile.markup();
        ScreenFixture f;
        f.seedProject(QStringLiteral("odd"), markup);
        // Arguments after the date are position, project, blocker, done, notes and title, so the
        // one row carries the hostile text in both its notes and its title, and the project
        // carries it as its name.
        f.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0, QStringLiteral("odd"), false, false,
                    markup, markup)},
               {QStringLiteral("2025-03-05")});
        MacosWorkspaceScreen &screen = f.open();
        // Selecting the project puts its name into the toolbar, whose tooltip is checked below.
        f.state().selectProject(QStringLiteral("odd"));
        // grab() paints the whole window, so every label renders its text before the labels are
        // scanned.
        screen.window()->grab();
        // labelsReadingMarkup returns the labels that show the text as markup, and the empty list
        // means none does.
        QCOMPARE(labelsReadingMarkup(&screen, markup), QStringList());
        QVERIFY(toolTipShowsLiterally(screen.toolbar()->projectName()->toolTip(), markup));

        f.state().setSearchText(QStringLiteral("img"));
        const QAbstractItemModel *results = screen.mainArea()->searchResults()->model();
        // The search runs through the results model, so the code polls until the single seeded row
        // appears before reading its tooltip.
        QTRY_COMPARE(results->rowCount(), 1);
        QVERIFY(
            toolTipShowsLiterally(results->data(results->index(0, 0), Qt::ToolTipRole).toString(), markup));
        // The window is painted and scanned a second time because the search results are now on
        // screen with the same text.
        screen.window()->grab();
        QCOMPARE(labelsReadingMarkup(&screen, markup), QStringList());
        QVERIFY2(!hostile.pipe.read, "text from the file was read as markup");
    }

    // A file that cannot be read does not leave the indicator turning for ever: the main
    // area says what is wrong and which file it is.
    void failedFirstLoadNamesTheProblemAndTheFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("not a database") << "text"
                                        << "not a SQLite database";
        QTest::newRow("a folder in its place") << "folder"
                                               << "is a folder";
        // The expected message quotes the file version, and the "newer" branch below writes
        // user_version 8 into the file.
        QTest::newRow("written by a newer Quorvel")
            << "newer"
            << "written by a newer version of Quorvel (file version 8";
    }
    void failedFirstLoadNamesTheProblemAndTheFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        ScreenFixture f;
        // The name is the one the store opens in the fixture's folder, so each case below puts
        // something unusable there before the screen opens.
        const QString path = QDir(f.dir.path()).filePath(QStringLiteral("tasks.sqlite"));
        QByteArray bytesBefore;
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("tasks.sqlite")));
        } else if (kind == QLatin1String("newer")) {
            // A real SQLite file whose user_version is 8 is written, and its bytes are kept so the
            // test can later check that they are untouched.
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE TABLE tasks_table (id TEXT); PRAGMA user_version = 8;", nullptr,
                                  nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytesBefore = file.readAll();
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Plain text, repeated 200 times, fills the path, so the file exists but holds no
            // database.
            file.write(QByteArray("These are my notes, not a database.\n").repeated(200));
        }
        MacosWorkspaceScreen &screen = f.open(false);
        MainArea *main = screen.mainArea();
        // Every case fails, so the error label appears while the loading page stays current and
        // its indicator is hidden.
        QTRY_VERIFY(!main->loadError()->isHidden());
        QCOMPARE(main->currentWidget(), main->loadingPage());
        QVERIFY(main->busyIndicator()->isHidden());
        const QString text = main->loadError()->text();
        QVERIFY2(text.contains(problem, Qt::CaseInsensitive), qPrintable(text));
        QVERIFY2(text.contains(path), qPrintable(text));
        // No load has succeeded, so the state still reports loading.
        QVERIFY(f.state().isLoading());
        // Only the "newer" case fills bytesBefore, because a folder or a text file cannot be
        // compared this way.
        if (!bytesBefore.isEmpty()) {
            // Closed, the store has still written nothing to it.
            f.stack.removeWidget(f.screen);
            delete f.screen;
            f.screen = nullptr;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Byte-for-byte equality shows that opening and closing neither wrote to nor changed
            // the file.
            QVERIFY(file.readAll() == bytesBefore);
        }
    }

    // Earlier days failing to load once today is shown is said in a bar naming the problem and
    // the file; Analytics and Copy standup say why they wait. The load is tried again at the
    // next activation and the next write, and the bar goes once it succeeds.
    void failedHistoryLoadIsShownAndRetried_data()
    {
        // Each row names one way of retrying the history load: the app becoming active again,
        // toggling a task, editing a title, or the bar's own action.
        QTest::addColumn<QString>("retry");
        QTest::newRow("activation") << QStringLiteral("activation");
        QTest::newRow("a toggle") << QStringLiteral("toggle");
        QTest::newRow("a title") << QStringLiteral("title");
        QTest::newRow("the bar's action") << QStringLiteral("bar");
    }
    void failedHistoryLoadIsShownAndRetried()
    {
        QFETCH(QString, retry);
        ScreenFixture f;
        // One done task on 2025-03-03 and one task on 2025-03-05 give an earlier day that must be
        // read after today's rows.
        f.seed(
            {row(QStringLiteral("old"), QStringLiteral("2025-03-03"), 0, QStringLiteral("work"), false, true),
             row(QStringLiteral("a"), QStringLiteral("2025-03-05"))},
            {QStringLiteral("2025-03-03"), QStringLiteral("2025-03-05")});
        const QString path = QDir(f.dir.path()).filePath(QStringLiteral("tasks.sqlite"));
        // Another program takes the file once today's rows are in: the read of every day that
        // follows finds it locked.
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        // With a 5000 ms busy timeout, BEGIN EXCLUSIVE waits up to five seconds for the app's own
        // lock instead of failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(other, 5000);
        MacosWorkspaceScreen &screen = f.create();
        bool locked = false;
        // The exclusive lock is tried at each tasksChanged until it is taken once, and the flag
        // keeps a second BEGIN from being sent on a connection that already holds the lock.
        QObject::connect(&f.state(), &WorkspaceState::tasksChanged, &screen, [&locked, other] {
            if (!locked)
                locked = sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        });
        f.show();
        MessageBarStack *bars = screen.messageBars();
        // barStarting returns the first bar whose text begins with the given prefix, or null, so
        // it serves both to find a bar and to check that it is gone.
        const auto barStarting = [bars](const QString &start) -> MessageBar * {
            for (MessageBar *bar : bars->bars()) {
                if (bar->text().startsWith(start))
                    return bar;
            }
            return nullptr;
        };
        const QString problem = QStringLiteral("Earlier days could not be loaded: ");
        // The bar can take a while to appear, so the wait is raised to 20 s.
        QTRY_VERIFY_WITH_TIMEOUT(barStarting(problem), 20000);
        QVERIFY(locked);
        const QString text = barStarting(problem)->text();
        QVERIFY2(text.contains(QStringLiteral("locked")) && text.contains(path), qPrintable(text));
        // Today is still shown and only the history is missing.
        QCOMPARE(screen.mainArea()->currentWidget(), screen.mainArea()->dayView());
        QVERIFY(!f.state().isHistoryLoaded());

        // What needs every day says why it waits, rather than doing nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(screen.toolbar()->standupButton(), Qt::LeftButton);
        // The standup's bar begins with its own reason followed by the same problem text as the
        // history bar.
        QVERIFY(barStarting(QStringLiteral("The standup needs every day loaded. ") + problem));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QTest::mouseClick(f.find<IconButton>(QStringLiteral("analyticsButton")), Qt::LeftButton);
        QVERIFY(barStarting(QStringLiteral("Analytics opens once every day is loaded. ") + problem));
        // The analytics sheet is not opened while the history is missing.
        QVERIFY(!f.find<QDialog>(QStringLiteral("analyticsSheet")));

        // Rolling back and closing the other connection frees the file before the chosen retry.
        QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        if (retry == QLatin1String("activation"))
            f.state().applicationResumed();
        else if (retry == QLatin1String("toggle"))
            await(f.state().toggleTask(f.state().tasksForDate().first()));
        else if (retry == QLatin1String("title"))
            await(f.state().updateTitle(f.state().tasksForDate().first(), QStringLiteral("typed")));
        else
            barStarting(problem)->trigger();
        QTRY_VERIFY(f.state().isHistoryLoaded());
        QTRY_VERIFY(!barStarting(problem));
        // The analytics asked for opens now that it can count every day.
        QTRY_VERIFY(f.find<QDialog>(QStringLiteral("analyticsSheet")));
        // The sheet is rejected and the test waits until it is gone, so no dialog outlives the
        // test.
        f.find<QDialog>(QStringLiteral("analyticsSheet"))->reject();
        QTRY_VERIFY(!f.find<QDialog>(QStringLiteral("analyticsSheet")));
    }

    // "Settings" pushes the settings page over the workspace; its back button leads back, and
    // the workspace lives on beneath it.
    void settingsPageOverTheWorkspace()
    {
        ScreenFixture f;
        f.open();
        // A past date is selected so that, after the round trip to settings, the unchanged date
        // shows the workspace state lived on.
        f.state().selectDate(QDate(2025, 3, 1).startOfDay());
        QTest::mouseClick(f.screen->sidebar()->settingsEntry(), Qt::LeftButton);
        // pages.pushed counts the pages pushed onto the fixture's page stack, and exactly one push
        // is expected.
        QCOMPARE(f.pages.pushed, 1);
        QWidget *page = f.pages.top();
        QVERIFY(qobject_cast<MacosSettingsScreen *>(page));
        QVERIFY(!f.screen->isVisible());
        auto *back = page->findChild<QPushButton *>(QStringLiteral("backButton"));
        QVERIFY(back);
        QCOMPARE(back->toolTip(), QStringLiteral("Back"));
        QTest::mouseClick(back, Qt::LeftButton);
        // The cast gives QCOMPARE two pointers of the same type, and the comparison is polled
        // because the pop may finish later.
        QTRY_COMPARE(f.pages.top(), static_cast<QWidget *>(f.screen));
        QCOMPARE(f.state().selectedDate().date(), QDate(2025, 3, 1));
    }

    // Analytics and focus open window-modal over the workspace.
    void sheetsOpenOverTheWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("analytics") << "analyticsButton"
                                   << "analyticsSheet";
        QTest::newRow("focus") << "focusButton"
                               << "focusSheet";
    }
    void sheetsOpenOverTheWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, sheet);
        ScreenFixture f;
        // Notifications on and allowed: the focus sheet opens without asking first.
        f.preferences->setBool(PreferenceKeys::notificationsEnabled, true);
        // The stubbed notification channel answers "status" with "authorized" and answers any
        // other method with an empty success, so no permission prompt comes first.
        toolkit::MethodChannel(f.messenger, NotificationService::channelName)
            .setMethodCallHandler([](const toolkit::MethodCall &call, toolkit::MethodResult result) {
                if (call.method == QLatin1String("status"))
                    result.success(QStringLiteral("authorized"));
                else
                    result.success();
            });
        f.open();
        QTest::mouseClick(f.find<IconButton>(button), Qt::LeftButton);
        // The sheet may be built after the click returns, so the code polls for it by object name.
        QTRY_VERIFY(f.find<QDialog>(sheet));
        auto *dialog = f.find<QDialog>(sheet);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY2(qobject_cast<SheetFrame *>(dialog), "the real sheet, over the dimmed window");
        // While a sheet is open the screen reports an overlay, and the overlay must clear after
        // the sheet is rejected.
        QVERIFY(f.screen->overlayOpen());
        dialog->reject();
        QTRY_VERIFY(!f.find<QDialog>(sheet));
        QTRY_VERIFY(!f.screen->overlayOpen());
    }

    // Tab goes through the toolbar, then the sidebar, then the main area, also with a
    // sidebar made after the rest of the screen.
    void tabOrder()
    {
        ScreenFixture f;
        f.open();
        // Hiding and then showing the sidebar makes the screen build its sidebar after the rest,
        // so the sidebar pointer is fetched only afterwards.
        f.state().setShowSidebar(false);
        f.state().setShowSidebar(true);
        DateSidebar *sidebar = f.screen->sidebar();
        QWidget *focus = f.screen->toolbar()->focusButton();
        // The toolbar's focus button must lead straight to the sidebar's first entry.
        QCOMPARE(focus->nextInFocusChain(), sidebar->projectsHeader());
        QStringList order;
        QWidget *w = sidebar->projectsHeader();
        // Six tab stops are collected, and widgets that take no Tab focus or are hidden inside the
        // fixture's root widget are skipped, as Tab itself would skip them.
        for (int i = 0; i < 6; ++i) {
            order.append(w->objectName());
            w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&f.root.widget))
                w = w->nextInFocusChain();
        }
        QCOMPARE(order, (QStringList{"projectsHeader", "newProjectButton", "project_work", "historyHeader",
                                     "historyList", "settingsEntry"}));
    }
};

// QTEST_MAIN creates the application object and runs every slot of the class.
QTEST_MAIN(TestWorkspaceScreen)
#include "tst_workspace_screen.moc"
