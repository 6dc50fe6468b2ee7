#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <QCoro/QCoroTask>

#include <ctime>
#include <memory>

#include "analytics/views/activity_grid.h"
#include "analytics/views/focus_metric.h"
#include "analytics/views/macos_analytics_sheet.h"
#include "analytics/views/month_picker.h"
#include "analytics/views/project_menu_button.h"
#include "analytics/views/range_button.h"
#include "analytics_fixture.h"
#include "hostile_text.h"
#include "quorvel/testing/flush_events.h"
#include "screen_reader.h"
#include "tab_cycle.h"
#include "themed_root.h"

using namespace quorvel;
using namespace quorvel::test;

namespace {

QCoro::Task<> openSheet(QWidget *anchor, QList<TasksTableData> tasks, QList<FocusSession> sessions,
                        std::shared_ptr<const toolkit::Clock> clock, const ThemeProvider *theme,
                        std::shared_ptr<bool> closed, QList<ProjectFolder> projects)
{
    co_await MacosAnalyticsSheet::open(anchor, TaskList(tasks), sessions, projects, QStringLiteral("work"),
                                       clock, *theme);
    *closed = true;
}

// Work: two tasks on 4 March 2025, one on 20 January, one in June 2024 (outside the first
// range), and a blocker, an open task and a Garden task that never count for Work. Three
// focus sessions in range (1500, 1500, 600 s), one before it.
QList<TasksTableData> history()
{
    QList<TasksTableData> tasks = {
        completedTask(QStringLiteral("a"), QStringLiteral("2025-03-04")),
        completedTask(QStringLiteral("b"), QStringLiteral("2025-03-04")),
        completedTask(QStringLiteral("c"), QStringLiteral("2025-01-20")),
        completedTask(QStringLiteral("d"), QStringLiteral("2024-06-10")),
        completedTask(QStringLiteral("g1"), QStringLiteral("2025-03-05"), QStringLiteral("p_garden")),
        completedTask(QStringLiteral("g2"), QStringLiteral("2025-03-06"), QStringLiteral("p_garden")),
        completedTask(QStringLiteral("g3"), QStringLiteral("2025-03-07"), QStringLiteral("p_garden")),
    };
    TasksTableData blocker = completedTask(QStringLiteral("x"), QStringLiteral("2025-03-04"));
    blocker.isBlocker = true;
    TasksTableData open = completedTask(QStringLiteral("y"), QStringLiteral("2025-03-04"));
    open.isCompleted = false;
    tasks << blocker << open;
    return tasks;
}

QList<FocusSession> sessions()
{
    return {session(QStringLiteral("2025-02-01"), 1500), session(QStringLiteral("2025-03-01"), 1500),
            session(QStringLiteral("2025-03-02"), 600, false), session(QStringLiteral("2024-12-31"), 3600)};
}

// Notes the time of the last press a widget received.
class PressTimes final : public QObject {
public:
    std::optional<quint64> last;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            last = static_cast<QMouseEvent *>(event)->timestamp();
        return false;
    }
};

struct Fixture {
    explicit Fixture(QSize window = QSize(1180, 760), QList<ProjectFolder> projects = standardProjects())
    {
        root.widget.resize(window);
        root.widget.show();
        openSheet(&root.widget, history(), sessions(), clock, &root.theme, closed, projects);
        sheet = root.widget.findChild<MacosAnalyticsSheet *>();
        [this] { QTRY_VERIFY(sheet->isActiveWindow()); }();
    }
    ~Fixture()
    {
        if (sheet)
            sheet->reject();
    }

    template<class T> T *part(const char *name) const { return sheet->findChild<T *>(QLatin1String(name)); }
    QString text(const char *name) const { return part<QLabel>(name)->text(); }
    QString metrics() const
    {
        QStringList all;
        for (const char *name : {"analyticsTotalFocus", "analyticsSessions", "analyticsAverage"})
            all << part<FocusMetric>(name)->figure() + QLatin1Char(' ') + part<FocusMetric>(name)->caption();
        return all.join(QStringLiteral(", "));
    }
    // The months of the selected range choices: "3", or "custom".
    QString selectedRange() const
    {
        QStringList selected;
        for (RangeButton *button : sheet->findChildren<RangeButton *>()) {
            if (button->isSelected())
                selected << (button->months() ? QString::number(*button->months())
                                              : QStringLiteral("custom"));
        }
        return selected.join(QLatin1Char(','));
    }
    void click(const char *name) { QTest::mouseClick(part<QWidget>(name), Qt::LeftButton); }
    // A click as the window system delivers it: to the window, where an open menu takes it
    // first (QTest's clicks on a widget go straight to the widget).
    void clickInWindow(QWidget *widget)
    {
        QTest::mouseClick(sheet->windowHandle(), Qt::LeftButton, {},
                          widget->mapTo(sheet, widget->rect().center()));
    }
    void pick(const char *picker, const QString &value)
    {
        QComboBox *box = part<MonthPicker>(picker)->comboBox();
        const int index = box->findData(value);
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    // The colour of a grid cell as drawn.
    QColor cellColor(int column, int row) const
    {
        auto *grid = part<ActivityGrid>("analyticsGrid");
        return grid->grab().toImage().pixelColor(ActivityGrid::cellRect(column, row).center());
    }

    testing::ThemedRoot root;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(localNoon(2025, 3, 15));
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
    QPointer<MacosAnalyticsSheet> sheet;
};

} // namespace

class TestAnalyticsSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    // Opened in March 2025: the last three months of Work, no month pickers.
    void opensOnThreeMonths()
    {
        Fixture f;
        QCOMPARE(f.text("analyticsTitle"), QStringLiteral("Activity"));
        QCOMPARE(f.text("analyticsSubtitle"), QStringLiteral("Completed tasks in Work"));
        QCOMPARE(f.part<ProjectMenuButton>("analyticsProject")->text(), QStringLiteral("Work"));
        QCOMPARE(f.part<QToolButton>("analyticsClose")->toolTip(), QStringLiteral("Close"));
        QCOMPARE(f.selectedRange(), QStringLiteral("3"));
        QStringList labels;
        for (RangeButton *button : f.sheet->findChildren<RangeButton *>())
            labels << button->text();
        QCOMPARE(labels, QStringList({"3 months", "9 months", "12 months", "Custom"}));
        QVERIFY(f.part<QWidget>("analyticsMonthPickers")->isHidden());
        QCOMPARE(f.text("analyticsCompleted"), QStringLiteral("3"));
        QCOMPARE(f.text("analyticsCompletedCaption"), QStringLiteral("tasks completed"));
        QCOMPARE(f.text("analyticsRangeStart"), QStringLiteral("Jan 2025"));
        QCOMPARE(f.text("analyticsRangeEnd"), QStringLiteral("Mar 2025"));
        QCOMPARE(f.text("analyticsFocusTitle"), QStringLiteral("Focused time"));
        QCOMPARE(f.text("analyticsAllProjects"), QStringLiteral("All projects"));
        QCOMPARE(f.metrics(), QStringLiteral("1h total focus, 3 sessions, 20m average"));
        // 93 cells in 14 columns of 13 px cells, 4 px apart.
        QCOMPARE(f.part<ActivityGrid>("analyticsGrid")->size(), QSize(14 * 17 - 4, 7 * 17 - 4));
        QCOMPARE(f.part<QScrollArea>("analyticsGridArea")->height(), MacosAnalyticsSheet::gridAreaHeight);
        QVERIFY(f.sheet->card()->width() <= 820 && f.sheet->card()->height() <= 650);
    }

    // Every control is reached by Tab, the month pickers while the range is custom, and
    // has an accessible name.
    void everyControlByTab()
    {
        Fixture f;
        f.click("analyticsRangeCustom");
        QStringList names;
        for (const auto &[name, accessible] : testing::tabCycle()) {
            names << name;
            QVERIFY2(!accessible.isEmpty(), qPrintable(name));
        }
        names.sort();
        QCOMPARE(names,
                 QStringList({"analyticsClose", "analyticsFromMonth", "analyticsProject", "analyticsRange12",
                              "analyticsRange3", "analyticsRange9", "analyticsToMonth"}));
    }

    // Cells are shaded by their count; days before the first and empty cells look alike.
    void gridShadesTheDays()
    {
        Fixture f;
        // 1 January 2025 is a Wednesday: three empty cells, then the days from row 3 on.
        const QColor empty = f.cellColor(0, 0);
        const QColor none = f.cellColor(0, 3);   // 1 January, nothing done
        const QColor one = f.cellColor(3, 1);    // 20 January, one task
        const QColor two = f.cellColor(9, 2);    // 4 March, two tasks
        const QColor garden = f.cellColor(9, 3); // 5 March: Garden's only
        QCOMPARE(empty, none);
        QCOMPARE(garden, none);
        QVERIFY(one.lightness() < none.lightness() - 40);
        QVERIFY(two.lightness() < one.lightness() - 10);

        // The cells are redrawn in the new scheme when the appearance changes: a day with
        // a task is now a light cell, not a dark one.
        f.root.appearance.setBrightness(Brightness::dark);
        QVERIFY(f.cellColor(3, 1).lightness() > one.lightness() + 40);
    }

    // Hovering a day shows its date and count; an empty cell shows nothing.
    void cellTooltips_data()
    {
        QTest::addColumn<QPoint>("cell");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("4 March") << QPoint(9, 2) << QStringLiteral("4 Mar 2025 \u00B7 2 completed");
        QTest::newRow("a day without any") << QPoint(0, 3) << QStringLiteral("1 Jan 2025 \u00B7 0 completed");
        QTest::newRow("empty cell") << QPoint(0, 0) << QString();
    }
    void cellTooltips()
    {
        QFETCH(QPoint, cell);
        QFETCH(QString, tooltip);
        Fixture f;
        auto *grid = f.part<ActivityGrid>("analyticsGrid");
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint at = ActivityGrid::cellRect(cell.x(), cell.y()).center();
        QHelpEvent help(QEvent::ToolTip, at, grid->mapToGlobal(at));
        QCoreApplication::sendEvent(grid, &help);
        if (tooltip.isEmpty()) {
            QVERIFY(!QToolTip::isVisible());
        } else {
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), tooltip);
        }
        QToolTip::hideText();
    }

    // Custom keeps the range and shows the pickers on its first and last month; picking a
    // From month starts the range there and selects no preset.
    void customRange()
    {
        Fixture f;
        f.click("analyticsRangeCustom");
        QCOMPARE(f.selectedRange(), QStringLiteral("custom"));
        QVERIFY(f.part<QWidget>("analyticsMonthPickers")->isVisible());
        QComboBox *from = f.part<MonthPicker>("analyticsFrom")->comboBox();
        QComboBox *to = f.part<MonthPicker>("analyticsTo")->comboBox();
        QCOMPARE(from->currentText(), QStringLiteral("January 2025"));
        QCOMPARE(to->currentText(), QStringLiteral("March 2025"));
        QCOMPARE(from->count(), 24);
        QCOMPARE(from->itemText(0), QStringLiteral("April 2023"));
        QCOMPARE(from->itemData(23).toString(), QStringLiteral("2025-03"));
        QCOMPARE(from->accessibleName(), QStringLiteral("From"));
        QCOMPARE(f.text("analyticsCompleted"), QStringLiteral("3"));
        QCOMPARE(f.part<ActivityGrid>("analyticsGrid")->width(), 14 * 17 - 4);

        f.pick("analyticsFrom", QStringLiteral("2024-06"));
        QCOMPARE(f.text("analyticsRangeStart"), QStringLiteral("Jun 2024"));
        QCOMPARE(f.text("analyticsCompleted"), QStringLiteral("4"));
        QCOMPARE(f.metrics(), QStringLiteral("2h total focus, 4 sessions, 30m average"));
        QCOMPARE(f.selectedRange(), QStringLiteral("custom"));
        f.pick("analyticsTo", QStringLiteral("2025-01"));
        QCOMPARE(f.text("analyticsRangeEnd"), QStringLiteral("Jan 2025"));
        QCOMPARE(f.text("analyticsCompleted"), QStringLiteral("2"));
        QVERIFY(f.part<QWidget>("analyticsRangeProblem")->isHidden());

        // From after To: an empty grid and zero figures, the sheet says why and stays usable.
        f.pick("analyticsFrom", QStringLiteral("2025-03"));
        QCOMPARE(f.text("analyticsCompleted"), QStringLiteral("0"));
        QCOMPARE(f.part<ActivityGrid>("analyticsGrid")->width(), 0);
        QCOMPARE(f.metrics(), QStringLiteral("0m total focus, 0 sessions, 0m average"));
        QVERIFY(f.part<QWidget>("analyticsRangeProblem")->isVisible());
        QCOMPARE(f.text("analyticsRangeProblem"),
                 QStringLiteral("From comes after To: pick a From month on or before the To month."));
        f.pick("analyticsTo", QStringLiteral("2025-03"));
        QCOMPARE(f.text("analyticsCompleted"), QStringLiteral("2"));
        QVERIFY(f.part<QWidget>("analyticsRangeProblem")->isHidden());
    }

    // Back from a custom range, 12 months hides the pickers and covers the last 12 months.
    void backToTwelveMonths()
    {
        Fixture f;
        f.click("analyticsRangeCustom");
        f.pick("analyticsFrom", QStringLiteral("2023-05"));
        f.click("analyticsRange12");
        QCOMPARE(f.selectedRange(), QStringLiteral("12"));
        QVERIFY(f.part<QWidget>("analyticsMonthPickers")->isHidden());
        QCOMPARE(f.text("analyticsRangeStart"), QStringLiteral("Apr 2024"));
        QCOMPARE(f.text("analyticsRangeEnd"), QStringLiteral("Mar 2025"));
        QCOMPARE(f.text("analyticsCompleted"), QStringLiteral("4"));
    }

    // Another project from the menu changes the subtitle, the count and the grid, not the
    // focus figures; the menu's check mark follows.
    void projectChange()
    {
        Fixture f;
        auto *button = f.part<ProjectMenuButton>("analyticsProject");
        QMenu *menu = button->menu();
        const QString focus = f.metrics();
        const QColor before = f.cellColor(9, 3);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Work"));
        QVERIFY(menu->actions()[0]->isChecked());
        QVERIFY(!menu->actions()[1]->isChecked());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[1]).center());
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(f.text("analyticsSubtitle"), QStringLiteral("Completed tasks in Garden"));
        QCOMPARE(button->text(), QStringLiteral("Garden"));
        QCOMPARE(f.text("analyticsCompleted"), QStringLiteral("3"));
        QVERIFY(f.cellColor(9, 3).lightness() < before.lightness() - 40);
        QCOMPARE(f.metrics(), focus);
        QVERIFY(menu->actions()[1]->isChecked());
        QVERIFY(!menu->actions()[0]->isChecked());
        QCOMPARE(f.selectedRange(), QStringLiteral("3"));
    }

    // A project's name is text from the file: shown as written, never read as markup.
    void projectNameIsShownAsWritten()
    {
        testing::HostileText hostile;
        QVERIFY(hostile.pipe.made);
        QList<ProjectFolder> projects = standardProjects();
        projects[0].name = hostile.markup();
        Fixture f(QSize(1180, 760), projects);
        f.sheet->grab();
        QCOMPARE(testing::labelsReadingMarkup(f.sheet, hostile.markup()), QStringList());
        QCOMPARE(f.text("analyticsSubtitle"), QStringLiteral("Completed tasks in ") + hostile.markup());
        QCOMPARE(f.part<ProjectMenuButton>("analyticsProject")->text(), hostile.markup());
        QVERIFY2(!hostile.pipe.read, "the name was read as markup");
    }

    // A screen reader's press on the project button opens the menu, as a click does, and a
    // project chosen there is taken.
    void projectMenuFromAScreenReader()
    {
        Fixture f;
        auto *button = f.part<ProjectMenuButton>("analyticsProject");
        QMenu *menu = button->menu();
        QVERIFY(testing::screenReaderActivates(button));
        QTRY_VERIFY(menu->isVisible());
        menu->actions()[1]->trigger();
        QCOMPARE(f.text("analyticsSubtitle"), QStringLiteral("Completed tasks in Garden"));
    }

    // A range chosen by a screen reader is taken as a click's: its toggle alone would only flip
    // the check mark.
    void rangeFromAScreenReader()
    {
        Fixture f;
        QVERIFY(testing::screenReaderActivates(f.part<RangeButton>("analyticsRange12")));
        QCOMPARE(f.selectedRange(), QStringLiteral("12"));
        QCOMPARE(f.text("analyticsRangeStart"), QStringLiteral("Apr 2024"));
        QVERIFY(testing::screenReaderActivates(f.part<RangeButton>("analyticsRange12")));
        QCOMPARE(f.selectedRange(), QStringLiteral("12"));
    }

    // Pressing the project button while its menu is open closes the menu, and it stays
    // closed; the next press opens it again.
    void projectButtonClosesItsMenu()
    {
        Fixture f;
        auto *button = f.part<ProjectMenuButton>("analyticsProject");
        QMenu *menu = button->menu();
        PressTimes presses;
        menu->installEventFilter(&presses);
        f.clickInWindow(button);
        QTRY_VERIFY(menu->isVisible());
        f.clickInWindow(button);
        QTRY_VERIFY(!menu->isVisible());
        // On X11 Qt then hands the press that closed the menu on to the widget under the
        // pointer, posted with the same time (the offscreen platform cannot tell which window
        // is on top, so it does not): do what X11 does.
        QVERIFY(presses.last);
        const QPoint at = button->mapTo(f.sheet, button->rect().center());
        auto *replayed =
            new QMouseEvent(QEvent::MouseButtonPress, at, at, button->mapToGlobal(button->rect().center()),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        replayed->setTimestamp(*presses.last);
        QCoreApplication::postEvent(f.sheet->windowHandle(), replayed);
        testing::flushPostedEvents();
        QVERIFY(!menu->isVisible());
        f.clickInWindow(button);
        QTRY_VERIFY(menu->isVisible());
        // A press elsewhere closes it too, and opens nothing.
        f.clickInWindow(f.part<QWidget>("analyticsTitle"));
        QTRY_VERIFY(!menu->isVisible());
    }

    // With more weeks than fit, the grid scrolls sideways in its own area; the rest of the
    // sheet stays where it is.
    void gridScrollsSideways()
    {
        Fixture f;
        f.click("analyticsRange12");
        auto *area = f.part<QScrollArea>("analyticsGridArea");
        auto *grid = f.part<ActivityGrid>("analyticsGrid");
        QCOMPARE(grid->width(), 53 * 17 - 4);
        QTRY_VERIFY(area->horizontalScrollBar()->maximum() > 0);
        QVERIFY(!area->verticalScrollBar()->isVisible());
        const auto place = [&f](const char *name) { return f.part<QWidget>(name)->mapTo(f.sheet, QPoint()); };
        const QList<QPoint> before = {place("analyticsCompleted"), place("analyticsRangeEnd"),
                                      place("analyticsAverage"), place("analyticsGridArea")};
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        QTRY_VERIFY(grid->x() < 0);
        QCOMPARE(QList<QPoint>({place("analyticsCompleted"), place("analyticsRangeEnd"),
                                place("analyticsAverage"), place("analyticsGridArea")}),
                 before);
        // The latest week is in view at the right end.
        QVERIFY(grid->mapTo(area->viewport(), QPoint(grid->width(), 0)).x() <= area->viewport()->width());
    }

    // In the smallest window the sheet keeps its width and a margin; what does not fit in
    // its height scrolls inside it, below the header.
    void smallestWindow()
    {
        Fixture f(QSize(900, 620));
        f.click("analyticsRangeCustom");
        QTRY_COMPARE(f.sheet->size(), QSize(900, 620));
        QCOMPARE(f.sheet->card()->width(), 820);
        QVERIFY(f.sheet->card()->height() <= 620 - 2 * SheetFrame::windowMargin);
        auto *scroller = f.part<QScrollArea>("analyticsScroller");
        QTRY_VERIFY(scroller->verticalScrollBar()->maximum() > 0);
        scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
        auto *average = f.part<QWidget>("analyticsAverage");
        QVERIFY(scroller->viewport()->rect().contains(average->mapTo(scroller->viewport(), QPoint(0, 0))));
        QVERIFY(f.part<QLabel>("analyticsTitle")->isVisible());
    }
};

QTEST_MAIN(TestAnalyticsSheet)
#include "tst_analytics_sheet.moc"
