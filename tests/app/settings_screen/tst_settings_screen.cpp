/*
 * Tests the macOS settings screen: its palette rows, its centred column, its notification row, its
 * support link and its keyboard and screen-reader access. Each test builds a Fixture that joins a
 * themed root, a fake host answering on the notification service's channel, and a page host that
 * records pushes and closes. Preferences and host answers must be set before open(), because
 * open() builds the screen, which starts its first notification read. Widgets are found by object
 * name, so renaming objects in the screen breaks these tests. Notification checks wait on
 * readCount() or use QTRY, because the screen's reads complete after open() returns.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "../services/fake_host.h"
#include "../support/support_fakes.h"
#include "quorvel/testing/flush_events.h"
#include "services/notification_service.h"
#include "settings/theme_provider.h"
#include "settings_screen/notification_settings.h"
#include "settings_screen/views/macos_settings_screen.h"
#include "support/views/support_screen.h"
#include "themed_root.h"
#include "ui/page_host.h"
#include "ui/toggle_switch.h"

using namespace quorvel;
using namespace quorvel::toolkit;

// Lets AppTheme serve as a QTest data column type and be read back with QFETCH in
// choosingAPalette.
Q_DECLARE_METATYPE(quorvel::AppTheme)

namespace {

// The palette rows in their expected order; checkMarkOnTheCurrentTheme compares the rows'
// accessible names against this list, and checkedRows walks it to keep its result in the same
// order.
const QStringList paletteNames = {QStringLiteral("Graphite"), QStringLiteral("Slate"),
                                  QStringLiteral("Stone"), QStringLiteral("Sage"),
                                  QStringLiteral("Burgundy")};

// Page host that only records what the screen asks of it, so navigation can be checked without
// showing other pages.
struct RecordingPages final : PageHost {
    void pushPage(QWidget *page) override
    {
        // Reparenting to holder gives the pushed page an owner that is deleted with the fixture;
        // the QPointer in pushed goes null if the page is deleted earlier.
        page->setParent(&holder);
        pushed << page;
    }
    // Closed pages are kept as raw pointers and are only compared, never dereferenced.
    void closePage(QWidget *page) override { closed << page; }
    QWidget holder;
    QList<QPointer<QWidget>> pushed;
    QList<QWidget *> closed;
};

// The settings page in a live theme, its notifications on a fake host.
struct Fixture {
    // A negative storedTheme writes nothing, so loadSettings sees no stored theme; any value of
    // zero or more is stored as-is, even one with no palette row.
    explicit Fixture(int storedTheme = -1)
    {
        if (storedTheme >= 0)
            root.preferences.setInt(PreferenceKeys::theme, storedTheme);
        // Called on every construction, so root.settings reflects the preference written just
        // above.
        root.settings.loadSettings();
    }
    // Permission and switch as the host and the preferences hold them.
    void hold(const QString &permission, bool enabled)
    {
        // Sets what the fake host replies to a "status" call, the permission reply the screen's
        // notification read receives.
        host.answer(QStringLiteral("status"), permission);
        // The stored on/off choice; for "denied" the notificationRow cases expect the switch off
        // whatever is stored here.
        root.preferences.setBool(PreferenceKeys::notificationsEnabled, enabled);
    }
    MacosSettingsScreen *open()
    {
        // Wires the screen to this fixture's settings, theme, notification service and messenger;
        // the URL opener records and opens nothing.
        SettingsPageServices services;
        services.settings = &root.settings;
        services.theme = &root.theme;
        services.notifications = &notifications;
        services.messenger = &messenger;
        services.urls = std::make_shared<testing::RecordingUrlOpener>();
        // Stored in a QPointer, so f.screen becomes null if the screen is deleted, as
        // refreshAfterTheClose does.
        screen = root.add(new MacosSettingsScreen(services, pages));
        // Counts each NotificationSettings::changed emission after construction; the tests treat
        // one emission as one completed read, so they wait for 1 after opening and 2 after a
        // switch.
        reads = std::make_unique<QSignalSpy>(&screen->notificationSettings(), &NotificationSettings::changed);
        root.widget.resize(760, 900);
        // The root must be shown for the isVisible() checks on labels and buttons to report true.
        root.widget.show();
        return screen;
    }
    QAbstractButton *row(const QString &name) const
    {
        // Row object names join the prefix and the palette name, for example "paletteRowSage".
        return screen->findChild<QAbstractButton *>(QStringLiteral("paletteRow") + name);
    }
    bool checkShown(const QString &name) const
    {
        // Each row is expected to hold a QLabel named "check"; its visibility is the check mark.
        return row(name)->findChild<QLabel *>(QStringLiteral("check"))->isVisible();
    }
    QStringList checkedRows() const
    {
        // A row counts as checked if its check label is visible or the button itself is checked,
        // so the tests catch either way of marking a second row.
        QStringList names;
        for (const QString &name : paletteNames)
            if (checkShown(name) || row(name)->isChecked())
                names << name;
        return names;
    }
    ToggleSwitch *toggle() const
    {
        return screen->findChild<ToggleSwitch *>(QStringLiteral("notificationsSwitch"));
    }
    QString subtitle() const
    {
        return screen->findChild<QLabel *>(QStringLiteral("notificationsSubtitle"))->text();
    }
    QPushButton *systemSettings() const
    {
        return screen->findChild<QPushButton *>(QStringLiteral("openSystemSettingsButton"));
    }
    // How many times the page has read the notification settings.
    int readCount() const { return reads ? int(reads->count()) : 0; }

    // Declared first because host and notifications take it by reference; members are built in
    // declaration order.
    Messenger messenger;
    FakeHost host{messenger, NotificationService::channelName};
    // Built before notifications, which uses root.preferences.
    testing::ThemedRoot root;
    NotificationService notifications{messenger, root.preferences};
    RecordingPages pages;
    QPointer<MacosSettingsScreen> screen;
    std::unique_ptr<QSignalSpy> reads;
};

} // namespace

// Each slot builds its own Fixture, so no screen or preference state carries over between tests or
// data rows.
class TestSettingsScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows in the palette list's order; the check mark only on the current theme, and on
    // none when the stored theme is not one of the five.
    void checkMarkOnTheCurrentTheme_data()
    {
        // The stored values are chosen by the row names below: the first three name a palette that
        // is offered, the last two name themes the page does not offer, so no row is checked.
        QTest::addColumn<int>("stored"); // -1: nothing stored
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("nothing stored: graphite") << -1 << QStringList{"Graphite"};
        QTest::newRow("sage") << 15 << QStringList{"Sage"};
        QTest::newRow("burgundy, the last") << 16 << QStringList{"Burgundy"};
        QTest::newRow("indigo, not offered") << 0 << QStringList{};
        QTest::newRow("red, not offered") << 7 << QStringList{};
    }
    void checkMarkOnTheCurrentTheme()
    {
        QFETCH(int, stored);
        Fixture f(stored);
        f.open();
        const QList<QAbstractButton *> rows =
            f.screen->findChildren<QAbstractButton *>(QRegularExpression(QStringLiteral("^paletteRow")));
        QStringList names;
        for (QAbstractButton *row : rows)
            names << row->accessibleName();
        QCOMPARE(names, paletteNames);
        QTEST(f.checkedRows(), "checked");
    }

    // However wide the window, the column stays within 680 and in the middle.
    void centredColumn_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("wide") << 1400;
        QTest::newRow("narrower than the column") << 600;
    }
    void centredColumn()
    {
        QFETCH(int, windowWidth);
        Fixture f;
        f.open();
        // The new width reaches the widget only after the layout runs, hence the QTRY waits below.
        f.root.widget.resize(windowWidth, 800);
        auto *column = f.screen->findChild<QWidget *>(QStringLiteral("settingsColumn"));
        QTRY_COMPARE(f.root.widget.width(), windowWidth);
        QTRY_VERIFY(column->width() <= MacosSettingsScreen::maxColumnWidth);
        const QWidget *body = column->parentWidget();
        // Checks equal margins on both sides. QRect::right() is x + width - 1, so with a body 1400
        // wide and a column 680 wide at x 360, right() is 1039 and 1400 - 1039 - 1 gives 360, the
        // left margin.
        QCOMPARE(column->x(), body->width() - column->geometry().right() - 1);
        // Only when the window exceeds the column's maximum by more than 100 must the column reach
        // that maximum; a narrower window only requires the column to be narrower than the window.
        if (windowWidth > MacosSettingsScreen::maxColumnWidth + 100)
            QCOMPARE(column->width(), MacosSettingsScreen::maxColumnWidth);
        else
            QVERIFY(column->width() < windowWidth);
    }

    // A click applies the palette at once, everywhere the theme is shown, and stores it.
    void choosingAPalette_data()
    {
        QTest::addColumn<int>("stored"); // -1: nothing stored
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<AppTheme>("theme");
        QTest::newRow("sage over graphite") << -1 << "Sage" << AppTheme::sage;
        // The stored value here has no row, so no row starts checked; choosing Graphite must still
        // take effect.
        QTest::newRow("graphite over indigo, which is not offered") << 0 << "Graphite" << AppTheme::graphite;
        QTest::newRow("slate over burgundy") << 16 << "Slate" << AppTheme::slate;
    }
    void choosingAPalette()
    {
        QFETCH(int, stored);
        QFETCH(QString, chosen);
        QFETCH(AppTheme, theme);
        Fixture f(stored);
        // A font size stored beside the theme, reloaded before opening, lets the checks after the
        // click show that saving the palette leaves other preferences as they were.
        f.root.preferences.setInt(PreferenceKeys::fontSize, 4);
        f.root.settings.loadSettings();
        f.open();
        QTest::mouseClick(f.row(chosen), Qt::LeftButton);

        QCOMPARE(f.checkedRows(), QStringList{chosen});
        QCOMPARE(f.root.settings.settings().theme, theme);
        // The theme's primary color is the chosen palette's seed color, and the root widget's
        // Highlight role carries the same color.
        QCOMPARE(f.root.theme.current().scheme.primary, seedColor(theme));
        // What every screen under the root is drawn with.
        QCOMPARE(f.root.widget.palette().color(QPalette::Highlight), seedColor(theme));
        QCOMPARE(f.root.preferences.intValue(PreferenceKeys::theme), std::optional<qint64>(qint64(theme)));
        // Saved together, unchanged.
        QCOMPARE(f.root.preferences.intValue(PreferenceKeys::fontSize), std::optional<qint64>(4));
        QCOMPARE(f.root.preferences.intValue(PreferenceKeys::themeMode), 0);
    }

    // A preferences file that cannot be written: the click must not take the program down.
    void choosingWhenTheWriteFails()
    {
        Fixture f;
        f.open();
        // Writes fail only from here on, so loading and opening still succeed and only the click's
        // save fails.
        f.root.preferences.setFailWrites(true);
        // QTest fails the test if this warning never arrives, so this also checks that the failure
        // is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Could not store the palette")));
        QTest::mouseClick(f.row(QStringLiteral("Sage")), Qt::LeftButton);
        // The shown palette and the check mark stay, and so does the palette held in memory:
        // a later rebuild of the theme (here: dark) shows what is stored, not the failed choice.
        QCOMPARE(f.checkedRows(), QStringList{QStringLiteral("Graphite")});
        QCOMPARE(f.root.theme.current().scheme.primary, seedColor(AppTheme::graphite));
        // Nothing was stored before, since the fixture wrote no theme, and the failed write added
        // nothing.
        QVERIFY(!f.root.preferences.contains(PreferenceKeys::theme));
        QCOMPARE(f.root.settings.settings().theme, AppTheme::graphite);
        // Switching brightness rebuilds the theme from the held palette, which must still be
        // Graphite.
        f.root.appearance.setBrightness(Brightness::dark);
        QCOMPARE(f.checkedRows(), QStringList{QStringLiteral("Graphite")});
        QCOMPARE(f.root.settings.settings().theme, AppTheme::graphite);
    }

    // Six cases: authorized and notDetermined follow the stored switch, denied always shows the
    // switch off, the blocked subtitle and the system-settings button.
    void notificationRow_data()
    {
        QTest::addColumn<QString>("permission");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("authorized, on") << "authorized" << true << true << false;
        QTest::newRow("authorized, off") << "authorized" << false << false << false;
        QTest::newRow("notDetermined, on") << "notDetermined" << true << true << false;
        QTest::newRow("notDetermined, off") << "notDetermined" << false << false << false;
        QTest::newRow("denied, on") << "denied" << true << false << true;
        QTest::newRow("denied, off") << "denied" << false << false << true;
    }
    void notificationRow()
    {
        QFETCH(QString, permission);
        QFETCH(bool, enabled);
        QFETCH(bool, switchOn);
        QFETCH(bool, blocked);
        Fixture f;
        f.hold(permission, enabled);
        f.open();
        // Waits for the first read to finish, so the checks below see the host's answer, not the
        // initial values.
        QTRY_COMPARE(f.readCount(), 1);
        QTRY_COMPARE(f.toggle()->isChecked(), switchOn);
        QTRY_COMPARE(f.subtitle(), blocked ? QStringLiteral("Blocked in system settings")
                                           : QStringLiteral("Focus completion and morning summary"));
        QCOMPARE(f.systemSettings()->isVisible(), blocked);
        QCOMPARE(f.toggle()->accessibleName(), QStringLiteral("Quorvel notifications"));
    }

    // Before the first answer the row shows the initial values.
    void initialValuesUntilTheRefresh()
    {
        Fixture f;
        // Stored off, yet the row must still show on until the host answers, so the initial values
        // do not come from preferences.
        f.root.preferences.setBool(PreferenceKeys::notificationsEnabled, false);
        // Keeps each request on the channel pending until held.answer is called, so the test
        // controls when the reply arrives.
        testing::HeldHost held(f.messenger, NotificationService::channelName);
        f.open();
        QVERIFY(f.toggle()->isChecked());
        QCOMPARE(f.subtitle(), QStringLiteral("Focus completion and morning summary"));
        QVERIFY(!f.systemSettings()->isVisible());
        // The one pending request is the opening "status" read.
        QTRY_COMPARE(held.pending.size(), 1);
        held.answer(QStringLiteral("denied"));
        QTRY_COMPARE(f.subtitle(), QStringLiteral("Blocked in system settings"));
        QVERIFY(!f.toggle()->isChecked());
    }

    void turningTheSwitch_data()
    {
        QTest::addColumn<QString>("permission");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QVariant>("requestAnswer");
        // Host calls made by the click; every path ends with a "status" call, the refresh that
        // raises readCount to 2.
        QTest::addColumn<QStringList>("calls"); // after the first "status"
        QTest::addColumn<bool>("storedAfter");
        QTest::addColumn<bool>("switchAfter");
        QTest::addColumn<QString>("subtitleAfter");
        const QString status = QStringLiteral("status");
        const QString allowed = QStringLiteral("Focus completion and morning summary");
        QTest::newRow("denied: opens the system settings, stays off")
            << "denied" << true << QVariant() << QStringList{"openSettings", status} << true << false
            << "Blocked in system settings";
        // Turning off stores false and calls "cancelMorning"; it asks for no permission.
        QTest::newRow("notDetermined, off: stored off, summary cancelled")
            << "notDetermined" << true << QVariant() << QStringList{"cancelMorning", status} << false << false
            << allowed;
        // Turning on while undecided calls "request"; a true answer stores true and leaves the
        // switch on.
        QTest::newRow("notDetermined, on: asks the system, granted")
            << "notDetermined" << false << QVariant(true) << QStringList{"request", status} << true << true
            << allowed;
        // Neither granted nor refused afterwards: no service answered, and the row says so.
        QTest::newRow("notDetermined, on: nobody answers the request")
            << "notDetermined" << false << QVariant(false) << QStringList{"request", status} << false << false
            << "No notification service is running";
        QTest::newRow("authorized, off") << "authorized" << true << QVariant()
                                         << QStringList{"cancelMorning", status} << false << false << allowed;
        // With permission already given, turning on stores true and sends only the refresh.
        QTest::newRow("authorized, on: no prompt")
            << "authorized" << false << QVariant() << QStringList{status} << true << true << allowed;
    }
    void turningTheSwitch()
    {
        QFETCH(QString, permission);
        QFETCH(bool, enabled);
        QFETCH(QVariant, requestAnswer);
        QFETCH(QStringList, calls);
        QFETCH(bool, storedAfter);
        QFETCH(bool, switchAfter);
        QFETCH(QString, subtitleAfter);
        Fixture f;
        f.hold(permission, enabled);
        // Replies are registered for all three actions in every row, so whichever path the click
        // takes gets an answer.
        f.host.answer(QStringLiteral("openSettings"), QVariant());
        f.host.answer(QStringLiteral("cancelMorning"), QVariant());
        f.host.answer(QStringLiteral("request"), requestAnswer);
        f.open();
        QTRY_COMPARE(f.readCount(), 1);
        // Expected start: on only when stored on and not denied, matching notificationRow.
        QTRY_COMPARE(f.toggle()->isChecked(), enabled && permission != QLatin1String("denied"));
        // Cleared so only calls caused by the click are compared.
        f.host.calls.clear();

        QTest::mouseClick(f.toggle(), Qt::LeftButton);
        QTRY_COMPARE(f.readCount(), 2);
        QCOMPARE(f.host.calls, calls);
        QCOMPARE(f.toggle()->isChecked(), switchAfter);
        QCOMPARE(f.root.preferences.boolValue(PreferenceKeys::notificationsEnabled),
                 std::optional<bool>(storedAfter));
        QTRY_COMPARE(f.subtitle(), subtitleAfter);
        // Screen readers hear the subtitle as the switch's description, so the two must match
        // after every switch.
        QCOMPARE(f.toggle()->accessibleDescription(), subtitleAfter);
    }

    // Turning off and on again with permission: off, then on, no prompt.
    void offAndOnAgain()
    {
        Fixture f;
        f.hold(QStringLiteral("authorized"), true);
        f.host.answer(QStringLiteral("cancelMorning"), QVariant());
        f.open();
        QTRY_COMPARE(f.readCount(), 1);
        QTest::mouseClick(f.toggle(), Qt::LeftButton);
        QTRY_VERIFY(!f.toggle()->isChecked());
        QCOMPARE(f.root.preferences.boolValue(PreferenceKeys::notificationsEnabled),
                 std::optional<bool>(false));
        // The second change goes through the keyboard, so both mouse and Space are covered; with
        // permission given neither one calls "request".
        QTest::keyClick(f.toggle(), Qt::Key_Space);
        QTRY_VERIFY(f.toggle()->isChecked());
        QCOMPARE(f.root.preferences.boolValue(PreferenceKeys::notificationsEnabled),
                 std::optional<bool>(true));
        QVERIFY(!f.host.calls.contains(QStringLiteral("request")));
    }

    void openSystemSettingsButton()
    {
        Fixture f;
        f.hold(QStringLiteral("denied"), true);
        f.host.answer(QStringLiteral("openSettings"), QVariant());
        f.open();
        QTRY_VERIFY(f.systemSettings()->isVisible());
        f.host.calls.clear();
        QTest::mouseClick(f.systemSettings(), Qt::LeftButton);
        QTRY_COMPARE(f.host.calls, QStringList{QStringLiteral("openSettings")});
        // The button only asks the system; it reads nothing again.
        QCOMPARE(f.readCount(), 1);
    }

    // The page closed while the refresh waited for the host: nothing is touched.
    void refreshAfterTheClose_data()
    {
        QTest::addColumn<bool>("afterASwitch");
        QTest::newRow("the refresh on opening") << false;
        QTest::newRow("the refresh after a switch") << true;
    }
    void refreshAfterTheClose()
    {
        QFETCH(bool, afterASwitch);
        Fixture f;
        testing::HeldHost held(f.messenger, NotificationService::channelName);
        f.root.preferences.setBool(PreferenceKeys::notificationsEnabled, true);
        f.open();
        QTRY_COMPARE(held.pending.size(), 1);
        if (afterASwitch) {
            held.answer(QStringLiteral("authorized"));
            QTRY_COMPARE(f.toggle()->isChecked(), true);
            // Turning off sends "cancelMorning" first; answering it with an empty value lets the
            // refresh's "status" become the one pending request.
            f.toggle()->click(); // off: "cancelMorning", then the refresh's "status"
            QTRY_COMPARE(held.pending.size(), 1);
            held.answer(QVariant());
            QTRY_COMPARE(held.pending.size(), 1);
        }
        QPointer<NotificationSettings> state(
            const_cast<NotificationSettings *>(&f.screen->notificationSettings()));
        delete f.screen;
        // The settings object goes with the screen, so any reply handled later has no page state
        // to reach.
        QVERIFY(state.isNull());
        held.answer(QStringLiteral("denied"));
        // Delivers queued events, so any handling of the late reply runs before the checks; the
        // last call still being "status" and nothing pending show it sent no new request.
        testing::flushPostedEvents();
        QCOMPARE(held.calls.last(), QStringLiteral("status"));
        QVERIFY(held.pending.isEmpty());
    }

    void contactSupportOpensTheSupportPage()
    {
        Fixture f;
        f.open();
        auto *row = f.screen->findChild<QAbstractButton *>(QStringLiteral("contactSupportRow"));
        QCOMPARE(row->accessibleName(), QStringLiteral("Contact support"));
        QTest::mouseClick(row, Qt::LeftButton);
        // Exactly one page, a SupportScreen, is pushed on the recording host.
        QCOMPARE(f.pages.pushed.size(), 1);
        QVERIFY(qobject_cast<SupportScreen *>(f.pages.pushed.first().data()));

        QTest::mouseClick(f.screen->findChild<QAbstractButton *>(QStringLiteral("backButton")),
                          Qt::LeftButton);
        // Back asks the page host to close the settings screen itself, not the pushed support
        // page.
        QCOMPARE(f.pages.closed, QList<QWidget *>{f.screen.data()});
    }

    // A screen reader's toggle on a row or the switch is a click: it acts, and the shown
    // state stays what the page decides.
    void assistiveToolsToggle()
    {
        Fixture f;
        f.hold(QStringLiteral("denied"), true);
        f.host.answer(QStringLiteral("openSettings"), QVariant());
        f.open();
        QTRY_COMPARE(f.readCount(), 1);
        // Runs the accessibility toggle action, the way a screen reader would, instead of a mouse
        // click; the action must be listed first.
        const auto toggle = [](QWidget *widget) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible && accessible->actionInterface());
            QVERIFY(accessible->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::toggleAction()));
            accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        };

        toggle(f.row(QStringLiteral("Sage")));
        QTRY_COMPARE(f.root.settings.settings().theme, AppTheme::sage);
        QCOMPARE(f.checkedRows(), QStringList{QStringLiteral("Sage")});

        // Blocked: the toggle asks the system's settings; the switch stays off.
        f.host.calls.clear();
        // With permission denied, the toggle behaves like a click on the blocked switch: it opens
        // system settings, then refreshes.
        toggle(f.toggle());
        QTRY_COMPARE(f.readCount(), 2);
        QCOMPARE(f.host.calls, (QStringList{QStringLiteral("openSettings"), QStringLiteral("status")}));
        QVERIFY(!f.toggle()->isChecked());
    }

    // Tab reaches every control in reading order; each has a name for people.
    void everyControlByTab_data()
    {
        QTest::addColumn<QString>("permission");
        QTest::addColumn<QStringList>("order");
        // Shared start of the tab order; the system-settings button appears in the focus chain
        // only while blocked, between the switch and the support row.
        const QStringList start = {"backButton",         "paletteRowGraphite", "paletteRowSlate",
                                   "paletteRowStone",    "paletteRowSage",     "paletteRowBurgundy",
                                   "notificationsSwitch"};
        QTest::newRow("allowed") << "authorized" << start + QStringList{"contactSupportRow"};
        QTest::newRow("blocked") << "denied"
                                 << start + QStringList{"openSystemSettingsButton", "contactSupportRow"};
    }
    void everyControlByTab()
    {
        QFETCH(QString, permission);
        QFETCH(QStringList, order);
        Fixture f;
        f.hold(permission, true);
        f.open();
        QTRY_COMPARE(f.readCount(), 1);
        // Waits for the button's visibility to settle first, since hidden widgets are skipped by
        // Tab.
        QTRY_COMPARE(f.systemSettings()->isVisible(), permission == QLatin1String("denied"));
        f.root.widget.activateWindow();
        // focusWidget() is only set while the window is active, so the loop needs an active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&f.root.widget));
        f.screen->findChild<QWidget *>(QStringLiteral("backButton"))->setFocus();
        QStringList reached;
        // Each pass records the focused control, checks it has an accessible name, then moves on;
        // the loop runs once per expected name.
        for (int i = 0; i < order.size(); ++i) {
            QWidget *focused = QApplication::focusWidget();
            reached << focused->objectName();
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
            QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(),
                     qPrintable(focused->objectName()));
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(reached, order);

        // Space on a palette row chooses it.
        f.row(QStringLiteral("Stone"))->setFocus();
        QTest::keyClick(f.row(QStringLiteral("Stone")), Qt::Key_Space);
        QCOMPARE(f.root.settings.settings().theme, AppTheme::stone);
    }
};

// Builds the QApplication that widget tests need and runs every private slot; the .moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestSettingsScreen)
#include "tst_settings_screen.moc"
