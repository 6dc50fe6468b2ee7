#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "screen_fixture.h"
#include "ui/icon_button.h"
#include "ui/motion.h"
#include "workspace/views/date_sidebar.h"
#include "workspace/views/history_delegate.h"
#include "workspace/views/history_model.h"
#include "workspace/views/main_area.h"
#include "workspace/views/sidebar_area.h"
#include "workspace/views/sidebar_parts.h"
#include "workspace/views/workspace_toolbar.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// Days of "work" in this year (March, February, January), last year and the year before.
void seedYears(ScreenFixture &f)
{
    f.seedDemoHistory();
    f.seed({row(QStringLiteral("m3"), QStringLiteral("2025-03-03")),
            row(QStringLiteral("f10"), QStringLiteral("2025-02-10")),
            row(QStringLiteral("f04"), QStringLiteral("2025-02-04"), 0, QStringLiteral("work"), true),
            row(QStringLiteral("j07"), QStringLiteral("2025-01-07")),
            row(QStringLiteral("d20"), QStringLiteral("2024-12-20")),
            row(QStringLiteral("j01"), QStringLiteral("2024-06-01")),
            row(QStringLiteral("y23"), QStringLiteral("2023-05-05"))},
           {QStringLiteral("2025-03-05")});
}

// The HISTORY rows as shown: groups with "+" when open and "-" when closed, days as
// "  Today" and "* Mon, 3 Mar" for the selected one.
QStringList rowsOf(const HistoryModel *model)
{
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex i = model->index(r);
        const QString text = i.data(Qt::DisplayRole).toString();
        if (model->kindAt(r) == HistoryModel::Kind::day)
            rows.append(
                (i.data(HistoryModel::SelectedRole).toBool() ? QStringLiteral("* ") : QStringLiteral("  ")) +
                text);
        else
            rows.append(
                (i.data(HistoryModel::ExpandedRole).toBool() ? QStringLiteral("+") : QStringLiteral("-")) +
                text);
    }
    return rows;
}

QStringList rowsOf(ScreenFixture &f)
{
    return rowsOf(f.screen->sidebar()->historyModel());
}

void click(ScreenFixture &f, const QString &key)
{
    HistoryView *view = f.screen->sidebar()->historyView();
    const int row = f.screen->sidebar()->historyModel()->rowOf(key);
    QVERIFY2(row >= 0, qPrintable(key));
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// "Work" and then projects "p2" to "p<count>", seeded through one store.
void seedProjects(ScreenFixture &f, int count)
{
    AppDatabase db(f.connection());
    for (int i = 2; i <= count; ++i)
        await(db.createProject(QStringLiteral("p%1").arg(i), QStringLiteral("Project %1").arg(i)));
    await(db.close());
}

// Whether the whole of a widget shows inside the scroll area's viewport.
bool wholeInView(const QScrollArea *scroll, const QWidget *widget)
{
    const QRect box(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
    return scroll->viewport()->rect().contains(box);
}

} // namespace

class TestDateSidebar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Motion::reset(); }

    // The store's demo rows of "work" lie in later months of this year and in the next year:
    // they come first, a later year before the earlier ones.
    void firstStart()
    {
        ScreenFixture f;
        seedYears(f);
        f.open();
        DateSidebar *sidebar = f.screen->sidebar();
        QVERIFY(sidebar->projectsExpanded());
        QVERIFY(sidebar->historyExpanded());
        QCOMPARE(sidebar->projectEntries().size(), 1);
        QCOMPARE(sidebar->projectEntries().first()->text(), QStringLiteral("Work"));
        QVERIFY(sidebar->projectEntries().first()->isSelected());
        QCOMPARE(rowsOf(f), (QStringList{"-November", "-June", "+March", "* Today", "  Mon, 3 Mar",
                                         "-February", "-January", "-2026", "-2024", "-2023"}));
        QCOMPARE(sidebar->newProjectButton()->toolTip(), QStringLiteral("New project"));
        QCOMPARE(sidebar->settingsEntry()->text(), QStringLiteral("Settings"));
        QCOMPARE(sidebar->findChild<QLabel *>(QStringLiteral("privacyLine"))->text(),
                 QStringLiteral("Private \u2022 stored on this computer"));
    }

    void projectWithoutRows()
    {
        ScreenFixture f;
        seedYears(f);
        f.seedProject(QStringLiteral("new"), QStringLiteral("New"));
        f.open();
        f.state().selectProject(QStringLiteral("new"));
        QCOMPARE(rowsOf(f), (QStringList{"+March", "* Today"}));
    }

    // Choosing a day of an earlier year (as a search result does) opens HISTORY, the year and
    // the month, and marks the day; nothing else opens or closes.
    void earlierYearSelectionOpensYearAndMonth()
    {
        ScreenFixture f;
        seedYears(f);
        f.open();
        DateSidebar *sidebar = f.screen->sidebar();
        QTest::mouseClick(sidebar->historyHeader(), Qt::LeftButton);
        QVERIFY(!sidebar->historyExpanded());
        QVERIFY(!sidebar->historyView()->isVisible());

        f.state().selectDate(QDate(2024, 6, 1).startOfDay());
        QVERIFY(sidebar->historyExpanded());
        QVERIFY(sidebar->historyView()->isVisible());
        QCOMPARE(rowsOf(f),
                 (QStringList{"-November", "-June", "+March", "  Today", "  Mon, 3 Mar", "-February",
                              "-January", "-2026", "+2024", "-December", "+June", "* Sat, 1 Jun", "-2023"}));
    }

    // Closing the month that holds the selected day is allowed; the day stays selected.
    void closingTheSelectedMonth()
    {
        ScreenFixture f;
        seedYears(f);
        f.open();
        click(f, QStringLiteral("2025-02"));
        click(f, QStringLiteral("2025-02-10"));
        QCOMPARE(f.state().selectedDate().date(), QDate(2025, 2, 10));
        QVERIFY(f.screen->sidebar()->historyModel()->isMonthExpanded(QStringLiteral("2025-02")));
        click(f, QStringLiteral("2025-02"));
        QCOMPARE(rowsOf(f), (QStringList{"-November", "-June", "+March", "  Today", "  Mon, 3 Mar",
                                         "-February", "-January", "-2026", "-2024", "-2023"}));
        QCOMPARE(f.state().selectedDate().date(), QDate(2025, 2, 10));
        QCOMPARE(f.screen->mainArea()->currentWidget(), f.screen->mainArea()->dayView());
    }

    // At midnight the workspace selects the new today: a new month opens; in a new year the
    // old year's months move under a year entry. Nothing that was open closes.
    void midnight_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("into a new month")
            << "2025-03-31T23:59:59"
            << "2025-04-01T00:00:01"
            << QStringList{"-November",     "-June",        "+April",    "* Today", "+March",
                           "  Mon, 31 Mar", "  Mon, 3 Mar", "-February", "-2026",   "-2024"};
        QTest::newRow("into a new year")
            << "2025-12-31T23:59:59"
            << "2026-01-01T00:00:01" << QStringList{"-July",         "-May",    "-March", "+January",
                                                    "  Thu, 15 Jan", "* Today", "-2025",  "-2024"};
    }
    void midnight()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, rows);
        ScreenFixture f(before);
        f.seedDemoHistory();
        f.seed({row(QStringLiteral("m3"), QStringLiteral("2025-03-03")),
                row(QStringLiteral("f10"), QStringLiteral("2025-02-10")),
                row(QStringLiteral("d20"), QStringLiteral("2024-12-20"))},
               {QStringLiteral("2025-03-03")});
        f.open();
        f.clock->set(at(after));
        await(f.state().dayChanged());
        QCOMPARE(f.state().selectedDate().date(), at(after).date());
        QCOMPARE(rowsOf(f), rows);
    }

    // Hiding changes nothing in the selection and discards the sidebar; shown again it
    // starts with both lists and only the current month open.
    void hideAndShowStartsAfresh()
    {
        ScreenFixture f;
        seedYears(f);
        f.open();
        DateSidebar *first = f.screen->sidebar();
        QTest::mouseClick(first->projectsHeader(), Qt::LeftButton);
        click(f, QStringLiteral("2024"));
        click(f, QStringLiteral("2025-01"));
        click(f, QStringLiteral("2025-01-07"));
        const QDateTime selected = f.state().selectedDate();
        QPointer<DateSidebar> gone(first);

        Motion::setEnabled(true);
        QTest::mouseClick(f.screen->toolbar()->sidebarButton(), Qt::LeftButton);
        // It narrows first, then goes.
        QVERIFY(f.screen->sidebarArea()->width() > 0);
        QTRY_VERIFY(!gone);
        QCOMPARE(f.screen->sidebarArea()->width(), 0);
        QCOMPARE(f.state().selectedDate(), selected);
        QCOMPARE(f.state().selectedProjectId(), QStringLiteral("work"));

        QTest::mouseClick(f.screen->toolbar()->sidebarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.screen->sidebarArea()->width(), SidebarArea::fullWidth);
        DateSidebar *again = f.screen->sidebar();
        QVERIFY(again->projectsExpanded());
        QVERIFY(again->historyExpanded());
        QCOMPARE(rowsOf(again->historyModel()),
                 (QStringList{"-November", "-June", "+March", "  Today", "  Mon, 3 Mar", "-February",
                              "-January", "-2026", "-2024", "-2023"}));
        QCOMPARE(f.state().selectedDate(), selected);
    }

    // Selecting a project selects the current date; coming from another day, the history and
    // the current month open.
    void selectingAProjectShowsToday()
    {
        ScreenFixture f;
        seedYears(f);
        f.seedProject(QStringLiteral("side"), QStringLiteral("Side"));
        f.open();
        click(f, QStringLiteral("2025-02"));
        click(f, QStringLiteral("2025-02-10"));
        click(f, QStringLiteral("2025-03"));
        DateSidebar *sidebar = f.screen->sidebar();
        QTest::mouseClick(sidebar->historyHeader(), Qt::LeftButton);
        SidebarEntry *side = sidebar->projectEntries().last();
        QCOMPARE(side->text(), QStringLiteral("Side"));
        QTest::mouseClick(side, Qt::LeftButton);
        QCOMPARE(f.state().selectedProjectId(), QStringLiteral("side"));
        QCOMPARE(f.state().selectedDate().date(), QDate(2025, 3, 5));
        QVERIFY(side->isSelected());
        QVERIFY(!sidebar->projectEntries().first()->isSelected());
        QVERIFY(sidebar->historyExpanded());
        QCOMPARE(rowsOf(f), (QStringList{"+March", "* Today"}));
    }

    // However many projects there are, each entry keeps its height and HISTORY keeps room
    // for several rows; a list too long for its share scrolls, and keeps in view the entry
    // that Tab reaches and the project that is selected.
    void manyProjects_data()
    {
        QTest::addColumn<int>("projects");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<bool>("dark");
        QTest::newRow("3 at 800x600") << 3 << QSize(800, 600) << false << false;
        QTest::newRow("3 at 1920x1080, dark") << 3 << QSize(1920, 1080) << false << true;
        QTest::newRow("40 at 800x600") << 40 << QSize(800, 600) << true << false;
        QTest::newRow("40 at 800x600, dark") << 40 << QSize(800, 600) << true << true;
        QTest::newRow("40 at 1600x1000") << 40 << QSize(1600, 1000) << true << false;
        QTest::newRow("40 at 1920x1080, dark") << 40 << QSize(1920, 1080) << true << true;
    }
    void manyProjects()
    {
        QFETCH(int, projects);
        QFETCH(QSize, window);
        QFETCH(bool, scrolls);
        QFETCH(bool, dark);
        ScreenFixture f;
        f.root.appearance.setBrightness(dark ? Brightness::dark : Brightness::light);
        seedYears(f);
        seedProjects(f, projects);
        f.open(true, window);
        DateSidebar *sidebar = f.screen->sidebar();
        QTRY_COMPARE(sidebar->projectEntries().size(), projects);
        QCoreApplication::processEvents();

        for (SidebarEntry *entry : sidebar->projectEntries())
            QCOMPARE(entry->height(), SidebarEntry::entryHeight);
        HistoryView *history = sidebar->historyView();
        QVERIFY2(history->height() >= 6 * HistoryDelegate::groupHeight,
                 qPrintable(QString::number(history->height())));
        QVERIFY(sidebar->settingsEntry()->isVisible());
        QCOMPARE(sidebar->settingsEntry()->height(), SidebarEntry::entryHeight);

        // The list is drawn on the sidebar's own surface: the far end of an entry that is
        // neither selected nor hovered shows it.
        const QImage drawn = sidebar->grab().toImage();
        SidebarEntry *plain = sidebar->projectEntries().at(1);
        const QPoint far = plain->mapTo(sidebar, QPoint(plain->width() - 8, plain->height() / 2));
        QCOMPARE(drawn.pixelColor(far * drawn.devicePixelRatio()).name(),
                 f.root.theme.current().scheme.surfaceContainerLowest.name());

        QScrollArea *scroll = sidebar->projectScroll();
        QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, scrolls);
        QVERIFY(wholeInView(scroll, sidebar->projectEntries().first()));

        // Tab from the last but one entry to the last.
        const QList<SidebarEntry *> entries = sidebar->projectEntries();
        entries[entries.size() - 2]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(entries[entries.size() - 2], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), entries.last());
        QVERIFY(wholeInView(scroll, entries.last()));

        // A selected project far down is shown.
        scroll->verticalScrollBar()->setValue(0);
        f.state().selectProject(entries.last()->property("projectId").toString());
        QVERIFY(entries.last()->isSelected());
        QVERIFY(wholeInView(scroll, entries.last()));
    }

    // Headers, entries and rows work from the keyboard: Space or Return on a header toggles
    // it, Return on a month opens it, Left closes it, Return on a day selects it.
    void keyboard()
    {
        ScreenFixture f;
        seedYears(f);
        f.open();
        DateSidebar *sidebar = f.screen->sidebar();
        sidebar->projectsHeader()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(sidebar->projectsHeader(), Qt::Key_Space);
        QVERIFY(!sidebar->projectsExpanded());
        QTRY_VERIFY(sidebar->projectEntries().isEmpty());
        QTest::keyClick(sidebar->projectsHeader(), Qt::Key_Return);
        QVERIFY(sidebar->projectsExpanded());
        QCOMPARE(sidebar->projectEntries().size(), 1);

        HistoryView *view = sidebar->historyView();
        view->setFocus(Qt::TabFocusReason);
        const HistoryModel *model = sidebar->historyModel();
        view->setCurrentIndex(model->index(model->rowOf(QStringLiteral("2025-02"))));
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(model->isMonthExpanded(QStringLiteral("2025-02")));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentIndex().data(HistoryModel::KeyRole).toString(), QStringLiteral("2025-02-12"));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(f.state().selectedDate().date(), QDate(2025, 2, 12));
        QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Left);
        QVERIFY(!model->isMonthExpanded(QStringLiteral("2025-02")));
        QTest::keyClick(view, Qt::Key_Right);
        QVERIFY(model->isMonthExpanded(QStringLiteral("2025-02")));

        QTest::keyClick(sidebar->settingsEntry(), Qt::Key_Return);
        QCOMPARE(f.pages.pushed, 1);
    }

    // A group opens by growing its rows and closes by shrinking them before they go, with the
    // chevron turning on the way.
    void groupsAnimate()
    {
        Motion::setEnabled(true);
        ScreenFixture f;
        seedYears(f);
        f.open();
        HistoryModel *model = f.screen->sidebar()->historyModel();
        f.screen->sidebar()->toggleGroup(QStringLiteral("2025-02"));
        const auto revealOf = [model](const QString &key) {
            return model->data(model->index(model->rowOf(key)), HistoryModel::RevealRole).toReal();
        };
        const auto chevronOf = [model](const QString &key) {
            return model->data(model->index(model->rowOf(key)), HistoryModel::ChevronRole).toReal();
        };
        QVERIFY(revealOf(QStringLiteral("2025-02-10")) < 1.0);
        QVERIFY(chevronOf(QStringLiteral("2025-02")) < 90.0);
        QTRY_COMPARE(revealOf(QStringLiteral("2025-02-10")), 1.0);
        QTRY_COMPARE(chevronOf(QStringLiteral("2025-02")), 90.0);

        f.screen->sidebar()->toggleGroup(QStringLiteral("2025-02"));
        QVERIFY(model->rowOf(QStringLiteral("2025-02-10")) >= 0);
        QTRY_VERIFY(model->rowOf(QStringLiteral("2025-02-10")) < 0);
        QCOMPARE(chevronOf(QStringLiteral("2025-02")), 0.0);
    }
};

QTEST_MAIN(TestDateSidebar)
#include "tst_date_sidebar.moc"
