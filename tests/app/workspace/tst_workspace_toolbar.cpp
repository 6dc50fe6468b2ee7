/*
 * Qt Test cases that drive the workspace toolbar inside a full screen fixture and check what each
 * control shows and does. They cover the focus button against the pomodoro timer and how little a
 * timer tick repaints. They also cover the filter button's menu, closing that menu with the same
 * button, the search field's trailing button and Escape, the animated search slot, the sidebar
 * toggle with the elided project name, and the naming and Tab reach of every icon button. The
 * helpers flatten a menu into comparable strings, find a menu entry by its text, and record
 * repaints through an event filter. Each test builds its own fixture; `cleanup` resets `Motion`
 * after each one, so animation enabled by one test does not carry into the next.
 */
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWidgetAction>

#include "screen_fixture.h"
#include "ui/elided_label.h"
#include "ui/icon_button.h"
#include "ui/motion.h"
#include "workspace/views/filter_button.h"
#include "workspace/views/focus_button.h"
#include "workspace/views/main_area.h"
#include "workspace/views/search_field.h"
#include "workspace/views/search_results.h"
#include "workspace/views/workspace_toolbar.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// "Heading", "Entry" or "[x] Entry" per menu line; "-" for a divider.
QStringList linesOf(const QMenu *menu)
{
    // Separators are checked first. Widget actions (the headings) show bare text, and any other
    // action gets a check mark prefix, so a checked "Everything" reads "[x] Everything".
    QStringList lines;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            lines.append(QStringLiteral("-"));
        else if (qobject_cast<const QWidgetAction *>(action))
            lines.append(action->text());
        else
            lines.append((action->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                         action->text());
    }
    return lines;
}

// Returns the first action whose text matches exactly, or null. Callers dereference the result, so
// the text must be in the menu.
QAction *entryNamed(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Collects what was repainted, in the coordinates of one window.
class PaintWatch final : public QObject {
public:
    // The filter goes on the window and on each descendant that exists now; widgets created later
    // are not watched.
    explicit PaintWatch(QWidget *window)
        : m_window(window)
    {
        m_window->installEventFilter(this);
        for (QWidget *w : m_window->findChildren<QWidget *>())
            w->installEventFilter(this);
    }
    // Union of every paint region seen, shifted into window coordinates.
    QRegion painted;
    // Object names in the order their paint events arrived; a widget painted twice is listed
    // twice.
    QStringList widgets;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(watched);
            // Shifting by the widget's offset makes regions from different widgets comparable. A
            // button at (600, 8) that paints its own (0, 0, 32, 32) adds (600, 8, 32, 32).
            painted +=
                static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(m_window, QPoint()));
            widgets.append(widget->objectName());
        }
        // Returning false lets the paint event reach the widget as usual.
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

class TestWorkspaceToolbar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function, including failed ones, so `searchSwitchAnimates` cannot
    // leave motion on for the rest.
    void cleanup() { Motion::reset(); }

    // Minutes are not capped at 59 and keep their leading zero; a paused countdown shows
    // the plain timer until it runs again.
    void focusButton_data()
    {
        // The length is in seconds and each tick takes one second off. 1500 with one tick reads
        // 24:59, 250 with five reads 04:05, 4500 reads 75:00, and 730 with five reads 12:05.
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("pause");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("icon");
        QTest::newRow("ready") << qint64(1500) << 0 << false << "Focus"
                               << "timer";
        QTest::newRow("running 75 minutes") << qint64(4500) << 0 << false << "Focus \u00B7 75:00"
                                            << "pause_circle";
        QTest::newRow("running at 04:05") << qint64(250) << 5 << false << "Focus \u00B7 04:05"
                                          << "pause_circle";
        QTest::newRow("running at 24:59") << qint64(1500) << 1 << false << "Focus \u00B7 24:59"
                                          << "pause_circle";
        QTest::newRow("paused at 12:05") << qint64(730) << 5 << true << "Focus"
                                         << "timer";
    }
    void focusButton()
    {
        QFETCH(qint64, length);
        QFETCH(int, ticks);
        QFETCH(bool, pause);
        QFETCH(QString, toolTip);
        QFETCH(QString, icon);
        ScreenFixture f;
        f.open();
        PomodoroTimer &timer = f.state().pomodoro();
        FocusButton *button = f.screen->toolbar()->focusButton();
        timer.resetPomodoro(length);
        // Every row except "ready" starts the timer; the paused row must run before it can be
        // paused.
        if (toolTip != QLatin1String("Focus") || pause)
            timer.startPomodoro();
        for (int i = 0; i < ticks; ++i)
            timer.tick();
        if (pause)
            timer.pausePomodoro();
        QCOMPARE(button->toolTip(), toolTip);
        QCOMPARE(button->accessibleName(), toolTip);
        // Only the prefix of the running icon is checked, so any icon name starting with "pause"
        // passes.
        if (icon == QLatin1String("pause_circle"))
            QVERIFY(button->iconName().startsWith(QStringLiteral("pause")));
        else
            QCOMPARE(button->iconName(), icon);
        if (pause) {
            // Resumed, it reads the paused time until the next tick.
            timer.startPomodoro();
            QCOMPARE(button->toolTip(), QStringLiteral("Focus \u00B7 12:05"));
        }
        // Leaves the timer reset so nothing keeps ticking when the fixture is torn down.
        timer.resetPomodoro();
    }

    // Once a second while running: the button redraws, nothing else of the window does.
    void tickRepaintsOnlyTheFocusButton()
    {
        ScreenFixture f;
        f.open();
        PomodoroTimer &timer = f.state().pomodoro();
        timer.startPomodoro();
        // Flushing before the watch is installed keeps the repaints caused by starting the timer
        // out of the record.
        flushPostedEvents();
        FocusButton *button = f.screen->toolbar()->focusButton();
        PaintWatch watch(&f.root.widget);
        timer.tick();
        // Waits until the button itself has painted, so the check below is not made before the
        // tick's repaint happened.
        QTRY_VERIFY(watch.widgets.contains(button->objectName()));
        // Lets any other repaint the tick queued land before the region is judged.
        flushPostedEvents();
        const QRect buttonArea(button->mapTo(&f.root.widget, QPoint()), button->size());
        // All painted pixels must fall inside the button's rectangle in window coordinates. On
        // failure the message gives the painted bounds and which widgets painted.
        QVERIFY2(QRegion(buttonArea).contains(watch.painted.boundingRect()),
                 qPrintable(
                     QStringLiteral("painted %1 by %2")
                         .arg(QVariant(watch.painted.boundingRect()).toString(), watch.widgets.join(u' '))));
        timer.resetPomodoro();
    }

    void filterMenu_data()
    {
        // The scope travels as an int so the data table needs no registered enum type.
        QTest::addColumn<int>("scope");
        // An empty string stands for "no project filter" and becomes `std::nullopt` in the test.
        QTest::addColumn<QString>("projectFilter");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QStringList>("lines");
        const QString heading1 = QStringLiteral("STATUS & CONTENT");
        const QString heading2 = QStringLiteral("PROJECT");
        // The tooltip is the plain "Filter" only when scope is everything and no project is
        // picked; either filter alone turns it into "Filters active".
        QTest::newRow("no filter") << int(SearchScope::everything) << QString() << "Filter"
                                   << QStringList{heading1,
                                                  "[x] Everything",
                                                  "[ ] Tasks only",
                                                  "[ ] Blockers only",
                                                  "[ ] Completed",
                                                  "[ ] Open",
                                                  "[ ] Notes and links",
                                                  "-",
                                                  heading2,
                                                  "[x] All projects",
                                                  "[ ] Work",
                                                  "[ ] Side"};
        QTest::newRow("a scope") << int(SearchScope::notes) << QString() << "Filters active"
                                 << QStringList{heading1,
                                                "[ ] Everything",
                                                "[ ] Tasks only",
                                                "[ ] Blockers only",
                                                "[ ] Completed",
                                                "[ ] Open",
                                                "[x] Notes and links",
                                                "-",
                                                heading2,
                                                "[x] All projects",
                                                "[ ] Work",
                                                "[ ] Side"};
        QTest::newRow("a project") << int(SearchScope::everything) << "side"
                                   << "Filters active"
                                   << QStringList{heading1,
                                                  "[x] Everything",
                                                  "[ ] Tasks only",
                                                  "[ ] Blockers only",
                                                  "[ ] Completed",
                                                  "[ ] Open",
                                                  "[ ] Notes and links",
                                                  "-",
                                                  heading2,
                                                  "[ ] All projects",
                                                  "[ ] Work",
                                                  "[x] Side"};
    }
    void filterMenu()
    {
        QFETCH(int, scope);
        QFETCH(QString, projectFilter);
        QFETCH(QString, toolTip);
        QFETCH(QStringList, lines);
        ScreenFixture f;
        // Adds a second project so the project section lists "Work" and "Side" and a project can
        // be picked.
        f.seedProject(QStringLiteral("side"), QStringLiteral("Side"));
        f.open();
        f.state().setSearchScope(SearchScope(scope));
        f.state().setProjectFilter(projectFilter.isEmpty() ? std::nullopt
                                                           : std::optional<QString>(projectFilter));
        FilterButton *button = f.screen->toolbar()->filterButton();
        QCOMPARE(button->toolTip(), toolTip);
        QCOMPARE(button->accessibleName(), toolTip);
        // The tint follows the tooltip: secondary with no filter, accent once any filter is set.
        QCOMPARE(button->tint(),
                 toolTip == QLatin1String("Filter") ? IconButton::Tint::secondary : IconButton::Tint::accent);

        QTest::mouseClick(button, Qt::LeftButton);
        // The menu is built when the click is handled, so `menu()` is polled until it is non-null.
        QTRY_VERIFY(button->menu());
        QCOMPARE(linesOf(button->menu()), lines);

        // Choosing an entry sets the filter and closes the menu; the filters outlive it.
        QMenu *menu = button->menu();
        // Both entries are triggered on the same menu pointer taken before the first trigger, so
        // the scope and the project are each set through the menu.
        entryNamed(menu, QStringLiteral("Completed"))->trigger();
        entryNamed(menu, QStringLiteral("Work"))->trigger();
        menu->close();
        QTRY_VERIFY(!button->menu());
        QCOMPARE(f.state().searchScope(), SearchScope::completed);
        // The entry reads "Work" but the stored filter is the project id "work".
        QCOMPARE(f.state().projectFilter(), std::optional<QString>(QStringLiteral("work")));
        QCOMPARE(button->toolTip(), QStringLiteral("Filters active"));
    }

    // Qt replays the press that closes a pop-up on the widget under the pointer; on the
    // filter button that would open the menu again at once.
    void pressingTheButtonClosesItsMenu_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("press through the window system") << "window";
        QTest::newRow("click on the button") << "widget";
        QTest::newRow("space on the button") << "space";
    }
    void pressingTheButtonClosesItsMenu()
    {
        QFETCH(QString, how);
        ScreenFixture f;
        f.open();
        FilterButton *button = f.screen->toolbar()->filterButton();
        // Tab focus lets Space act on the button the way a keyboard user would.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_VERIFY(button->menu());
        QMenu *menu = button->menu();
        // The menu must be exposed before a window-system press can be routed to it as a pop-up.
        QVERIFY(QTest::qWaitForWindowExposed(menu));

        if (how == QLatin1String("window")) {
            // Where the pointer is, in the menu's window: the pop-up sees the press first.
            const QPoint onButton = menu->mapFromGlobal(button->mapToGlobal(button->rect().center()));
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, onButton);
        } else if (how == QLatin1String("widget")) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            // In the keyboard case the menu is closed, opened again with Space, and then dismissed
            // with Escape from inside the menu.
            menu->close();
            QTRY_VERIFY(!button->menu());
            QTest::keyClick(button, Qt::Key_Space);
            QTRY_VERIFY(button->menu());
            QTest::keyClick(button->menu(), Qt::Key_Escape);
        }
        QTRY_VERIFY(!button->menu());
        // Nothing reopens it a moment later either.
        flushPostedEvents();
        QVERIFY(!button->menu());

        // And the next press opens it again.
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->menu());
        // Closes the pop-up so no open menu is left when the fixture goes away.
        button->menu()->close();
    }

    // The trailing button reads the untrimmed text: spaces can be cleared, only an empty
    // field can be closed. A query of spaces searches nothing. Escape in the field does what
    // the button does: the first clears the text, the next closes the search.
    void searchFieldTrailingButton_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<bool>("results");
        QTest::addColumn<bool>("escape");
        // Each text case runs twice, once closed by Escape and once by the trailing button, giving
        // six rows.
        for (const bool escape : {false, true}) {
            const char *how = escape ? " (Escape)" : " (button)";
            QTest::addRow("empty%s", how) << QString() << "Close search" << false << escape;
            QTest::addRow("only spaces%s", how) << "   "
                                                << "Clear search" << false << escape;
            QTest::addRow("a word%s", how) << "report"
                                           << "Clear search" << true << escape;
        }
    }
    void searchFieldTrailingButton()
    {
        QFETCH(QString, text);
        QFETCH(QString, toolTip);
        QFETCH(bool, results);
        QFETCH(bool, escape);
        ScreenFixture f;
        f.open();
        WorkspaceToolbar *toolbar = f.screen->toolbar();
        // Opening search through the toolbar button, not through state, checks the button's wiring
        // as well.
        QTest::mouseClick(toolbar->searchButton(), Qt::LeftButton);
        QVERIFY(f.state().searchOpen());
        // Focus moves to the field after the click is handled, so it is polled.
        QTRY_VERIFY(toolbar->searchField()->hasFocus());
        QTest::keyClicks(toolbar->searchField(), text);
        // The state keeps the text as typed, spaces included, which is what the trailing button
        // reads.
        QCOMPARE(f.state().searchText(), text);
        IconButton *trailing = toolbar->searchField()->trailingButton();
        QCOMPARE(trailing->toolTip(), toolTip);
        QCOMPARE(trailing->accessibleName(), toolTip);
        // The results page is current only when the text holds more than spaces.
        QCOMPARE(f.screen->mainArea()->currentWidget() ==
                     static_cast<QWidget *>(f.screen->mainArea()->searchResults()),
                 results);

        // Captures by reference so both presses go to the same field or trailing button.
        const auto press = [&] {
            if (escape)
                QTest::keyClick(toolbar->searchField(), Qt::Key_Escape);
            else
                QTest::mouseClick(trailing, Qt::LeftButton);
        };
        press();
        // An empty field closes in one press; the search button comes back after the switch, hence
        // the poll.
        if (text.isEmpty()) {
            QVERIFY(!f.state().searchOpen());
            QTRY_VERIFY(toolbar->searchButton()->isVisible());
        } else {
            // Cleared, still open, and the day view is back.
            QCOMPARE(f.state().searchText(), QString());
            QVERIFY(f.state().searchOpen());
            QCOMPARE(trailing->toolTip(), QStringLiteral("Close search"));
            QCOMPARE(f.screen->mainArea()->currentWidget(), f.screen->mainArea()->dayView());
            // Focus stays in the field after clearing, so a second Escape still reaches it.
            QVERIFY(toolbar->searchField()->hasFocus());
            press();
            QVERIFY(!f.state().searchOpen());
        }
    }

    void searchSwitchAnimates()
    {
        // Motion is off by default in tests; `cleanup` turns it back off.
        Motion::setEnabled(true);
        ScreenFixture f;
        f.open();
        WorkspaceToolbar *toolbar = f.screen->toolbar();
        QWidget *slot = toolbar->findChild<QWidget *>(QStringLiteral("searchSlot"));
        // Collapsed, the slot is exactly one icon button wide.
        QCOMPARE(slot->width(), IconButton::defaultSize);
        f.state().showSearch();
        // The field is there at once, growing to its width.
        QVERIFY(toolbar->searchField()->isVisible());
        // Read at once after `showSearch`, the width is still short of the field's width, which
        // shows the change is animated rather than instant.
        QVERIFY(slot->width() < SearchField::fieldWidth);
        QTRY_COMPARE(slot->width(), SearchField::fieldWidth);
        f.state().setSearchOpen(false);
        // After closing, the field stays visible while the slot shrinks; the search button returns
        // only once the slot is back to button width.
        QVERIFY(toolbar->searchField()->isVisible());
        QTRY_COMPARE(slot->width(), IconButton::defaultSize);
        QTRY_VERIFY(toolbar->searchButton()->isVisible());
    }

    void sidebarButtonAndProjectName()
    {
        ScreenFixture f;
        f.seedProject(QStringLiteral("long"), QStringLiteral("Quarterly infrastructure migration"));
        f.open();
        WorkspaceToolbar *toolbar = f.screen->toolbar();
        QCOMPARE(toolbar->sidebarButton()->toolTip(), QStringLiteral("Hide sidebar"));
        // The tooltip and accessible name follow the sidebar state, flipping from "Hide" to
        // "Show".
        QTest::mouseClick(toolbar->sidebarButton(), Qt::LeftButton);
        QVERIFY(!f.state().showSidebar());
        QCOMPARE(toolbar->sidebarButton()->toolTip(), QStringLiteral("Show sidebar"));
        QCOMPARE(toolbar->sidebarButton()->accessibleName(), QStringLiteral("Show sidebar"));

        auto *name = qobject_cast<ElidedLabel *>(toolbar->projectName());
        // With no project selected the label reads "Work"; the full and shown text match because
        // it fits.
        QCOMPARE(name->text(), QStringLiteral("Work"));
        QCOMPARE(name->shownText(), QStringLiteral("Work"));
        f.state().selectProject(QStringLiteral("long"));
        QCOMPARE(name->text(), QStringLiteral("Quarterly infrastructure migration"));
        // The label is capped at `projectNameWidth`, so the long name is shown cut and ending in
        // an ellipsis while `text()` keeps it whole.
        QVERIFY(name->width() <= WorkspaceToolbar::projectNameWidth);
        QVERIFY2(name->shownText().endsWith(QChar(0x2026)), qPrintable(name->shownText()));
        // An id that is not in the list reads "Work".
        f.state().selectProject(QStringLiteral("gone"));
        QCOMPARE(name->text(), QStringLiteral("Work"));
    }

    // Every icon button says what it does, in its tooltip and to assistive technology, and
    // is reached by Tab.
    void iconButtonsAreNamedAndReachable()
    {
        ScreenFixture f;
        f.open();
        const QList<IconButton *> buttons = f.screen->toolbar()->findChildren<IconButton *>();
        // Requiring at least five buttons keeps the loop from passing on an empty list.
        QVERIFY(buttons.size() >= 5);
        for (IconButton *button : buttons) {
            QCOMPARE(button->accessibleName(), button->toolTip());
            // The failure message names the tooltip, since the object name it checks is what is
            // missing.
            QVERIFY2(!button->objectName().isEmpty(), qPrintable(button->toolTip()));
            // Tested as a bit, so a policy such as `Qt::StrongFocus` that includes Tab also
            // passes.
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
        }
        // Looks up the analytics button by its object name anywhere in the screen.
        IconButton *analytics = f.find<IconButton>(QStringLiteral("analyticsButton"));
        QCOMPARE(analytics->toolTip(), QStringLiteral("Analytics"));
    }
};

// `QTEST_MAIN` supplies `main` and the application object; the moc include is needed because the
// `Q_OBJECT` class is declared in this source file.
QTEST_MAIN(TestWorkspaceToolbar)
#include "tst_workspace_toolbar.moc"
