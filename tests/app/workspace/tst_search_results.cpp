/*
 * Seeds a small history over three projects and drives search through WorkspaceState and the
 * toolbar's search field. The tests check what the results page shows: the count line, the titles,
 * subtitles, blocker flags, the text a screen reader gets and the empty text. Further tests check
 * that many results add no child widgets. They also check that choosing a result by keyboard moves
 * to its project and day, and that the results page does not replace the loading page before the
 * first load ends.
 */
#include <QLabel>
#include <QTest>

#include "screen_fixture.h"
#include "workspace/views/date_sidebar.h"
#include "workspace/views/history_model.h"
#include "workspace/views/main_area.h"
#include "workspace/views/search_field.h"
#include "workspace/views/search_results.h"
#include "workspace/views/search_results_model.h"
#include "workspace/views/sidebar_parts.h"
#include "workspace/views/workspace_toolbar.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// Four rows that mention "report" (one only in its notes, one an untitled blocker of another
// project in an earlier year) and one that does not.
void seedHistory(ScreenFixture &f)
{
    // "empty" gets no rows at all, so filtering to it can match nothing.
    f.seedProject(QStringLiteral("side"), QStringLiteral("Side"));
    f.seedProject(QStringLiteral("empty"), QStringLiteral("Empty"));
    // The row arguments run id, date, position, project, blocker, completed, notes, title. Row "d"
    // is a completed blocker of "side" whose match is only in its notes.
    TasksTableCompanion untitled =
        row(QStringLiteral("d"), QStringLiteral("2024-06-01"), 0, QStringLiteral("side"), true, true,
            QStringLiteral("the report is late"));
    // With no title the entry shows as "Untitled task".
    untitled.title = QString();
    f.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0, QStringLiteral("work"), false, false,
                std::nullopt, QStringLiteral("Send the report")),
            row(QStringLiteral("b"), QStringLiteral("2025-03-03"), 0, QStringLiteral("work"), false, true,
                std::nullopt, QStringLiteral("report draft")),
            row(QStringLiteral("c"), QStringLiteral("2025-03-03"), 1, QStringLiteral("work"), false, false,
                QStringLiteral("about the REPORT numbers"), QStringLiteral("Call")),
            untitled,
            row(QStringLiteral("e"), QStringLiteral("2025-02-10"), 0, QStringLiteral("side"), false, false,
                std::nullopt, QStringLiteral("Plan"))},
           {QStringLiteral("2025-03-05")});
}

// Reads one role from every row as strings; bool roles come out as "true" or "false" through
// QVariant::toString.
QStringList column(const SearchResultsModel *model, int role)
{
    QStringList values;
    for (int r = 0; r < model->rowCount(); ++r)
        values.append(model->data(model->index(r), role).toString());
    return values;
}

// The results page lives in the main area's stack whether or not it is the current page.
SearchResults *resultsOf(ScreenFixture &f)
{
    return f.screen->mainArea()->searchResults();
}

} // namespace

class TestSearchResults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The count line keeps "results" for every number and the query as typed, trimmed.
    void countAndEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("projectFilter");
        QTest::addColumn<QString>("countLine");
        QTest::addColumn<QStringList>("titles");
        // The expected order runs from the newest day back, and by position within 3 Mar: a, b, c,
        // then d from 2024. Row "e" ("Plan") never matches.
        QTest::newRow("every day and project")
            << "report" << int(SearchScope::everything) << QString() << "4 results for \u201Creport\u201D"
            << QStringList{"Send the report", "report draft", "Call", "Untitled task"};
        // Matching ignores case, but the count line keeps the capitals and drops only the spaces
        // around them.
        QTest::newRow("typed in capitals, spaces around")
            << "  REPORT " << int(SearchScope::everything) << QString() << "4 results for \u201CREPORT\u201D"
            << QStringList{"Send the report", "report draft", "Call", "Untitled task"};
        // The count line has no singular form.
        QTest::newRow("one result is still results")
            << "draft" << int(SearchScope::everything) << QString() << "1 results for \u201Cdraft\u201D"
            << QStringList{"report draft"};
        // Only c ("about the REPORT numbers") and d ("the report is late") match in their notes; a
        // and b match only in their titles.
        QTest::newRow("notes only") << "report" << int(SearchScope::notes) << QString()
                                    << "2 results for \u201Creport\u201D"
                                    << QStringList{"Call", "Untitled task"};
        // b and d are the completed rows; d counts even though it is a blocker.
        QTest::newRow("completed, blockers too")
            << "report" << int(SearchScope::completed) << QString() << "2 results for \u201Creport\u201D"
            << QStringList{"report draft", "Untitled task"};
        QTest::newRow("no match") << "zzz" << int(SearchScope::everything) << QString()
                                  << "0 results for \u201Czzz\u201D" << QStringList{};
        // The text matches rows, but none of them belongs to the filtered project.
        QTest::newRow("a project without rows") << "report" << int(SearchScope::everything) << "empty"
                                                << "0 results for \u201Creport\u201D" << QStringList{};
    }
    void countAndEntries()
    {
        QFETCH(QString, typed);
        QFETCH(int, scope);
        QFETCH(QString, projectFilter);
        QFETCH(QString, countLine);
        QFETCH(QStringList, titles);
        ScreenFixture f;
        seedHistory(f);
        f.open();
        // The scope travels through the data table as an int and is cast back here.
        f.state().setSearchScope(SearchScope(scope));
        if (!projectFilter.isEmpty())
            f.state().setProjectFilter(projectFilter);
        f.state().showSearch();
        // Typed key by key into the field, so the count line and list come from the field's own
        // text.
        QTest::keyClicks(f.screen->toolbar()->searchField(), typed);

        SearchResults *results = resultsOf(f);
        QCOMPARE(f.screen->mainArea()->currentWidget(), static_cast<QWidget *>(results));
        QCOMPARE(results->countLine()->text(), countLine);
        QCOMPARE(column(results->model(), Qt::DisplayRole), titles);
        // The empty text and the list are shown one at a time, never both.
        QCOMPARE(results->emptyText()->isVisible(), titles.isEmpty());
        QCOMPARE(results->list()->isVisible(), !titles.isEmpty());
        if (titles.isEmpty())
            QCOMPARE(results->emptyText()->text(),
                     QStringLiteral("No matching tasks or notes. Try a broader filter."));
    }

    void entryLines()
    {
        ScreenFixture f;
        seedHistory(f);
        f.open();
        // Setting the text on the state alone, without showSearch or typing, is enough to fill the
        // model.
        f.state().setSearchText(QStringLiteral("report"));
        const SearchResultsModel *model = resultsOf(f)->model();
        // Each subtitle is the day as "d MMM yyyy", a bullet with two spaces on each side, then
        // Open or Completed.
        QCOMPARE(column(model, SearchResultsModel::SubtitleRole),
                 (QStringList{"5 Mar 2025  \u2022  Open", "3 Mar 2025  \u2022  Completed",
                              "3 Mar 2025  \u2022  Open", "1 Jun 2024  \u2022  Completed"}));
        // Only d is flagged, matching its blocker argument in seedHistory.
        QCOMPARE(column(model, SearchResultsModel::IsBlockerRole),
                 (QStringList{"false", "false", "false", "true"}));
        // What a screen reader says of an entry.
        QCOMPARE(model->data(model->index(3), Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Untitled task, blocker, 1 Jun 2024  \u2022  Completed"));
    }

    // Thousands of results are rows of one list view, never widgets of their own.
    void resultsAreRowsOfOneListView()
    {
        ScreenFixture f;
        QList<TasksTableCompanion> rows;
        // 120 rows on one day, positions 0 to 119, each titled "billing N", so every row matches.
        for (int i = 0; i < 120; ++i)
            rows.append(row(QStringLiteral("r%1").arg(i), QStringLiteral("2025-03-05"), i,
                            QStringLiteral("work"), false, false, std::nullopt,
                            QStringLiteral("billing %1").arg(i)));
        f.seed(rows, {QStringLiteral("2025-03-05")});
        f.open();
        SearchResults *results = resultsOf(f);
        // Counted before searching; an equal count afterwards means no widget was made for any
        // result.
        const int widgetsBefore = int(results->findChildren<QWidget *>().size());
        f.state().setSearchText(QStringLiteral("billing"));
        QCOMPARE(results->model()->rowCount(), 120);
        // Uniform item sizes let the list view lay out rows without measuring each one.
        QVERIFY(results->list()->uniformItemSizes());
        QCOMPARE(int(results->findChildren<QWidget *>().size()), widgetsBefore);
    }

    // Choosing a result with the keyboard on another project in an earlier year switches the
    // project, shows that day with the row highlighted and ends the search; the field stays.
    void chooseResultOnAnotherProject()
    {
        ScreenFixture f;
        seedHistory(f);
        f.open();
        f.state().showSearch();
        SearchField *field = f.screen->toolbar()->searchField();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("report"));
        // Down in the field hands focus to the list, starting at the first result.
        QTest::keyClick(field, Qt::Key_Down);
        SearchResultList *list = resultsOf(f)->list();
        QVERIFY(list->hasFocus());
        QCOMPARE(list->currentIndex().row(), 0);
        // Three more steps reach row 3, row "d": the 2024 blocker of "side".
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);

        WorkspaceState &s = f.state();
        QCOMPARE(s.selectedProjectId(), QStringLiteral("side"));
        QCOMPARE(s.selectedDate().date(), QDate(2024, 6, 1));
        QCOMPARE(s.focusTaskId(), std::optional<QString>(QStringLiteral("d")));
        // Choosing clears the query but leaves the search open with an empty field.
        QCOMPARE(s.searchText(), QString());
        QCOMPARE(field->text(), QString());
        QVERIFY(s.searchOpen());
        QCOMPARE(f.screen->mainArea()->currentWidget(), f.screen->mainArea()->dayView());
        // The chosen row is the first blocker of the day now shown.
        QCOMPARE(s.blockersForDate().first().id, QStringLiteral("d"));

        // The sidebar marks the project and opens the year and the month of the day.
        DateSidebar *sidebar = f.screen->sidebar();
        // Exactly one sidebar entry, "Side", is marked.
        for (SidebarEntry *entry : sidebar->projectEntries())
            QCOMPARE(entry->isSelected(), entry->text() == QLatin1String("Side"));
        const HistoryModel *history = sidebar->historyModel();
        QVERIFY(history->isYearExpanded(2024));
        QVERIFY(history->isMonthExpanded(QStringLiteral("2024-06")));
        // A negative row would mean the day is not among the history model's rows.
        const int day = history->rowOf(QStringLiteral("2024-06-01"));
        QVERIFY(day >= 0);
        QVERIFY(history->data(history->index(day), HistoryModel::SelectedRole).toBool());
    }

    // Until the first load is done the progress indicator stays, whatever the field holds.
    void searchTextDuringTheFirstLoad()
    {
        ScreenFixture f;
        seedHistory(f);
        // create builds the screen but, unlike open, does not wait for the store, so the load is
        // still running.
        MacosWorkspaceScreen &screen = f.create();
        QVERIFY(f.state().isLoading());
        f.state().showSearch();
        screen.toolbar()->searchField()->setText(QStringLiteral("report"));
        // Search is open and holds text, yet the loading page stays current.
        QCOMPARE(screen.mainArea()->currentWidget(), screen.mainArea()->loadingPage());
        QVERIFY(!f.state().showsSearchResults());
        // Once the load ends, the text typed meanwhile is searched: the same 4 results as in
        // countAndEntries.
        f.show();
        QTRY_VERIFY(!f.state().isLoading());
        QCOMPARE(screen.mainArea()->currentWidget(), static_cast<QWidget *>(resultsOf(f)));
        QCOMPARE(resultsOf(f)->countLine()->text(), QStringLiteral("4 results for \u201Creport\u201D"));
    }
};

QTEST_MAIN(TestSearchResults)
#include "tst_search_results.moc"
