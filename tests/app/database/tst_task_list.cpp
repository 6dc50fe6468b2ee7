// The task list held as shared runs of one day: positions, iteration, lookups and the edits
// that must copy only the run they touch.

#include "database/task_list.h"

#include <QtTest>

using namespace quorvel;

namespace {

// Builds a row whose title is "title of " plus its id, so row "c1" has the title "title of c1"
// that later checks expect; both dates are the given day, and the project defaults to "work".
TasksTableData row(const QString &id, const QString &day, const QString &project = QStringLiteral("work"))
{
    TasksTableData r;
    r.id = id;
    r.title = QStringLiteral("title of ") + id;
    r.dateCreated = day;
    r.dateAssigned = day;
    r.projectId = project;
    return r;
}

// Collects ids in iteration order, so comparing with a QStringList checks the order across runs as
// well as the contents.
QStringList idsOf(const TaskList &list)
{
    QStringList ids;
    for (const TasksTableData &r : list)
        ids.append(r.id);
    return ids;
}

// Three days, newest first: 2 rows, 1 row, 3 rows.
QList<TasksTableData> threeDays()
{
    // Rows are grouped by day with the newest day first, so the runs start at flat positions 0, 2
    // and 3.
    return {row(QStringLiteral("a1"), QStringLiteral("2025-03-03")),
            row(QStringLiteral("a2"), QStringLiteral("2025-03-03")),
            row(QStringLiteral("b1"), QStringLiteral("2025-03-02")),
            row(QStringLiteral("c1"), QStringLiteral("2025-03-01")),
            row(QStringLiteral("c2"), QStringLiteral("2025-03-01")),
            row(QStringLiteral("c3"), QStringLiteral("2025-03-01"))};
}

} // namespace

class TestTaskList : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the input rows, the expected number of runs and the expected isOrdered
    // result; in the "unordered" case x and z share a day but are split by y, so there are three
    // runs.
    void positionsAndIterationFollowTheRows_data()
    {
        QTest::addColumn<QList<TasksTableData>>("rows");
        QTest::addColumn<qsizetype>("days");
        QTest::addColumn<bool>("ordered");
        QTest::newRow("empty") << QList<TasksTableData>() << qsizetype(0) << true;
        QTest::newRow("one row") << QList<TasksTableData>{row(QStringLiteral("x"),
                                                              QStringLiteral("2025-01-01"))}
                                 << qsizetype(1) << true;
        QTest::newRow("three days") << threeDays() << qsizetype(3) << true;
        // Out of store order: a day that comes back forms a second run.
        QTest::newRow("unordered")
            << QList<TasksTableData>{row(QStringLiteral("x"), QStringLiteral("2025-01-01")),
                                     row(QStringLiteral("y"), QStringLiteral("2025-01-02")),
                                     row(QStringLiteral("z"), QStringLiteral("2025-01-01"))}
            << qsizetype(3) << false;
    }
    // The flat view must match the input through size, at, iterators and toList; each run's
    // dayOffset must equal the summed sizes of the runs before it, e.g. 0, 2, 3 for threeDays.
    void positionsAndIterationFollowTheRows()
    {
        QFETCH(QList<TasksTableData>, rows);
        QFETCH(qsizetype, days);
        QFETCH(bool, ordered);
        const TaskList list(rows);
        QCOMPARE(list.size(), rows.size());
        QCOMPARE(list.isEmpty(), rows.isEmpty());
        QCOMPARE(list.dayCount(), days);
        QCOMPARE(list.isOrdered(), ordered);
        QCOMPARE(list.toList(), rows);
        for (qsizetype i = 0; i < rows.size(); ++i)
            QCOMPARE(list.at(i), rows.at(i));
        QCOMPARE(QList<TasksTableData>(list.begin(), list.end()), rows);
        qsizetype first = 0;
        for (qsizetype d = 0; d < list.dayCount(); ++d) {
            QCOMPARE(list.dayOffset(d), first);
            first += list.day(d).size();
        }
    }

    void findsDaysAndIds()
    {
        const TaskList list(threeDays());
        QCOMPARE(list.findDay(QStringLiteral("2025-03-03")), 0);
        QCOMPARE(list.findDay(QStringLiteral("2025-03-01")), 2);
        QCOMPARE(list.findDay(QStringLiteral("2025-03-04")), -1);
        // A key that only starts like a stored day must not match, so day keys are compared whole.
        QCOMPARE(list.findDay(QStringLiteral("2025-03-015")), -1);
        // indexOfId returns the flat position: c2 is the fifth row, so index 4.
        QCOMPARE(list.indexOfId(QStringLiteral("c2")), 4);
        QCOMPARE(list.indexOfId(QStringLiteral("c2"), QStringLiteral("2025-03-01")), 4);
        // A wrong day hint still finds the row.
        QCOMPARE(list.indexOfId(QStringLiteral("a2"), QStringLiteral("2025-03-01")), 1);
        QCOMPARE(list.indexOfId(QStringLiteral("zz")), -1);

        // Here the days ascend, yet findDay must still return run 1 for the second day.
        const TaskList unordered({row(QStringLiteral("x"), QStringLiteral("2025-01-01")),
                                  row(QStringLiteral("y"), QStringLiteral("2025-01-02"))});
        QCOMPARE(unordered.findDay(QStringLiteral("2025-01-02")), 1);
    }

    // Edits copy the run they change and share every other run with the list they came from,
    // which keeps its rows.
    void editsCopyOnlyTheirRun()
    {
        const TaskList original(threeDays());
        TaskList edited = original;
        // Flat index 3 is c1, the first row of the third run (offsets 0, 2, 3), so only run 2 may
        // stop being shared with the original.
        edited.replace(3, original.at(3).copyWith(QStringLiteral("renamed")));
        QCOMPARE(edited.at(3).title, QStringLiteral("renamed"));
        QCOMPARE(original.at(3).title, QStringLiteral("title of c1"));
        QVERIFY(edited.day(0).isSharedWith(original.day(0)));
        QVERIFY(edited.day(1).isSharedWith(original.day(1)));
        QVERIFY(!edited.day(2).isSharedWith(original.day(2)));
        QVERIFY(edited != original);

        // Emptying run 1 removes b1's run: the count falls to 2, the last run's offset falls from
        // 3 to 2, so c1 moves from index 3 to 2, while the original keeps all 6 rows.
        TaskList dropped = original;
        dropped.setDay(1, {});
        QCOMPARE(idsOf(dropped),
                 (QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("c1"),
                              QStringLiteral("c2"), QStringLiteral("c3")}));
        QCOMPARE(dropped.dayCount(), 2);
        QCOMPARE(dropped.dayOffset(1), 2);
        QCOMPARE(dropped.at(2).id, QStringLiteral("c1"));
        QCOMPARE(original.size(), 6);
    }

    // Lists with the same rows are equal however their runs were made.
    void equalityIsByRows()
    {
        // The runs have sizes 2, 1, 0 and 3 and are built from slices of separate threeDays calls,
        // so equality cannot rest on shared storage.
        QList<TaskList::Day> runs{threeDays().mid(0, 2), threeDays().mid(2, 1), {}, threeDays().mid(3)};
        const TaskList fromRuns = TaskList::fromDays(runs);
        QCOMPARE(fromRuns.dayCount(), 3); // the empty run is dropped
        QVERIFY(fromRuns == TaskList(threeDays()));
        QVERIFY(TaskList() == TaskList(QList<TasksTableData>()));
        // mid(1) drops a1, so the rows differ and the lists must compare unequal.
        QVERIFY(TaskList(threeDays().mid(1)) != TaskList(threeDays()));
    }
};

QTEST_GUILESS_MAIN(TestTaskList)
#include "tst_task_list.moc"
