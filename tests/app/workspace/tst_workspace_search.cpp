/*
 * Tests WorkspaceState's search with no widgets involved. Each test seeds a Workspace fixture with
 * rows, calls startAndLoad, and then sets the search scope, the project filter and the text. It
 * compares the ids of searchResults() with the expected order. Other tests check that the results
 * follow writes and reloads, that a carried-over item matches once per day, and what choosing a
 * result does to the selection. The last test occupies the global thread pool so that a background
 * lowering pass is still queued when the state is destroyed.
 */
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include "quorvel/testing/flush_events.h"
#include "workspace_fixture.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {
// Rows over two days and two projects; titles and notes chosen so each scope differs.
QList<TasksTableCompanion> searchRows()
{
    // With the query "report", the rows match as follows: t-open by its title "Send the REPORT",
    // t-done by its notes, b-done by its title "Report blocked", and b-open by the link in its
    // notes. The row "other" matches nothing, which is why the scope rows below differ.
    return {
        row(QStringLiteral("t-open"), QStringLiteral("2025-03-04"), 0, QStringLiteral("work"), false, false,
            std::nullopt, QStringLiteral("Send the REPORT")),
        row(QStringLiteral("t-done"), QStringLiteral("2025-03-04"), 1, QStringLiteral("work"), false, true,
            QStringLiteral("see the report draft"), QStringLiteral("Draft")),
        row(QStringLiteral("b-done"), QStringLiteral("2025-03-03"), 0, QStringLiteral("p2"), true, true,
            std::nullopt, QStringLiteral("Report blocked")),
        row(QStringLiteral("b-open"), QStringLiteral("2025-03-03"), 1, QStringLiteral("p2"), true, false,
            QStringLiteral("https://example.org/report"), QStringLiteral("Waiting")),
        row(QStringLiteral("other"), QStringLiteral("2025-03-03"), 2, QStringLiteral("p2"), false, false,
            QStringLiteral("nothing here"), QStringLiteral("Ärger mit dem Drucker")),
    };
}
} // namespace

class TestWorkspaceSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scopesAndFilters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("scope");
        QTest::addColumn<std::optional<QString>>("project");
        QTest::addColumn<QStringList>("ids");
        const std::optional<QString> all;
        // The four matches come in store order, from t-open to b-open, although they span two
        // days.
        QTest::newRow("everything, store order")
            << QStringLiteral("report") << int(SearchScope::everything) << all
            << QStringList{"t-open", "t-done", "b-done", "b-open"};
        // The query is trimmed to "REPORT" and matched without regard to case, so the result
        // equals the lower-case search.
        QTest::newRow("capitals find lower case")
            << QStringLiteral("  REPORT ") << int(SearchScope::everything) << all
            << QStringList{"t-open", "t-done", "b-done", "b-open"};
        QTest::newRow("tasks only") << QStringLiteral("report") << int(SearchScope::tasks) << all
                                    << QStringList{"t-open", "t-done"};
        QTest::newRow("blockers only") << QStringLiteral("report") << int(SearchScope::blockers) << all
                                       << QStringList{"b-done", "b-open"};
        // Completed picks done rows of either kind: t-done, a task, and b-done, a blocker.
        QTest::newRow("completed includes blockers")
            << QStringLiteral("report") << int(SearchScope::completed) << all
            << QStringList{"t-done", "b-done"};
        QTest::newRow("open") << QStringLiteral("report") << int(SearchScope::open) << all
                              << QStringList{"t-open", "b-open"};
        // t-open and b-done match only by their titles, so the notes scope keeps just t-done and
        // b-open.
        QTest::newRow("notes: a title match alone is not enough")
            << QStringLiteral("report") << int(SearchScope::notes) << all << QStringList{"t-done", "b-open"};
        QTest::newRow("project filter")
            << QStringLiteral("report") << int(SearchScope::everything)
            << std::optional<QString>(QStringLiteral("p2")) << QStringList{"b-done", "b-open"};
        QTest::newRow("project without rows")
            << QStringLiteral("report") << int(SearchScope::everything)
            << std::optional<QString>(QStringLiteral("empty")) << QStringList{};
        QTest::newRow("only spaces searches nothing")
            << QStringLiteral("   ") << int(SearchScope::everything) << all << QStringList{};
        // The inner space is part of the query: only t-done's notes, "see the report draft",
        // contain "report draft".
        QTest::newRow("inner spaces count")
            << QStringLiteral("report draft") << int(SearchScope::everything) << all << QStringList{"t-done"};
        // ÄRGER lowers to ärger, which matches the title of "other".
        QTest::newRow("unicode case mapping")
            << QStringLiteral("ÄRGER") << int(SearchScope::everything) << all << QStringList{"other"};
        QTest::newRow("no accent folding")
            << QStringLiteral("arger") << int(SearchScope::everything) << all << QStringList{};
        // "rich" occurs only in the richNotes JSON given to rows[0] below, so no row matches.
        QTest::newRow("rich notes are not searched")
            << QStringLiteral("rich") << int(SearchScope::everything) << all << QStringList{};
    }
    void scopesAndFilters()
    {
        QFETCH(QString, query);
        QFETCH(int, scope);
        QFETCH(std::optional<QString>, project);
        QFETCH(QStringList, ids);
        Workspace w;
        QList<TasksTableCompanion> rows = searchRows();
        // rows[0] is t-open, and its rich notes are set here so that the row "rich notes are not
        // searched" has something to miss.
        rows[0].richNotes = std::optional<QString>(QStringLiteral("{\"rich\":true}"));
        w.seed(rows, {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        s.setSearchScope(SearchScope(scope));
        s.setProjectFilter(project);
        s.setSearchText(query);
        QCOMPARE(idsOf(s.searchResults()), ids);
        // Results show only for a query that is not empty after trimming, so the row of spaces
        // shows none.
        QCOMPARE(s.showsSearchResults(), !query.trimmed().isEmpty());
        QCOMPARE(s.filtersActive(), scope != int(SearchScope::everything) || project.has_value());
        // The count text uses the trimmed query: for "  REPORT " it reads 4 results for “REPORT”,
        // and the two rows without matches expect a 0.
        QCOMPARE(searchResultCountText(s.searchResults().size(), s.trimmedSearchText()),
                 QString::number(ids.size()) + QStringLiteral(" results for \u201C") + query.trimmed() +
                     QStringLiteral("\u201D"));
    }

    void resultsFollowEveryChange()
    {
        Workspace w;
        w.seed(searchRows(), {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        QSignalSpy results(&s, &WorkspaceState::searchResultsChanged);
        QSignalSpy redraws(&s, &WorkspaceState::refreshRequested);
        // "repor" matches the same four rows as "report".
        s.setSearchText(QStringLiteral("repor"));
        QCOMPARE(s.searchResults().size(), 4);
        s.setSearchText(QStringLiteral("repo"));
        s.setSearchScope(SearchScope::blockers);
        QCOMPARE(s.searchResults().size(), 2);
        // The first blocker result is b-done; renamed to "renamed" it no longer matches, and
        // b-open stays because of its notes.
        await(s.updateTitle(s.searchResults().first(), QStringLiteral("renamed")));
        QCOMPARE(s.searchResults().size(), 1);
        // The list changes at three of the four steps (4 rows, the same 4 for "repo", then 2, then
        // 1), and three searchResultsChanged signals are expected.
        QCOMPARE(results.size(), 3);
        QCOMPARE(redraws.size(), 2);
    }

    void typingNarrowsLikeAFreshSearch()
    {
        Workspace w;
        w.seed(searchRows(), {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        // In the open scope the candidates are t-open, b-open and other.
        s.setSearchScope(SearchScope::open);
        QStringList typed;
        for (const QString &text : {QStringLiteral("r"), QStringLiteral("re"), QStringLiteral("rep"),
                                    QStringLiteral("report"), QStringLiteral("rep"), QStringLiteral("e")}) {
            s.setSearchText(text);
            typed.append(idsOf(s.searchResults()).join(QLatin1Char(',')));
        }
        // The same queries, each on a workspace that never searched before.
        QStringList fresh;
        for (const QString &text : {QStringLiteral("r"), QStringLiteral("re"), QStringLiteral("rep"),
                                    QStringLiteral("report"), QStringLiteral("rep"), QStringLiteral("e")}) {
            // A fresh Workspace for each query means none of these results can come from an
            // earlier search.
            Workspace other;
            other.seed(searchRows(), {QStringLiteral("2025-03-05")});
            WorkspaceState &o = other.startAndLoad();
            o.setSearchScope(SearchScope::open);
            o.setSearchText(text);
            fresh.append(idsOf(o.searchResults()).join(QLatin1Char(',')));
        }
        QCOMPARE(typed, fresh);
        // "r" matches all three open rows, including other's title, while "report" leaves out
        // other, so the fourth entry must differ from the first.
        QVERIFY(typed.at(3) != typed.at(0));
    }

    void searchAfterReloadsSeesTheStoredText()
    {
        Workspace w;
        w.seed(searchRows(), {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        s.setSearchText(QStringLiteral("report"));
        QCOMPARE(s.searchResults().size(), 4);
        // Renamed and re-noted behind the list's back, one row deleted, one added: all through reloads.
        await(s.database().updateTaskFields(QStringLiteral("other"),
                                            {.title = QStringLiteral("Report printer")}));
        // t-done's only match was in its notes, so replacing the notes drops it.
        await(s.database().updateTaskFields(QStringLiteral("t-done"), {.notes = QStringLiteral("no match")}));
        // The first result is t-open, deleted through the state.
        await(s.deleteTask(s.searchResults().first()));
        await(s.database().createTask(row(QStringLiteral("new"), QStringLiteral("2025-03-03"), 5,
                                          QStringLiteral("work"), false, false,
                                          QStringLiteral("a REPORT note"), QStringLiteral("Fresh"))));
        await(s.loadTasks());
        // "other" now matches by its new title and "new" by its notes, which gives the final
        // order: b-done, b-open, other, new.
        QCOMPARE(idsOf(s.searchResults()), (QStringList{"b-done", "b-open", "other", "new"}));
    }

    void carriedItemIsFoundOncePerDay()
    {
        // Each later start moves the clock one day forward, and each start carries the open item
        // to the new day under an id with a _roll_<date> suffix.
        Workspace w(QStringLiteral("2025-03-03T09:00:00")); // Monday
        w.seed({row(QStringLiteral("item"), QStringLiteral("2025-03-03"), 0, QStringLiteral("work"), false,
                    false, std::nullopt, QStringLiteral("Carry me"))});
        w.startAndLoad();
        // Resetting the state lets the next startAndLoad begin again on the new date with the same
        // store.
        w.state.reset();
        w.clock->set(at(QStringLiteral("2025-03-04T09:00:00")));
        w.startAndLoad();
        w.state.reset();
        w.clock->set(at(QStringLiteral("2025-03-05T09:00:00")));
        WorkspaceState &s = w.startAndLoad();
        s.setSearchText(QStringLiteral("carry"));
        // Three stored copies of the item match "carry", and each is listed once, the newest id
        // first.
        QCOMPARE(idsOf(s.searchResults()),
                 (QStringList{"item_roll_2025-03-04_roll_2025-03-05", "item_roll_2025-03-04", "item"}));
    }

    void choosingAResult()
    {
        Workspace w;
        w.seed(searchRows(), {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        s.showSearch();
        s.setSearchScope(SearchScope::blockers);
        s.setSearchText(QStringLiteral("report"));
        // For "report" the blocker results are b-done then b-open, so the chosen row is b-open on
        // 2025-03-03 in project p2.
        const TasksTableData chosen = s.searchResults().last();
        QSignalSpy project(&s, &WorkspaceState::selectedProjectIdChanged);
        QSignalSpy day(&s, &WorkspaceState::dayListsChanged);
        s.chooseSearchResult(chosen);
        QCOMPARE(s.selectedDate(), QDate(2025, 3, 3).startOfDay());
        // Choosing clears the text, so results stop showing, but it keeps the search open, the
        // scope and the focus on the chosen id.
        QCOMPARE(s.searchText(), QString());
        QVERIFY(s.searchOpen());
        QCOMPARE(s.focusTaskId(), std::optional<QString>(chosen.id));
        QCOMPARE(s.selectedProjectId(), QStringLiteral("p2"));
        QCOMPARE(s.searchScope(), SearchScope::blockers);
        QVERIFY(!s.showsSearchResults());
        QCOMPARE(project.size(), 1);
        // The project and the day each change with a single signal.
        QCOMPARE(day.size(), 1);
        QCOMPARE(idsOf(s.blockersForDate()), (QStringList{"b-done", "b-open"}));
    }

    void showSearchOpensAndFocuses()
    {
        Workspace w;
        WorkspaceState &s = w.startAndLoad();
        QSignalSpy focus(&s, &WorkspaceState::searchFocusRequested);
        QSignalSpy open(&s, &WorkspaceState::searchOpenChanged);
        s.showSearch();
        // A second call leaves the open state as it is, yet it still requests focus, so
        // searchOpenChanged fires once and searchFocusRequested fires twice.
        s.showSearch();
        QVERIFY(s.searchOpen());
        QCOMPARE(open.size(), 1);
        QCOMPARE(focus.size(), 2);
    }

    void searchWhileLoadingShowsTheProgressFirst()
    {
        Workspace w;
        // create() without start() leaves the state loading, so a query typed now must not show
        // results yet.
        WorkspaceState &s = w.create();
        s.setSearchText(QStringLiteral("demo"));
        QVERIFY(!s.showsSearchResults());
        s.start();
        QTRY_VERIFY(!s.isLoading());
        // The query typed during loading is kept and shows its results once loading ends.
        QVERIFY(s.showsSearchResults());
    }

    // Text is lowered on the global pool after each load. A search before that pass ends lowers
    // what it needs itself, and the state may go while the pass is still queued or running:
    // its late result is dropped.
    void searchAndTeardownWhileTextIsLoweredElsewhere()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        QSemaphore release;
        // Every pool thread waits, so the pass cannot start before the state is gone.
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([&release] { release.acquire(); });
        {
            Workspace w;
            w.seed(searchRows(), {QStringLiteral("2025-03-05")});
            WorkspaceState &s = w.startAndLoad();
            // The lowering pass cannot run yet, so this search must lower the text itself to find
            // the four rows.
            s.setSearchText(QStringLiteral("report"));
            QCOMPARE(s.searchResults().size(), 4);
        }
        // Releasing as many permits as there are threads frees the blocking tasks, and the queued
        // pass runs after the state is gone.
        release.release(pool->maxThreadCount());
        QVERIFY(pool->waitForDone(10000));
        // The pass's result, if it was posted at all, finds no one to take it.
        flushPostedEvents();
    }

    void scopeLabels()
    {
        QStringList labels;
        // The labels follow the order of allSearchScopes.
        for (SearchScope scope : allSearchScopes)
            labels.append(searchScopeLabel(scope));
        QCOMPARE(labels, (QStringList{"Everything", "Tasks only", "Blockers only", "Completed", "Open",
                                      "Notes and links"}));
    }
};

QTEST_MAIN(TestWorkspaceSearch)
#include "tst_workspace_search.moc"
