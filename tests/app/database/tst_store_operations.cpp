// The operations on tasks, projects, days and focus sessions on a real file: main paths,
// failures with their rollback, and the edge cases that matter to the workspace.

#include "store_test_support.h"

#include <QtTest>

using namespace quorvel;
using namespace quorvel::test;

using EmptyWrite = std::function<void(quorvel::AppDatabase &)>;
// Registers the std::function alias so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(EmptyWrite)

namespace {
// Ids in list order, so one comparison checks both which rows are present and how they are
// ordered.
QStringList idsOf(const QList<TasksTableData> &tasks)
{
    QStringList ids;
    for (const TasksTableData &t : tasks)
        ids.append(t.id);
    return ids;
}
} // namespace

class TestStoreOperations : public QObject {
    Q_OBJECT

private slots:
    // Worked order: n5 is on the later day 2025-03-03 and comes first despite priority 5. Then on
    // 2025-03-02, p0 comes before p1.
    void getAllTasksOrdersByDayThenPriority()
    {
        StoreFixture f;
        await(f.store->createTask(newTask(QStringLiteral("p1"), QStringLiteral("2025-03-02"), 1)));
        await(f.store->createTask(newTask(QStringLiteral("p0"), QStringLiteral("2025-03-02"), 0)));
        await(f.store->createTask(newTask(QStringLiteral("n5"), QStringLiteral("2025-03-03"), 5)));
        QCOMPARE(idsOf(await(f.store->getAllTasks())),
                 (QStringList{QStringLiteral("n5"), QStringLiteral("p0"), QStringLiteral("p1")}));
    }

    // Only id, title and the two dates are set. Every absent field must take its column default:
    // NULL worked-on day and notes, false flags, priority 0, project "work".
    void createTaskWritesOnlyPresentFields()
    {
        StoreFixture f;
        TasksTableCompanion minimal;
        minimal.id = QStringLiteral("m");
        // Assigning an empty QString makes title present. It is stored as empty text, which NOT
        // NULL accepts.
        minimal.title = QString();
        minimal.dateCreated = QStringLiteral("2025-03-01");
        minimal.dateAssigned = QStringLiteral("2025-03-02");
        QVERIFY(await(f.store->createTask(minimal)) > 0);
        const TasksTableData expected{QStringLiteral("m"),
                                      QString(),
                                      QStringLiteral("2025-03-01"),
                                      QStringLiteral("2025-03-02"),
                                      std::nullopt,
                                      false,
                                      false,
                                      false,
                                      std::nullopt,
                                      std::nullopt,
                                      0,
                                      QStringLiteral("work")};
        const auto tasks = await(f.store->getAllTasks());
        QCOMPARE(tasks.size(), 1);
        QVERIFY(tasks.first() == expected);
    }

    void createTaskFailuresLeaveNothing_data()
    {
        // Whether the row reuses the id "a" that already exists.
        QTest::addColumn<bool>("duplicate");
        // Whether the row's title is left absent.
        QTest::addColumn<bool>("missingTitle");
        QTest::newRow("existing id") << true << false;
        QTest::newRow("required field absent") << false << true;
    }
    // Either failure must leave the rows as they were. The connection must then still accept
    // writes: adding c brings the count to 2 (a and c), both through the store and on disk.
    void createTaskFailuresLeaveNothing()
    {
        QFETCH(bool, duplicate);
        QFETCH(bool, missingTitle);
        StoreFixture f;
        await(f.store->createTask(newTask(QStringLiteral("a"), QStringLiteral("2025-03-02"), 0)));
        const auto before = await(f.store->getAllTasks());
        TasksTableCompanion row =
            newTask(duplicate ? QStringLiteral("a") : QStringLiteral("b"), QStringLiteral("2025-03-05"), 3);
        // With title absent the insert cannot supply it, and the NOT NULL column refuses the row.
        if (missingTitle)
            row.title.reset();
        QVERIFY(!failureOf(f.store->createTask(row)).isEmpty());
        QCOMPARE(await(f.store->getAllTasks()), before);
        // The connection stays usable after a failed statement.
        await(f.store->createTask(newTask(QStringLiteral("c"), QStringLiteral("2025-03-05"), 0)));
        QCOMPARE(await(f.store->getAllTasks()).size(), 2);
        RawDb raw(f.path());
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM tasks_table")), QStringLiteral("2"));
    }

    // A row with every field set survives delete and re-create through fromData unchanged.
    // deleteTask returns the number of rows removed: 1, then 0 for the id that is already gone.
    void deleteThenUndoRestoresTheSameRow()
    {
        StoreFixture f;
        TasksTableCompanion full =
            newTask(QStringLiteral("a"), QStringLiteral("2025-03-02"), 4, QStringLiteral("p9"), true);
        full.dateCreated = QStringLiteral("2025-02-27");
        full.isCompleted = true;
        full.isLocked = true;
        full.notes = std::optional<QString>(QStringLiteral("**notes**"));
        full.richNotes = std::optional<QString>(QStringLiteral("[{\"insert\":\"x\"}]"));
        await(f.store->createTask(full));
        const TasksTableData original = await(f.store->getAllTasks()).first();
        QCOMPARE(await(f.store->deleteTask(QStringLiteral("a"))), 1);
        QCOMPARE(await(f.store->deleteTask(QStringLiteral("a"))), 0);
        QVERIFY(await(f.store->getAllTasks()).isEmpty());
        await(f.store->createTask(TasksTableCompanion::fromData(original)));
        QVERIFY(await(f.store->getAllTasks()).first() == original);
    }

    // Fields left out of the update struct keep their stored values. The call returns the number
    // of rows matched: 1 for "a", 0 for an unknown id.
    void updateTaskFieldsWritesOnlyTheGivenFields()
    {
        StoreFixture f;
        TasksTableCompanion row = newTask(QStringLiteral("a"), QStringLiteral("2025-03-02"), 3);
        row.isCompleted = true;
        row.notes = std::optional<QString>(QStringLiteral("keep"));
        await(f.store->createTask(row));
        const TasksTableData before = await(f.store->getAllTasks()).first();

        QCOMPARE(await(f.store->updateTaskFields(QStringLiteral("a"), {.isCompleted = false})), 1);
        TasksTableData expected = before;
        expected.isCompleted = false;
        QVERIFY(await(f.store->getAllTasks()).first() == expected);

        QCOMPARE(await(f.store->updateTaskFields(QStringLiteral("a"), {.title = QStringLiteral("renamed"),
                                                                       .notes = QString(),
                                                                       .richNotes = QStringLiteral("{}")})),
                 1);
        expected.title = QStringLiteral("renamed");
        expected.notes = QString(); // an empty text stays an empty text, not NULL
        expected.richNotes = QStringLiteral("{}");
        QVERIFY(await(f.store->getAllTasks()).first() == expected);
        RawDb raw(f.path());
        // typeof confirms that the empty notes value reached the file as text.
        QCOMPARE(raw.value(QStringLiteral("SELECT typeof(notes) FROM tasks_table")), QStringLiteral("text"));

        QCOMPARE(await(f.store->updateTaskFields(QStringLiteral("missing"), {.title = QStringLiteral("x")})),
                 0);
    }

    // A write with nothing to change runs no statement: while another connection holds the
    // write lock, any statement would wait for the busy timeout and fail.
    void writeWithNothingToChangeRunsNothing_data()
    {
        // Each row is a call that has nothing to write.
        QTest::addColumn<EmptyWrite>("write");
        QTest::newRow("updateTaskFields without fields") << EmptyWrite(
            [](AppDatabase &store) { QCOMPARE(await(store.updateTaskFields(QStringLiteral("a"), {})), 0); });
        QTest::newRow("updateTaskPriorities without ids")
            << EmptyWrite([](AppDatabase &store) { await(store.updateTaskPriorities({})); });
    }
    // The raw connection holds an exclusive transaction for the whole call. The call must
    // therefore finish without touching the file, and the rows must be unchanged after the lock is
    // released.
    void writeWithNothingToChangeRunsNothing()
    {
        QFETCH(EmptyWrite, write);
        StoreFixture f;
        await(f.store->createTask(newTask(QStringLiteral("a"), QStringLiteral("2025-03-02"), 3)));
        await(f.store->createTask(newTask(QStringLiteral("b"), QStringLiteral("2025-03-02"), 5)));
        const auto before = await(f.store->getAllTasks());
        RawDb raw(f.path());
        // Taken before the write and released after it, so the write runs while the lock is held.
        QVERIFY(raw.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        write(*f.store);
        QVERIFY(raw.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(raw.allTasks(), before);
        QCOMPARE(await(f.store->getAllTasks()), before);
    }

    // Ids get priorities by their position in the list, whatever their day: b 0, other 1 (even
    // though it is on 2025-03-01), a 2. rest is not listed and keeps 4.
    void updateTaskPrioritiesRenumbersInListOrder()
    {
        StoreFixture f;
        await(f.store->createTask(newTask(QStringLiteral("a"), QStringLiteral("2025-03-02"), 7)));
        await(f.store->createTask(newTask(QStringLiteral("b"), QStringLiteral("2025-03-02"), 9999)));
        await(f.store->createTask(newTask(QStringLiteral("other"), QStringLiteral("2025-03-01"), 5)));
        await(f.store->createTask(newTask(QStringLiteral("rest"), QStringLiteral("2025-03-02"), 4)));
        await(f.store->updateTaskPriorities(
            {QStringLiteral("b"), QStringLiteral("other"), QStringLiteral("a")}));
        RawDb raw(f.path());
        QCOMPARE(raw.rows(QStringLiteral("SELECT id, priority FROM tasks_table ORDER BY id")),
                 (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("2")},
                                     {QStringLiteral("b"), QStringLiteral("0")},
                                     {QStringLiteral("other"), QStringLiteral("1")},
                                     {QStringLiteral("rest"), QStringLiteral("4")}}));
        // The store's view and the file agree after the write.
        QCOMPARE(await(f.store->getAllTasks()), raw.allTasks());
    }

    // The new row and the section's new numbers in one write: all of it, or (a refused
    // update in the middle) none of it, not even the new row.
    void createTaskInOrder_data()
    {
        // When set, a trigger makes the update of b fail.
        QTest::addColumn<bool>("refuse");
        QTest::newRow("written") << false;
        QTest::newRow("refused in the middle") << true;
    }
    // Inserting "new" at position 1 of a, new, b gives a 0, new 1, b 2, while "other" on another
    // day keeps 1. With the trigger, the whole write must fail, including the new row.
    void createTaskInOrder()
    {
        QFETCH(bool, refuse);
        StoreFixture f;
        await(f.store->createTask(newTask(QStringLiteral("a"), QStringLiteral("2025-03-02"), 0)));
        await(f.store->createTask(newTask(QStringLiteral("b"), QStringLiteral("2025-03-02"), 1)));
        await(f.store->createTask(newTask(QStringLiteral("other"), QStringLiteral("2025-03-01"), 1)));
        const auto before = await(f.store->getAllTasks());
        if (refuse) {
            RawDb raw(f.path());
            QVERIFY(raw.exec(
                QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tasks_table WHEN new.id = 'b' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
        }
        const QStringList order{QStringLiteral("a"), QStringLiteral("new"), QStringLiteral("b")};
        QFuture<qint64> write = f.store->createTaskInOrder(
            newTask(QStringLiteral("new"), QStringLiteral("2025-03-02"), 1), order);
        RawDb raw(f.path());
        if (refuse) {
            // The failure text includes the trigger's RAISE message.
            QVERIFY(failureOf(write).contains(QLatin1String("refused")));
            QCOMPARE(raw.allTasks(), before);
            QCOMPARE(await(f.store->getAllTasks()), before);
            return;
        }
        await(write);
        QCOMPARE(raw.rows(QStringLiteral("SELECT id, priority FROM tasks_table ORDER BY id")),
                 (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("0")},
                                     {QStringLiteral("b"), QStringLiteral("2")},
                                     {QStringLiteral("new"), QStringLiteral("1")},
                                     {QStringLiteral("other"), QStringLiteral("1")}}));
        QCOMPARE(await(f.store->getAllTasks()), raw.allTasks());
    }

    // The trigger refuses b's update after a's has run. a's new priority must be undone too,
    // leaving both rows as they were.
    void updateTaskPrioritiesRollsBackOnFailure()
    {
        StoreFixture f;
        await(f.store->createTask(newTask(QStringLiteral("a"), QStringLiteral("2025-03-02"), 7)));
        await(f.store->createTask(newTask(QStringLiteral("b"), QStringLiteral("2025-03-02"), 8)));
        const auto before = await(f.store->getAllTasks());
        {
            RawDb raw(f.path());
            // A trigger that refuses the second update in the middle of the transaction.
            QVERIFY(raw.exec(
                QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tasks_table WHEN new.id = 'b' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
        }
        QVERIFY(failureOf(f.store->updateTaskPriorities({QStringLiteral("a"), QStringLiteral("b")}))
                    .contains(QLatin1String("refused")));
        RawDb raw(f.path());
        QCOMPARE(raw.allTasks(), before);
        QCOMPARE(await(f.store->getAllTasks()), before);
    }

    // A second project with an existing id fails with SQLite's UNIQUE error. The list shows "work"
    // first, and the new project's createdAt is in local time and within ten minutes of the real
    // current time.
    void projects()
    {
        StoreFixture f;
        await(f.store->createProject(QStringLiteral("1700000000000000"), QStringLiteral("Side")));
        QVERIFY(failureOf(f.store->createProject(QStringLiteral("1700000000000000"), QStringLiteral("Other")))
                    .contains(QLatin1String("UNIQUE")));
        const auto projects = await(f.store->getProjects());
        QCOMPARE(projects.size(), 2);
        QCOMPARE(projects.at(0).id, QStringLiteral("work"));
        QCOMPARE(projects.at(1).name, QStringLiteral("Side"));
        QVERIFY(qAbs(projects.at(1).createdAt.secsTo(QDateTime::currentDateTime())) < 600);
        QCOMPARE(projects.at(1).createdAt.timeSpec(), Qt::LocalTime);
    }

    // Recording an existing day adds no second row and keeps its created_at (42 here). Days come
    // back newest first, with 2024-12-31 last.
    void recordedDays()
    {
        StoreFixture f;
        for (const char *day : {"2025-01-09", "2025-01-10", "2024-12-31"})
            await(f.store->recordStandupDay(QString::fromLatin1(day)));
        {
            RawDb raw(f.path());
            raw.exec(QStringLiteral("UPDATE standup_days SET created_at = 42 WHERE date = '2025-01-09'"));
        }
        await(f.store->recordStandupDay(QStringLiteral("2025-01-09")));
        QCOMPARE(await(f.store->getRecordedStandupDays()),
                 (QStringList{QStringLiteral("2025-01-10"), QStringLiteral("2025-01-09"),
                              QStringLiteral("2024-12-31")}));
        RawDb raw(f.path());
        QCOMPARE(raw.value(QStringLiteral("SELECT created_at FROM standup_days WHERE date='2025-01-09'")),
                 QStringLiteral("42"));
    }

    // Only unfinished tasks of the from-day are copied to the to-day, and the to-day is recorded.
    // "old" (another day) and "done" (completed) stay where they are.
    void rollCarriesOpenItemsOfTheLatestDay()
    {
        StoreFixture f;
        await(f.store->recordStandupDay(QStringLiteral("2025-03-01")));
        await(f.store->recordStandupDay(QStringLiteral("2025-03-03")));
        await(f.store->createTask(newTask(QStringLiteral("old"), QStringLiteral("2025-03-01"), 0)));
        TasksTableCompanion blocker =
            newTask(QStringLiteral("X"), QStringLiteral("2025-03-03"), 2, QStringLiteral("p7"), true);
        blocker.dateCreated = QStringLiteral("2025-02-20");
        blocker.notes = std::optional<QString>(std::nullopt);
        blocker.richNotes = std::optional<QString>(QStringLiteral("{\"doc\":1}"));
        blocker.isLocked = true;
        await(f.store->createTask(blocker));
        TasksTableCompanion done = newTask(QStringLiteral("done"), QStringLiteral("2025-03-03"), 1);
        done.isCompleted = true;
        await(f.store->createTask(done));

        await(f.store->rollOpenItemsForward(QStringLiteral("2025-03-03"), QStringLiteral("2025-03-05")));
        const auto afterOnce = await(f.store->getAllTasks());
        RawDb raw(f.path());
        QCOMPARE(afterOnce, raw.allTasks());
        const TasksTableData copy = afterOnce.first();
        // The copy's id is the source id plus "_roll_" and the to-day. Its assigned and worked-on
        // days become 2025-03-05 and its lock is cleared. Creation day, blocker flag, rich notes,
        // priority 2 and project p7 are carried over.
        const TasksTableData expected{QStringLiteral("X_roll_2025-03-05"),
                                      QStringLiteral("title of X"),
                                      QStringLiteral("2025-02-20"),
                                      QStringLiteral("2025-03-05"),
                                      QStringLiteral("2025-03-05"),
                                      false,
                                      false,
                                      true,
                                      std::nullopt,
                                      QStringLiteral("{\"doc\":1}"),
                                      2,
                                      QStringLiteral("p7")};
        QVERIFY(copy == expected);
        // The new day 2025-03-05 comes first. On 2025-03-03, done (priority 1) comes before X (2),
        // and "old" from 2025-03-01 comes last.
        QCOMPARE(idsOf(afterOnce), (QStringList{QStringLiteral("X_roll_2025-03-05"), QStringLiteral("done"),
                                                QStringLiteral("X"), QStringLiteral("old")}));
        QCOMPARE(await(f.store->getRecordedStandupDays()),
                 (QStringList{QStringLiteral("2025-03-05"), QStringLiteral("2025-03-03"),
                              QStringLiteral("2025-03-01")}));

        // Again: nothing new. After the user deleted the copy: it comes back.
        await(f.store->rollOpenItemsForward(QStringLiteral("2025-03-03"), QStringLiteral("2025-03-05")));
        QCOMPARE(await(f.store->getAllTasks()), afterOnce);
        await(f.store->deleteTask(QStringLiteral("X_roll_2025-03-05")));
        await(f.store->rollOpenItemsForward(QStringLiteral("2025-03-03"), QStringLiteral("2025-03-05")));
        // The count is back to that of the first roll, so the deleted copy was made again.
        QCOMPARE(await(f.store->getAllTasks()).size(), afterOnce.size());
        // A copy of a copy grows the id.
        await(f.store->rollOpenItemsForward(QStringLiteral("2025-03-05"), QStringLiteral("2025-03-06")));
        QCOMPARE(await(f.store->getAllTasks()).first().id,
                 QStringLiteral("X_roll_2025-03-05_roll_2025-03-06"));
    }

    // A roll whose from-day and to-day are the same copies nothing and records no day.
    void rollWithEqualDaysDoesNothing()
    {
        StoreFixture f;
        await(f.store->createTask(newTask(QStringLiteral("a"), QStringLiteral("2025-03-03"), 0)));
        await(f.store->rollOpenItemsForward(QStringLiteral("2025-03-03"), QStringLiteral("2025-03-03")));
        QCOMPARE(await(f.store->getAllTasks()).size(), 1);
        QVERIFY(await(f.store->getRecordedStandupDays()).isEmpty());
    }

    // One failed insert must undo the whole roll: no copy of a remains and 2025-03-05 is not
    // recorded.
    void rollFailureLeavesNothing()
    {
        StoreFixture f;
        await(f.store->createTask(newTask(QStringLiteral("a"), QStringLiteral("2025-03-03"), 0)));
        await(f.store->createTask(newTask(QStringLiteral("b"), QStringLiteral("2025-03-03"), 1)));
        // The id of b's copy exists on another day, so its insert fails halfway.
        await(f.store->createTask(
            newTask(QStringLiteral("b_roll_2025-03-05"), QStringLiteral("2025-01-01"), 0)));
        const auto before = await(f.store->getAllTasks());
        QVERIFY(failureOf(
                    f.store->rollOpenItemsForward(QStringLiteral("2025-03-03"), QStringLiteral("2025-03-05")))
                    .contains(QLatin1String("UNIQUE")));
        QCOMPARE(await(f.store->getAllTasks()), before);
        QVERIFY(await(f.store->getRecordedStandupDays()).isEmpty());
        RawDb raw(f.path());
        QCOMPARE(raw.allTasks(), before);
    }

    // Seeding adds eight demo tasks and records no day. Seeding again before any day is recorded
    // re-adds deleted rows and leaves renamed ones alone.
    void seedWorkDemoHistory()
    {
        StoreFixture f;
        await(f.store->seedWorkDemoHistory());
        const auto tasks = await(f.store->getAllTasks());
        QCOMPARE(tasks.size(), 8);
        QVERIFY(await(f.store->getRecordedStandupDays()).isEmpty());
        const TasksTableData expected{QStringLiteral("work_demo_2025-06-18_2"),
                                      QStringLiteral("Reviewed release checklist"),
                                      QStringLiteral("2025-06-18"),
                                      QStringLiteral("2025-06-18"),
                                      QStringLiteral("2025-06-18"),
                                      true,
                                      false,
                                      false,
                                      QStringLiteral("Demo history for previewing project navigation."),
                                      std::nullopt,
                                      2,
                                      QStringLiteral("work")};
        QVERIFY(std::find(tasks.begin(), tasks.end(), expected) != tasks.end());
        // Newest day first. The two 2025-02-12 rows follow priority, _0 before _1.
        QCOMPARE(idsOf(tasks),
                 (QStringList{
                     QStringLiteral("work_demo_2026-07-17_7"), QStringLiteral("work_demo_2026-05-08_6"),
                     QStringLiteral("work_demo_2026-03-24_5"), QStringLiteral("work_demo_2026-01-15_4"),
                     QStringLiteral("work_demo_2025-11-07_3"), QStringLiteral("work_demo_2025-06-18_2"),
                     QStringLiteral("work_demo_2025-02-12_0"), QStringLiteral("work_demo_2025-02-12_1")}));
        // Index 4 is the 2025-11-07 row and index 1 is the 2026-05-08 row, both left unfinished.
        QCOMPARE(tasks.at(4).isCompleted, false);
        QCOMPARE(tasks.at(1).isCompleted, false);
        QCOMPARE(tasks.at(7).title, QStringLiteral("Follow up on design review"));

        // Before any day is recorded the file is still new: a missing row is put back, a
        // renamed one keeps its name.
        await(f.store->updateTaskFields(QStringLiteral("work_demo_2026-07-17_7"),
                                        {.title = QStringLiteral("mine")}));
        await(f.store->deleteTask(QStringLiteral("work_demo_2025-06-18_2")));
        // Still no recorded day, so this run fills in the deleted row again.
        await(f.store->seedWorkDemoHistory());
        const auto again = await(f.store->getAllTasks());
        QCOMPARE(again.size(), 8);
        QCOMPARE(again.first().title, QStringLiteral("mine"));
        QVERIFY(std::find(again.begin(), again.end(), expected) != again.end());
    }

    // A file with a recorded day has been used: demo rows never come (back) into it.
    void noDemoRowsIntoAUsedFile_data()
    {
        // Whether demo rows were seeded before the first day was recorded.
        QTest::addColumn<bool>("seededFirst");
        QTest::newRow("a demo row deleted after the first day") << true;
        QTest::newRow("a person's file that never had them") << false;
    }
    // Once a day is recorded, seeding changes nothing: seven rows remain (eight seeded, one
    // deleted), or none in a file that was never seeded.
    void noDemoRowsIntoAUsedFile()
    {
        QFETCH(bool, seededFirst);
        StoreFixture f;
        if (seededFirst)
            await(f.store->seedWorkDemoHistory());
        await(f.store->recordStandupDay(QStringLiteral("2025-03-05")));
        if (seededFirst)
            await(f.store->deleteTask(QStringLiteral("work_demo_2025-06-18_2")));
        const auto before = await(f.store->getAllTasks());
        // A fresh store on the same file makes the same decision, so it rests on what the file
        // holds.
        f.reopen();
        await(f.store->seedWorkDemoHistory());
        QCOMPARE(await(f.store->getAllTasks()), before);
        QCOMPARE(RawDb(f.path()).allTasks().size(), seededFirst ? 7 : 0);
    }

    // Ids are microseconds, unique within the file: a record whose instant is taken takes the
    // next free microsecond rather than failing on the key and losing its seconds.
    void focusSessionIdsNeverCollide_data()
    {
        // Clock offsets in milliseconds from 09:30, one per recorded session.
        QTest::addColumn<QList<int>>("offsetsMs");
        QTest::addColumn<bool>("reopenBetween");
        // Each id minus the start instant, in microseconds.
        QTest::addColumn<QList<qint64>>("expectedMicros");
        QTest::newRow("two within one millisecond") << QList<int>{0, 0} << false << QList<qint64>{0, 1};
        QTest::newRow("the same instant in a later run") << QList<int>{0, 0} << true << QList<qint64>{0, 1};
        QTest::newRow("the clock stepped back onto old ids")
            << QList<int>{0, 0, 5, 0} << false << QList<qint64>{0, 1, 5000, 2};
    }
    // Each duration is 60 plus the running total, so the durations are 60, 120, 240 and 480 and
    // each one is distinct. The sum of stored seconds must match the local total, which proves no
    // record was lost. Worked ids: offsets 0, 0, 5, 0 give 0, 1 (0 is taken), 5000, and then 2 (0
    // and 1 are taken).
    void focusSessionIdsNeverCollide()
    {
        QFETCH(QList<int>, offsetsMs);
        QFETCH(bool, reopenBetween);
        QFETCH(QList<qint64>, expectedMicros);
        StoreFixture f;
        const QDateTime start(QDate(2025, 3, 5), QTime(9, 30));
        qint64 seconds = 0;
        for (int offset : offsetsMs) {
            if (reopenBetween)
                f.reopen();
            f.clock->set(start.addMSecs(offset));
            await(f.store->recordFocusSession(true, 60 + seconds));
            seconds += 60 + seconds;
        }
        QList<qint64> micros;
        qint64 stored = 0;
        for (const FocusSession &session : await(f.store->getFocusSessions())) {
            // An id is the session's instant in microseconds since the epoch.
            micros.append(session.id.toLongLong() - start.toMSecsSinceEpoch() * 1000);
            // Microseconds since the epoch in 2025 have 16 digits.
            QCOMPARE(session.id.size(), 16);
            stored += session.seconds;
        }
        std::sort(micros.begin(), micros.end());
        std::sort(expectedMicros.begin(), expectedMicros.end());
        QCOMPARE(micros, expectedMicros);
        QCOMPARE(stored, seconds);
    }

    // Sessions of 0 or −3 seconds are not stored, so five calls leave three sessions. Each session
    // is dated by the clock's day at recording time, and the list comes back newest day first.
    void focusSessions()
    {
        StoreFixture f;
        f.clock->set(QDateTime(QDate(2025, 3, 5), QTime(9, 30)));
        await(f.store->recordFocusSession(true, 1500));
        await(f.store->recordFocusSession(false, 0));
        await(f.store->recordFocusSession(false, -3));
        f.clock->set(QDateTime(QDate(2025, 3, 4), QTime(23, 0)));
        await(f.store->recordFocusSession(false, 60));
        f.clock->set(QDateTime(QDate(2025, 3, 6), QTime(0, 0, 5)));
        await(f.store->recordFocusSession(true, 3600)); // began the evening before: filed under the new day
        const auto sessions = await(f.store->getFocusSessions());
        QCOMPARE(sessions.size(), 3);
        QCOMPARE(sessions.at(0).date, QStringLiteral("2025-03-06"));
        QCOMPARE(sessions.at(1).date, QStringLiteral("2025-03-05"));
        QCOMPARE(sessions.at(2).date, QStringLiteral("2025-03-04"));
        QCOMPARE(sessions.at(1).seconds, 1500);
        QVERIFY(sessions.at(1).completed);
        QCOMPARE(sessions.at(1).id,
                 QString::number(QDateTime(QDate(2025, 3, 5), QTime(9, 30)).toMSecsSinceEpoch() * 1000));
        QCOMPARE(sessions.at(1).id.size(), 16);

        // The same instant twice: the second takes the next microsecond.
        await(f.store->recordFocusSession(true, 5));
        QCOMPARE(await(f.store->getFocusSessions()).size(), 4);
    }
};

// Runs the tests without a GUI application object. The .moc include is required because Q_OBJECT
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestStoreOperations)
#include "tst_store_operations.moc"
