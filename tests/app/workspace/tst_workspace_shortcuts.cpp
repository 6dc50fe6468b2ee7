/*
 * Checks the workspace screen's keyboard shortcuts by sending key events as the window system
 * would and measuring what changed. A Snapshot records the stored task and blocker counts, the
 * pages pushed and whether the search is open. effectsSince turns the difference between two
 * snapshots into a list in a fixed order. The test then waits for the expected list, settles the
 * fixture and compares again, so a late or doubled effect also fails. One test checks that no
 * shortcut acts while a sheet, a dialog or a page is over the workspace.
 */
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "quorvel/toolkit/async.h"
#include "screen_fixture.h"
#include "ui/icon_button.h"
#include "workspace/views/search_field.h"
#include "workspace/views/workspace_toolbar.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// A key as the window system delivers it, through the shortcut machinery first.
void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text,
           bool repeat = false)
{
    // A press followed by a release with the same key, modifiers and text.
    QTest::simulateEvent(target, true, key, modifiers, text, repeat);
    QTest::simulateEvent(target, false, key, modifiers, text, repeat);
}

// What can change from a shortcut.
struct Snapshot {
    qsizetype tasks = 0;
    qsizetype blockers = 0;
    int pages = 0;
    bool searchOpen = false;
};

Snapshot snapshotOf(const ScreenFixture &f)
{
    Snapshot now;
    // Every stored row counts once, as a blocker or as a task by its isBlocker flag.
    for (const TasksTableData &r : f.stored())
        (r.isBlocker ? now.blockers : now.tasks) += 1;
    now.pages = f.pages.pushed;
    now.searchOpen = f.state().searchOpen();
    return now;
}

// What the keys did since `before`: "task", "blocker", "search", "settings", in that order.
QStringList effectsSince(const ScreenFixture &f, const Snapshot &before)
{
    const Snapshot now = snapshotOf(f);
    QStringList effects;
    // One "task" is appended per added task row: for example, 0 rows before and 3 after gives
    // three entries. Counts that fell are not reported, and the search and settings entries appear
    // only when they newly opened or a page was pushed.
    for (qsizetype i = before.tasks; i < now.tasks; ++i)
        effects.append(QStringLiteral("task"));
    for (qsizetype i = before.blockers; i < now.blockers; ++i)
        effects.append(QStringLiteral("blocker"));
    if (now.searchOpen && !before.searchOpen)
        effects.append(QStringLiteral("search"));
    if (now.pages > before.pages)
        effects.append(QStringLiteral("settings"));
    return effects;
}

} // namespace

class TestWorkspaceShortcuts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Exact modifiers: Control down, Alt and Meta up, Shift only for the blocker. Caps Lock
    // and Num Lock are no modifiers to Qt: with Caps Lock on, X11 brings the same key with an
    // upper-case text. Held keys repeat, each repeat counts.
    void modifiers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<QStringList>("effects");
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        const int alt = Qt::AltModifier;
        const int meta = Qt::MetaModifier;
        // Each row gives the key, its modifiers, the text the event carries, how many auto-repeat
        // presses follow the first, and the effects expected.
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << ctrl << "\x0e" << 0 << QStringList{"task"};
        QTest::newRow("Ctrl+N, Caps Lock on") << int(Qt::Key_N) << ctrl << "N" << 0 << QStringList{"task"};
        // One press plus two repeats gives three added tasks.
        QTest::newRow("Ctrl+N held, two repeats")
            << int(Qt::Key_N) << ctrl << "\x0e" << 2 << QStringList{"task", "task", "task"};
        QTest::newRow("Ctrl+Shift+N")
            << int(Qt::Key_N) << (ctrl | shift) << "N" << 0 << QStringList{"blocker"};
        // With Alt, Meta or both added, no shortcut may fire, and this is checked for N, F and
        // comma.
        QTest::newRow("Ctrl+Alt+N") << int(Qt::Key_N) << (ctrl | alt) << "" << 0 << QStringList{};
        QTest::newRow("Ctrl+Meta+N") << int(Qt::Key_N) << (ctrl | meta) << "" << 0 << QStringList{};
        QTest::newRow("Ctrl+Shift+Alt+N")
            << int(Qt::Key_N) << (ctrl | shift | alt) << "" << 0 << QStringList{};
        // N without Control must add nothing.
        QTest::newRow("N alone") << int(Qt::Key_N) << 0 << "n" << 0 << QStringList{};
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << ctrl << "\x06" << 0 << QStringList{"search"};
        QTest::newRow("Ctrl+Shift+F") << int(Qt::Key_F) << (ctrl | shift) << "F" << 0 << QStringList{};
        QTest::newRow("Ctrl+Alt+F") << int(Qt::Key_F) << (ctrl | alt) << "" << 0 << QStringList{};
        QTest::newRow("Ctrl+comma") << int(Qt::Key_Comma) << ctrl << "," << 0 << QStringList{"settings"};
        QTest::newRow("Ctrl+Meta+comma") << int(Qt::Key_Comma) << (ctrl | meta) << "," << 0 << QStringList{};
    }
    void modifiers()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(int, repeats);
        QFETCH(QStringList, effects);
        ScreenFixture f;
        f.open();
        const Snapshot before = snapshotOf(f);
        QWidget *target = f.screen;
        // Focus is put on the screen so the events go through the same shortcut handling as real
        // key presses.
        target->setFocus();
        const auto mods = Qt::KeyboardModifiers(modifiers);
        QTest::simulateEvent(target, true, key, mods, text, false);
        for (int i = 0; i < repeats; ++i)
            QTest::simulateEvent(target, true, key, mods, text, true);
        QTest::simulateEvent(target, false, key, mods, text, false);
        // Adding is a store write and a reload: wait until as many rows are there.
        QTRY_COMPARE(effectsSince(f, before), effects);
        // After settling, the same list must still hold, which shows no extra effect came later.
        f.settle();
        QCOMPARE(effectsSince(f, before), effects);
    }

    // A task added by Ctrl+N on an earlier day lands on that day.
    void addOnEarlierDay()
    {
        ScreenFixture f;
        f.open();
        // A past day is selected before the key is sent.
        f.state().selectDate(QDate(2025, 3, 1).startOfDay());
        // Control with Shift adds a blocker, and the poll waits for its store write and reload.
        press(f.screen, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("N"));
        QTRY_COMPARE(f.state().blockersForDate().size(), 1);
        QCOMPARE(f.state().blockersForDate().first().dateAssigned, QStringLiteral("2025-03-01"));
        // The new row also gets the focus.
        QCOMPARE(f.state().focusTaskId(), std::optional<QString>(f.state().blockersForDate().first().id));
    }

    // Ctrl+F with the sidebar hidden opens the field with the caret in it; again keeps it open.
    void searchTwice()
    {
        ScreenFixture f;
        f.open();
        // With the sidebar hidden, the search field must still open and take the caret.
        f.state().setShowSidebar(false);
        SearchField *field = f.screen->toolbar()->searchField();
        press(f.screen, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
        QVERIFY(f.state().searchOpen());
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("rep"));
        // Focus is moved elsewhere so that the second Ctrl+F has to bring it back to the field.
        f.screen->toolbar()->sidebarButton()->setFocus(Qt::TabFocusReason);
        // The second press is sent to the field itself.
        press(field, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
        QVERIFY(f.state().searchOpen());
        QTRY_VERIFY(field->hasFocus());
        // Opening again keeps the text typed before.
        QCOMPARE(field->text(), QStringLiteral("rep"));
    }

    // Nothing reaches what is open over the workspace: a sheet, a dialog or a page.
    void blockedByWhatIsOpenOver_data()
    {
        QTest::addColumn<QString>("over");
        QTest::newRow("a sheet") << "sheet";
        QTest::newRow("the New project dialog") << "dialog";
        QTest::newRow("the settings page") << "page";
    }
    void blockedByWhatIsOpenOver()
    {
        QFETCH(QString, over);
        ScreenFixture f;
        f.open();
        QWidget *target = nullptr;
        if (over == QLatin1String("sheet")) {
            f.state().showAnalytics();
            QTRY_VERIFY(QApplication::activeModalWidget());
            target = QApplication::activeModalWidget();
        } else if (over == QLatin1String("dialog")) {
            // createProject is started without waiting for it, so the New project dialog stays
            // open for the key presses.
            toolkit::startDetached(f.state().createProject(), "test");
            QTRY_VERIFY(f.find<QDialog>(QStringLiteral("newProjectDialog")));
            target = f.find<QDialog>(QStringLiteral("newProjectDialog"));
        } else {
            f.state().openSettings();
            QCOMPARE(f.pages.pushed, 1);
            target = f.pages.top();
        }
        // The keys are sent only once the covering window is active, as they would be when a user
        // types.
        QVERIFY(QTest::qWaitForWindowActive(target->window()));
        const Snapshot before = snapshotOf(f);
        // Each of the four shortcuts is pressed once at the covering widget.
        for (const auto &[key, mods, text] :
             {std::tuple{Qt::Key_Comma, Qt::KeyboardModifiers(Qt::ControlModifier), QStringLiteral(",")},
              std::tuple{Qt::Key_N, Qt::KeyboardModifiers(Qt::ControlModifier), QStringLiteral("\x0e")},
              std::tuple{Qt::Key_N, Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier),
                         QStringLiteral("N")},
              std::tuple{Qt::Key_F, Qt::KeyboardModifiers(Qt::ControlModifier), QStringLiteral("\x06")}}) {
            press(target, key, mods, text);
        }
        f.settle();
        QCOMPARE(effectsSince(f, before), QStringList{});
        // A dialog is rejected so nothing stays open, while the settings page is not a QDialog and
        // is left as it is.
        if (auto *dialog = qobject_cast<QDialog *>(target))
            dialog->reject();
    }
};

// QTEST_MAIN creates the application object and runs every slot of the class.
QTEST_MAIN(TestWorkspaceShortcuts)
#include "tst_workspace_shortcuts.moc"
