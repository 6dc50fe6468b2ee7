/*
 * Checks the standup copy. The toolbar button and Ctrl+Shift+C build a plain-text message from the
 * selected project and day: the earlier day's done work, the day's tasks and its blockers with
 * their age. They put it on the clipboard and show a single "Standup copied" info bar. init puts a
 * sentinel on the clipboard before each test, so finding it still there proves nothing was copied.
 * Other cases cover keys with other modifiers, the settings page, a load still running, and the
 * button's name and tab order.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include "screen_fixture.h"
#include "ui/icon_button.h"
#include "ui/message_bar.h"
#include "ui/message_bar_stack.h"
#include "workspace/views/search_field.h"
#include "workspace/views/workspace_toolbar.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// Any clipboard text other than this after a trigger means a copy happened.
const QString sentinel = QStringLiteral("left by another program");

// Tuesday's done work, Wednesday's (today's) open task and a blocker from Sunday, in
// "work"; a task of another project and one of Wednesday's done, to be left out or last.
void seedWeek(ScreenFixture &f)
{
    const QString work = QStringLiteral("work");
    // Row arguments run id, date, position, project, blocker, completed, notes, title. The blocker
    // sits on 5 Mar but was created on 2 Mar, which gives "(3 days)" in the message.
    TasksTableCompanion blocker = row(QStringLiteral("blk"), QStringLiteral("2025-03-05"), 3, work, true,
                                      false, std::nullopt, QStringLiteral("Waiting for the test machine"));
    blocker.dateCreated = QStringLiteral("2025-03-02");
    // The demo history supplies the earlier days, such as the 12 Feb entries that
    // followsTheShownProjectAndDay expects.
    f.seedDemoHistory();
    f.seedProject(QStringLiteral("home"), QStringLiteral("Home"));
    f.seed({row(QStringLiteral("t1"), QStringLiteral("2025-03-04"), 0, work, false, true, std::nullopt,
                QStringLiteral("Sent the report")),
            row(QStringLiteral("t2"), QStringLiteral("2025-03-05"), 1, work, false, true, std::nullopt,
                QStringLiteral("Booked the room")),
            row(QStringLiteral("t3"), QStringLiteral("2025-03-05"), 2, work, false, false, std::nullopt,
                QStringLiteral("Review the release notes")),
            blocker,
            row(QStringLiteral("h1"), QStringLiteral("2025-03-05"), 4, QStringLiteral("home"), false, false,
                std::nullopt, QStringLiteral("Water the plants"))},
           {QStringLiteral("2025-03-04"), QStringLiteral("2025-03-05")});
}

// Today lists the open t3 before the done t2 even though t2 has the lower position, and marks t2
// "(done)". The "home" task h1 is left out.
const QString workToday = QStringLiteral("Yesterday (Tue, 4 Mar)\n- Sent the report\n"
                                         "Today\n- Review the release notes\n- Booked the room (done)\n"
                                         "Blockers\n- Waiting for the test machine (3 days)");

QStringList barTexts(const ScreenFixture &f)
{
    QStringList texts;
    for (const MessageBar *bar : f.screen->messageBars()->bars())
        texts.append(bar->text());
    return texts;
}

// Sends a press and then a release carrying the given text, not autorepeated, so the target gets
// them as real typing.
void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QTest::simulateEvent(target, true, key, modifiers, text, false);
    QTest::simulateEvent(target, false, key, modifiers, text, false);
}

} // namespace

class TestStandupCopy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row, so each starts with the sentinel.
    void init() { QGuiApplication::clipboard()->setText(sentinel); }

    // The button and the shortcut, wherever the keyboard focus is, put the selected project's
    // message on the clipboard as plain text and say so once, however often they are used.
    void copies_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("toolbar button") << "button";
        QTest::newRow("Ctrl+Shift+C") << "shortcut";
        QTest::newRow("Ctrl+Shift+C in the search field") << "search";
    }
    void copies()
    {
        QFETCH(QString, how);
        ScreenFixture f;
        seedWeek(f);
        f.open();
        IconButton *button = f.screen->toolbar()->standupButton();
        // Kept as a lambda so the same route can be used a second time below.
        const auto trigger = [&] {
            if (how == QLatin1String("button")) {
                QTest::mouseClick(button, Qt::LeftButton);
            } else if (how == QLatin1String("shortcut")) {
                press(f.screen, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("C"));
            } else {
                SearchField *field = f.screen->toolbar()->searchField();
                // With the search field focused, the shortcut must win over typing a "C" into it.
                f.state().showSearch();
                QTRY_VERIFY(field->hasFocus());
                press(field, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("C"));
            }
        };
        trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), workToday);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat(QStringLiteral("text/plain")));
        QCOMPARE(barTexts(f), QStringList{QStringLiteral("Standup copied")});
        QCOMPARE(f.screen->messageBars()->bars().first()->kind(), MessageBar::Kind::info);

        // The clipboard is reset so the second trigger must copy again.
        QGuiApplication::clipboard()->setText(sentinel);
        trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), workToday);
        // After the second copy there is still a single bar, not two stacked ones.
        QTRY_COMPARE(barTexts(f), QStringList{QStringLiteral("Standup copied")});
        // The key was not typed into the search field.
        QCOMPARE(f.state().searchText(), QString());
    }

    // The message follows the sidebar: another project, another day (whose "yesterday" is
    // weeks back, in the history every new file starts with).
    void followsTheShownProjectAndDay()
    {
        ScreenFixture f;
        seedWeek(f);
        f.open();
        // "home" has nothing done the day before and no blockers, so both sections read "-
        // nothing".
        f.state().selectProject(QStringLiteral("home"));
        press(f.screen, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("C"));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Yesterday\n- nothing\nToday\n- Water the plants\nBlockers\n- nothing"));

        f.state().selectProject(QStringLiteral("work"));
        // On 4 Mar the earlier day with items is 12 Feb, from the demo history, and t1 appears
        // under Today as done.
        f.state().selectDate(QDate(2025, 3, 4).startOfDay());
        QTest::mouseClick(f.screen->toolbar()->standupButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral(
                     "Yesterday (Wed, 12 Feb)\n- Prepared quarterly planning notes\n"
                     "- Follow up on design review\nToday\n- Sent the report (done)\nBlockers\n- nothing"));
    }

    // Other modifiers are other keys; over a page or before every day is loaded nothing is
    // copied, and the button says why it waits.
    void leavesTheClipboardAlone_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("bars");
        // Modifiers travel through the data table as ints.
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        const QStringList waits{
            QStringLiteral("The standup needs every day loaded. Earlier days are still loading.")};
        // Ctrl+C alone, or with Alt added, is not the shortcut.
        QTest::newRow("Ctrl+C") << "loaded" << ctrl << QStringList();
        QTest::newRow("Ctrl+Alt+Shift+C")
            << "loaded" << (ctrl | shift | int(Qt::AltModifier)) << QStringList();
        QTest::newRow("Ctrl+Shift+C over the settings page") << "settings" << (ctrl | shift) << QStringList();
        // Modifiers are unused for the button rows; only "waits" tells them apart.
        QTest::newRow("the button before the first load") << "loading" << 0 << waits;
        QTest::newRow("the button with the day shown, the history still loading") << "history" << 0 << waits;
    }
    void leavesTheClipboardAlone()
    {
        QFETCH(QString, when);
        QFETCH(int, modifiers);
        QFETCH(QStringList, bars);
        ScreenFixture f;
        seedWeek(f);
        if (when == QLatin1String("loading")) {
            // Built, nothing back from the store yet.
            f.create();
            QVERIFY(f.state().isLoading());
            // Clicked while isLoading is still true.
            f.screen->toolbar()->standupButton()->click();
        } else if (when == QLatin1String("history")) {
            // The day before is not loaded yet: its items would be missing from the message.
            f.create();
            bool clicked = false;
            // Clicks at the first moment isLoading turns false while the history is not yet
            // loaded; the flag keeps later changes from clicking again.
            connect(&f.state(), &WorkspaceState::isLoadingChanged, &f.state(), [&] {
                if (clicked || f.state().isLoading())
                    return;
                clicked = true;
                QVERIFY(!f.state().isHistoryLoaded());
                f.screen->toolbar()->standupButton()->click();
            });
            // Waits for the history to load, then confirms the click happened in that window.
            QTRY_VERIFY(f.state().isHistoryLoaded());
            QVERIFY(clicked);
        } else {
            f.open();
            QWidget *target = f.screen;
            if (when == QLatin1String("settings")) {
                f.state().openSettings();
                // The settings page on top of the page stack receives the keys instead of the
                // screen.
                target = f.pages.top();
                QVERIFY(target != f.screen);
            }
            press(target, Qt::Key_C, Qt::KeyboardModifiers(modifiers), QStringLiteral("C"));
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), sentinel);
        QCOMPARE(barTexts(f), bars);
        // Lets the first load end before the fixture is destroyed.
        if (when == QLatin1String("loading"))
            QTRY_VERIFY(!f.state().isLoading());
    }

    // Named, reached by Tab, right after the analytics button.
    void buttonFollowsAnalytics()
    {
        ScreenFixture f;
        f.open();
        IconButton *button = f.screen->toolbar()->standupButton();
        QCOMPARE(button->toolTip(), QStringLiteral("Copy standup"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Copy standup"));
        QCOMPARE(button->objectName(), QStringLiteral("copyStandupButton"));
        auto *analytics = f.find<IconButton>(QStringLiteral("analyticsButton"));
        // Focus is given as if by Tab, so the next Tab follows the tab order from the analytics
        // button.
        analytics->setFocus(Qt::TabFocusReason);
        QTest::keyClick(analytics, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        // The button is also placed to the right of the analytics button.
        QVERIFY(button->x() > analytics->x());
    }
};

QTEST_MAIN(TestStandupCopy)
#include "tst_standup_copy.moc"
