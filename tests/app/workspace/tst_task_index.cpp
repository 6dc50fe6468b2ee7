// The per-day lookups behind the workspace's derived lists and search: what is kept between
// lists that share days, and text lowered elsewhere giving the same answers as text lowered
// on demand.

#include "workspace/task_index.h"

#include <QtTest>

using namespace quorvel;

namespace {

TasksTableData row(const QString &id, const QString &day, const QString &title, const QString &project,
                   std::optional<QString> notes = std::nullopt)
{
    TasksTableData r;
    r.id = id;
    r.title = title;
    r.dateCreated = day;
    r.dateAssigned = day;
    r.projectId = project;
    r.notes = std::move(notes);
    return r;
}

TaskList history()
{
    return TaskList({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), QStringLiteral("Write REPORT"),
                         QStringLiteral("work")),
                     row(QStringLiteral("b"), QStringLiteral("2025-03-05"), QStringLiteral("Lunch"),
                         QStringLiteral("side"), QStringLiteral("the Report is late")),
                     row(QStringLiteral("c"), QStringLiteral("2025-03-04"), QStringLiteral("Ärger melden"),
                         QStringLiteral("work")),
                     row(QStringLiteral("d"), QStringLiteral("2025-03-02"), QStringLiteral("report draft"),
                         QStringLiteral("side"))});
}

QStringList idsAt(const TaskIndex &index, const QString &query,
                  const std::optional<QString> &project = std::nullopt)
{
    QStringList ids;
    for (const TasksTableData &r : index.rowsAt(index.search(query, SearchScope::everything, project)))
        ids.append(r.id);
    return ids;
}

} // namespace

class TestTaskIndex : public QObject {
    Q_OBJECT

private slots:
    void daysAndSections()
    {
        const TaskList list = history();
        TaskIndex index;
        index.rebuild(&list);
        QCOMPARE(index.rowsFor(QStringLiteral("2025-03-05"), QStringLiteral("work"), false).size(), 1);
        QCOMPARE(index.rowsFor(QStringLiteral("2025-03-05"), QStringLiteral("work"), true).size(), 0);
        QCOMPARE(index.rowsFor(QStringLiteral("2025-03-03"), QStringLiteral("work"), false).size(), 0);
        QCOMPARE(index.datesOf(QStringLiteral("side"), QDate(2025, 3, 10)),
                 (QList<QDate>{QDate(2025, 3, 10), QDate(2025, 3, 5), QDate(2025, 3, 2)}));
        QCOMPARE(index.datesOf(QStringLiteral("none"), QDate(2025, 3, 10)), QList<QDate>{QDate(2025, 3, 10)});
    }

    // Text lowered on another thread and handed back gives the same answers as text lowered
    // on demand; a hand-back for a day that is no longer in the list is ignored.
    void loweredElsewhereAnswersTheSame()
    {
        const TaskList list = history();
        TaskIndex onDemand;
        onDemand.rebuild(&list);
        TaskIndex handedBack;
        handedBack.rebuild(&list);
        const QList<TaskList::Day> days = handedBack.daysToLower();
        QCOMPARE(days.size(), 3);
        for (const TaskList::Day &day : days)
            handedBack.addLowered(day, TaskIndex::lower(day));
        QVERIFY(handedBack.daysToLower().isEmpty());
        const TaskList::Day stranger{row(QStringLiteral("x"), QStringLiteral("2025-03-05"),
                                         QStringLiteral("x"), QStringLiteral("work"))};
        handedBack.addLowered(stranger, TaskIndex::lower(stranger));

        for (const QString &query : {QStringLiteral("report"), QStringLiteral("ärger"),
                                     QStringLiteral("late"), QStringLiteral("x")}) {
            QCOMPARE(idsAt(handedBack, query), idsAt(onDemand, query));
        }
        QCOMPARE(idsAt(handedBack, QStringLiteral("report")), (QStringList{"a", "b", "d"}));
        QCOMPARE(idsAt(handedBack, QStringLiteral("report"), QStringLiteral("side")),
                 (QStringList{"b", "d"}));
    }

    // After a write the new list shares all but the written day: only that day is lowered
    // again, and a renamed row is found by its new title, not its old one.
    void aNewListKeepsWhatItShares()
    {
        const TaskList before = history();
        TaskIndex index;
        index.rebuild(&before);
        QCOMPARE(idsAt(index, QStringLiteral("repo")), (QStringList{"a", "b", "d"}));
        QVERIFY(index.daysToLower().isEmpty());

        TaskList after = before;
        after.replace(3, after.at(3).copyWith(QStringLiteral("Invoice")));
        index.rebuild(&after);
        QCOMPARE(index.daysToLower().size(), 1);
        // "report" extends "repo", but the matches of the old list are not narrowed.
        QCOMPARE(idsAt(index, QStringLiteral("report")), (QStringList{"a", "b"}));
        QCOMPARE(idsAt(index, QStringLiteral("invoice")), (QStringList{"d"}));
    }
};

QTEST_GUILESS_MAIN(TestTaskIndex)
#include "tst_task_index.moc"
