/*
 * Widget tests for FocusSheet over a real PomodoroTimer with fake store, sound and notifications.
 * The fixture opens the sheet with an unawaited coroutine that sets closed when FocusSheet::open
 * finishes. A small step language presses buttons and calls the timer's tick directly, so expected
 * times are exact. The tests cover the sheet's parts and tab order, what it shows after refresh,
 * selection by whole minutes, the delayed updates, recording on stop, the ways of closing, and
 * closing when the timer is destroyed.
 */
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <QCoro/QCoroTask>

#include <memory>

#include "focus/pomodoro_timer.h"
#include "focus/views/focus_ring.h"
#include "focus/views/focus_sheet.h"
#include "focus/views/session_button.h"
#include "focus_fakes.h"
#include "screen_reader.h"
#include "tab_cycle.h"
#include "themed_root.h"

using namespace quorvel;
using namespace quorvel::test;

namespace {

// closed is shared, so the flag stays valid for the coroutine however long the sheet stays open.
// It becomes true only once open has returned, that is, once the sheet has closed.
QCoro::Task<> openSheet(QWidget *anchor, PomodoroTimer *timer, const ThemeProvider *theme,
                        std::shared_ptr<bool> closed)
{
    co_await FocusSheet::open(anchor, *timer, *theme);
    *closed = true;
}

// The workspace's timer with its fakes, a themed window and the sheet open over it.
struct Fixture {
    Fixture()
    {
        root.widget.resize(1000, 700);
        root.widget.show();
        // The task runs until open suspends, so the sheet already exists as a child of the window
        // when findChild runs.
        openSheet(&root.widget, &timer, &root.theme, closed);
        sheet = root.widget.findChild<FocusSheet *>();
    }
    // Runs before the members are destroyed, so the sheet is rejected while the timer still
    // exists. The QPointer is null if a test already closed and deleted the sheet.
    ~Fixture()
    {
        if (sheet)
            sheet->reject();
    }

    // Callers dereference the result directly, so every name used must exist in the sheet.
    template<class T> T *part(const char *name) const { return sheet->findChild<T *>(QLatin1String(name)); }
    QString time() const { return part<FocusRing>("focusRing")->timeText(); }
    // The time as a screen reader has it.
    QString spokenTime() const
    {
        auto *label = part<QLabel>("focusTime");
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
        // The states test expects the joined text to read like "Time left 25:00".
        return accessible->text(QAccessible::Name) + QLatin1Char(' ') +
               accessible->text(QAccessible::Description);
    }
    double fraction() const { return part<FocusRing>("focusRing")->fraction(); }
    QString primary() const { return part<QPushButton>("focusPrimary")->text(); }
    // The minutes of the selected choices, "25" or "5,25".
    QString selected() const
    {
        QStringList minutes;
        // Walks sessionMinutes in its order, which sets the order of the text, for example "5,25".
        for (const int m : FocusSheet::sessionMinutes) {
            if (part<SessionButton>(qPrintable(QStringLiteral("focusSession%1").arg(m)))->isSelected())
                minutes << QString::number(m);
        }
        return minutes.join(QLatin1Char(','));
    }

    // Space-separated steps, all without running the event loop (so the timer's own one-second
    // timer never adds a tick): press (the primary button), stop (the stop button), choose:N
    // (the N-minute choice), assist:N (the same by a screen reader's action), tick:N (the
    // counted clock), refresh (the sheet's refresh).
    void run(const QString &script)
    {
        for (const QString &step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString name = step.section(QLatin1Char(':'), 0, 0);
            // A step without a colon gives an empty section, which toInt turns into 0.
            const int arg = step.section(QLatin1Char(':'), 1, 1).toInt();
            if (name == QLatin1String("press")) {
                QTest::mouseClick(part<QPushButton>("focusPrimary"), Qt::LeftButton);
            } else if (name == QLatin1String("stop")) {
                QTest::mouseClick(part<QToolButton>("focusStop"), Qt::LeftButton);
            } else if (name == QLatin1String("choose")) {
                QTest::mouseClick(part<SessionButton>(qPrintable(QStringLiteral("focusSession%1").arg(arg))),
                                  Qt::LeftButton);
            } else if (name == QLatin1String("assist")) {
                // A failed QVERIFY or QFAIL in this helper returns from run, which skips the
                // remaining steps.
                QVERIFY(testing::screenReaderActivates(
                    part<SessionButton>(qPrintable(QStringLiteral("focusSession%1").arg(arg)))));
            } else if (name == QLatin1String("tick")) {
                // Each call counts one second, so tick:300 takes exactly 300 s off the countdown.
                for (int i = 0; i < arg; ++i)
                    timer.tick();
            } else if (name == QLatin1String("refresh")) {
                sheet->refresh();
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

    // Members are destroyed in reverse order, so the timer goes before the store, sound and host
    // it refers to, and root goes last.
    testing::ThemedRoot root;
    FakeNotificationsHost host;
    FakeAlertSound sound;
    FakeSessionStore store;
    PomodoroTimer timer{store.hook(), sound, host.service};
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
    QPointer<FocusSheet> sheet;
};

} // namespace

class TestFocusSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithItsParts()
    {
        Fixture f;
        QVERIFY(f.sheet);
        QTRY_VERIFY(f.sheet->isVisible());
        QCOMPARE(f.part<QLabel>("focusTitle")->text(), QStringLiteral("Focus"));
        QCOMPARE(f.part<QToolButton>("focusClose")->toolTip(), QStringLiteral("Close"));
        QCOMPARE(f.part<QToolButton>("focusStop")->toolTip(), QStringLiteral("Stop focus"));
        QCOMPARE(f.part<QToolButton>("focusStop")->accessibleName(), QStringLiteral("Stop focus"));
        QCOMPARE(f.part<QLabel>("focusDurationCaption")->text(), QStringLiteral("DURATION"));
        // The ring has a fixed 150×150 size.
        QCOMPARE(f.part<FocusRing>("focusRing")->size(), QSize(150, 150));
        QStringList labels;
        for (const int m : FocusSheet::sessionMinutes)
            labels << f.part<SessionButton>(qPrintable(QStringLiteral("focusSession%1").arg(m)))->text();
        QCOMPARE(labels, QStringList({"5m", "15m", "25m", "45m"}));
        // Polled because focus lands only once the sheet is active.
        QTRY_VERIFY(f.part<QPushButton>("focusPrimary")->hasFocus());
    }

    // Every control is reached by Tab and has an accessible name.
    void everyControlByTab()
    {
        Fixture f;
        QTRY_VERIFY(f.sheet->isActiveWindow());
        QStringList names;
        for (const auto &[name, accessible] : testing::tabCycle()) {
            names << name;
            QVERIFY2(!accessible.isEmpty(), qPrintable(name));
        }
        // Sorted because only the set of names is compared, not the Tab order.
        names.sort();
        QCOMPARE(names, QStringList({"focusClose", "focusSession15", "focusSession25", "focusSession45",
                                     "focusSession5", "focusStop"}));
    }

    // What the sheet shows after each way the countdown goes, once it refreshed. Both
    // buttons are always enabled, Stop included while the timer is ready.
    void states_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("time");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("selected");
        QTest::newRow("default") << ""
                                 << "25:00" << 0.0 << "Focus"
                                 << "25";
        // 300 of 1500 s gives 1200 s left (20:00) and a fraction of 300/1500 = 0.2.
        QTest::newRow("five minutes into 25") << "press tick:300"
                                              << "20:00" << 0.2 << "Pause"
                                              << "25";
        // Each second press comes after a refresh, so the button shows Pause when pressed. 90 s
        // counted leaves 1410 s (23:30), a fraction of 0.06.
        QTest::newRow("paused") << "press refresh tick:90 press"
                                << "23:30" << 0.06 << "Focus"
                                << "25";
        // One more tick after resuming gives 91 s counted, leaving 1409 s (23:29).
        QTest::newRow("resumed") << "press refresh tick:90 press refresh press tick:1"
                                 << "23:29" << 91.0 / 1500 << "Pause"
                                 << "25";
        QTest::newRow("completed") << "press tick:1500"
                                   << "00:00" << 1.0 << "Focus"
                                   << "25";
        // A choice made during a run shows the new full length again, with nothing counted.
        QTest::newRow("5m chosen while running") << "press tick:10 choose:5"
                                                 << "05:00" << 0.0 << "Focus"
                                                 << "5";
        QTest::newRow("5m chosen by a screen reader while running") << "press tick:10 assist:5"
                                                                    << "05:00" << 0.0 << "Focus"
                                                                    << "5";
        // 45 minutes is 2700 s; 4 ticks leave 2696 s, shown as 44:56.
        QTest::newRow("45m, 4 s in") << "choose:45 refresh press tick:4"
                                     << "44:56" << 4.0 / 2700 << "Pause"
                                     << "45";
        QTest::newRow("stopped after 90 s") << "press tick:90 stop"
                                            << "25:00" << 0.0 << "Focus"
                                            << "25";
    }
    void states()
    {
        QFETCH(QString, script);
        QFETCH(QString, time);
        QFETCH(double, fraction);
        QFETCH(QString, primary);
        QFETCH(QString, selected);
        Fixture f;
        // The trailing refresh makes the sheet show the result of the script's last step.
        f.run(script + QStringLiteral(" refresh"));
        QCOMPARE(f.time(), time);
        QCOMPARE(f.spokenTime(), QStringLiteral("Time left ") + time);
        // Compared within a tolerance because values such as 91/1500 come from floating-point
        // division.
        QVERIFY2(qAbs(f.fraction() - fraction) < 1e-9, qPrintable(QString::number(f.fraction())));
        QCOMPARE(f.primary(), primary);
        QCOMPARE(f.selected(), selected);
        QVERIFY(f.part<QPushButton>("focusPrimary")->isEnabled());
        QVERIFY(f.part<QToolButton>("focusStop")->isEnabled());
    }

    // A choice is selected by the whole minutes of the length, so a length the sheet does not
    // offer selects none, and one of 25 min 30 s still selects 25m.
    void selectionFollowsWholeMinutes_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("selected");
        // 600 s is 10 whole minutes, which no choice offers. 1530 s is 25 whole minutes, and 5400
        // s is 90:00, shown in minutes without wrapping into hours.
        QTest::newRow("10 minutes") << qint64(600) << "10:00"
                                    << "";
        QTest::newRow("25 min 30 s") << qint64(1530) << "25:30"
                                     << "25";
        QTest::newRow("90 minutes") << qint64(5400) << "90:00"
                                    << "";
    }
    void selectionFollowsWholeMinutes()
    {
        QFETCH(qint64, length);
        QFETCH(QString, time);
        QFETCH(QString, selected);
        Fixture f;
        f.timer.resetPomodoro(length);
        // The sheet shows the new length only after a refresh.
        f.sheet->refresh();
        QCOMPARE(f.time(), time);
        QCOMPARE(f.selected(), selected);
    }

    // The sheet does not follow the timer between refreshes: its own button's effect shows at
    // the next one-second refresh, not at once.
    void showsChangesAtTheNextRefresh()
    {
        Fixture f;
        QTRY_VERIFY(f.sheet->isVisible());
        QTest::mouseClick(f.part<QPushButton>("focusPrimary"), Qt::LeftButton);
        QVERIFY(f.timer.pomodoroRunning());
        // Right after the click the label still shows the old state. QTRY_COMPARE then runs the
        // event loop until the one-second refresh happens.
        QCOMPARE(f.primary(), QStringLiteral("Focus"));
        QTRY_COMPARE(f.primary(), QStringLiteral("Pause"));
        // The countdown's own ticks show the same way.
        QTRY_VERIFY(f.time() != QStringLiteral("25:00"));
    }

    // Stop records the seconds counted, as an incomplete session, and shows the full length.
    void stopRecords()
    {
        Fixture f;
        f.run("press tick:90 stop refresh");
        // Polled so that a recording finished through the event loop is also seen. 90 ticks before
        // stop give "incomplete:90".
        QTRY_COMPARE(f.store.storedText(), QStringLiteral("incomplete:90"));
        QCOMPARE(f.time(), QStringLiteral("25:00"));
    }

    // Closing the sheet, any way, leaves the countdown running where it was.
    void closingLeavesTheCountdown_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("close button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("press outside") << "outside";
    }
    void closingLeavesTheCountdown()
    {
        QFETCH(QString, way);
        Fixture f;
        f.run("press tick:42");
        QTRY_VERIFY(f.sheet->isActiveWindow());
        if (way == QLatin1String("button"))
            QTest::mouseClick(f.part<QToolButton>("focusClose"), Qt::LeftButton);
        else if (way == QLatin1String("escape"))
            QTest::keyClick(f.sheet, Qt::Key_Escape);
        else
            QTest::mouseClick(f.sheet, Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(*f.closed);
        QVERIFY(f.timer.pomodoroRunning());
        QVERIFY(f.timer.isTicking());
        // At most 1458 s left, because the event loop ran during the QTRY and real ticks may have
        // counted more than the 42.
        QVERIFY(f.timer.pomodoroRemaining() <= 1500 - 42);
        // Closing the sheet never asks the store to record.
        QVERIFY(f.store.calls.isEmpty());
    }

    // The workspace (and its timer) going away closes the sheet.
    void timerGoneClosesTheSheet()
    {
        // Built by hand rather than through Fixture, so the timer can be destroyed while the sheet
        // is still open. store is declared before the timer, so it outlives the hook.
        testing::ThemedRoot root;
        root.widget.show();
        FakeNotificationsHost host;
        FakeAlertSound sound;
        FakeSessionStore store;
        auto timer = std::make_unique<PomodoroTimer>(store.hook(), sound, host.service);
        auto closed = std::make_shared<bool>(false);
        openSheet(&root.widget, timer.get(), &root.theme, closed);
        QPointer<FocusSheet> sheet = root.widget.findChild<FocusSheet *>();
        QTRY_VERIFY(sheet && sheet->isVisible());
        // Destroying the timer must make open return and the sheet be deleted, which the two polls
        // below check.
        timer.reset();
        QTRY_VERIFY(*closed);
        QTRY_VERIFY(!sheet);
    }
};

QTEST_MAIN(TestFocusSheet)
#include "tst_focus_sheet.moc"
