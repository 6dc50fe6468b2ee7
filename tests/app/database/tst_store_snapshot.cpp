// getAllTasks answers from a snapshot after the first read. Whatever happens to the file,
// through the store or through another connection, its answer must equal a fresh read.
// Long random sequences with fixed seeds, so a failure can be replayed.

#include "store_test_support.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace quorvel;
using namespace quorvel::test;

class TestStoreSnapshot : public QObject {
    Q_OBJECT

    QRandomGenerator m_random;
    QStringList m_knownIds;

    int pick(int bound) { return int(m_random.bounded(bound)); }
    QString day() { return QStringLiteral("2025-03-0%1").arg(1 + pick(6)); }
    QString someId()
    {
        if (m_knownIds.isEmpty() || pick(10) == 0)
            return QStringLiteral("ghost%1").arg(pick(5));
        return m_knownIds.at(pick(int(m_knownIds.size())));
    }
    std::optional<QString> maybeText()
    {
        switch (pick(4)) {
        case 0:
            return std::nullopt;
        case 1:
            return QString();
        case 2:
            return QStringLiteral("ü note \U0001F600 %1").arg(pick(100));
        default:
            return QStringLiteral("note %1").arg(pick(100));
        }
    }

    void createOne(AppDatabase &store)
    {
        const QString id =
            pick(15) == 0 && !m_knownIds.isEmpty() ? someId() : QStringLiteral("t%1").arg(pick(1 << 30));
        TasksTableCompanion row =
            newTask(id, day(), pick(4) == 0 ? 9999 : pick(5),
                    pick(2) ? QStringLiteral("work") : QStringLiteral("p%1").arg(pick(3)), pick(3) == 0);
        if (pick(3) == 0)
            row.priority.reset();
        row.notes = maybeText();
        row.isCompleted = pick(3) == 0;
        try {
            await(store.createTask(row));
            m_knownIds.append(id);
        } catch (const DatabaseError &) {
        }
    }

    void step(AppDatabase &store, RawDb &raw)
    {
        const int kind = pick(10);
        if (qEnvironmentVariableIsSet("STORE_TRACE"))
            qInfo("step kind %d", kind);
        switch (kind) {
        case 0:
        case 1:
            createOne(store);
            break;
        case 2: {
            const bool title = pick(2), notes = pick(2), rich = pick(2), done = pick(2);
            TaskPatch patch;
            if (title)
                patch.title = QStringLiteral("renamed %1").arg(pick(9));
            if (notes)
                patch.notes = QStringLiteral("n");
            if (rich)
                patch.richNotes = QStringLiteral("{}");
            if (done)
                patch.isCompleted = pick(2) != 0;
            await(store.updateTaskFields(someId(), patch));
            break;
        }
        case 3:
            await(store.deleteTask(someId()));
            break;
        case 4: {
            QStringList ids;
            for (int i = pick(6); i > 0; --i)
                ids.append(someId());
            await(store.updateTaskPriorities(ids));
            break;
        }
        case 5: {
            const QString from = day();
            const QString to = day();
            try {
                await(store.rollOpenItemsForward(from, to));
                for (const TasksTableData &t : raw.allTasks())
                    if (!m_knownIds.contains(t.id))
                        m_knownIds.append(t.id);
            } catch (const DatabaseError &) {
            }
            break;
        }
        case 6:
            if (pick(5) == 0)
                await(store.seedWorkDemoHistory());
            break;
        case 7: {
            // Another connection changes the file behind the store's back.
            const QString id = someId();
            switch (pick(3)) {
            case 0:
                raw.exec(QStringLiteral(
                             "UPDATE tasks_table SET priority = %1, date_assigned = '%2' WHERE id = '%3'")
                             .arg(pick(5))
                             .arg(day(), id));
                break;
            case 1:
                raw.exec(QStringLiteral("DELETE FROM tasks_table WHERE id = '%1'").arg(id));
                break;
            default:
                raw.exec(QStringLiteral(
                             "INSERT OR IGNORE INTO tasks_table (id, title, date_created, date_assigned) "
                             "VALUES ('ext%1', 'outside', '2025-03-01', '%2')")
                             .arg(pick(1000))
                             .arg(day()));
                break;
            }
            break;
        }
        default:
            break; // only the read below
        }
    }

    static void checkDayReads(AppDatabase &store, RawDb &raw, int step)
    {
        const QList<TasksTableData> fresh = raw.allTasks();
        for (int d = 0; d <= 7; ++d) {
            const QString key = QStringLiteral("2025-03-0%1").arg(d);
            QList<TasksTableData> expected;
            for (const TasksTableData &t : fresh) {
                if (t.dateAssigned == key)
                    expected.append(t);
            }
            const QList<TasksTableData> answer = await<TaskList>(store.getTasksOfDay(key)).toList();
            if (answer != expected)
                QFAIL(qPrintable(
                    QStringLiteral("the day %1 differs from a fresh read after step %2 (%3 vs %4 rows)")
                        .arg(key)
                        .arg(step)
                        .arg(answer.size())
                        .arg(expected.size())));
        }
    }

private slots:
    void answersEqualAFreshRead_data()
    {
        QTest::addColumn<quint32>("seed");
        // The day index arrives in the background, with the snapshot already loaded or not;
        // the day's reads and the carry then go through it.
        QTest::addColumn<int>("indexAtStep");
        for (quint32 seed : {1u, 2u, 3u, 20250305u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed << -1;
        QTest::newRow("seed 1, index from the start") << 1u << 0;
        QTest::newRow("seed 2, index midway") << 2u << 200;
    }
    void answersEqualAFreshRead()
    {
        QFETCH(quint32, seed);
        QFETCH(int, indexAtStep);
        m_random.seed(seed);
        m_knownIds.clear();
        StoreFixture f;
        await(f.store->getProjects());
        RawDb raw(f.path());
        for (int i = 0; i < 400; ++i) {
            if (i == indexAtStep)
                QVERIFY(await(f.store->ensureDayIndex()));
            step(*f.store, raw);
            // A day's read is answered without the snapshot until the first full read, and
            // from it afterwards; both must equal that day's part of a fresh read.
            if (i % 5 == 0)
                checkDayReads(*f.store, raw, i);
            // Reads come now and then, so several writes can pile up between two of them.
            if (pick(3) == 0 || i == 399) {
                const TaskList held = await<TaskList>(f.store->getAllTasks());
                const QList<TasksTableData> answer = held.toList();
                const QList<TasksTableData> fresh = raw.allTasks();
                if (!held.isOrdered() || !onlyWholeDays(held))
                    QFAIL(qPrintable(
                        QStringLiteral("runs are not one per day, newest first, after step %1").arg(i)));
                if (answer != fresh)
                    QFAIL(qPrintable(QStringLiteral("differs from a fresh read after step %1 (%2 vs %3 rows)")
                                         .arg(i)
                                         .arg(answer.size())
                                         .arg(fresh.size())));
            }
        }
        QVERIFY(raw.allTasks().size() > 20);
    }

    // A list the caller still holds is not changed by later writes.
    void handedOutListsStayAsTheyWere()
    {
        StoreFixture f;
        await(f.store->createTask(newTask(QStringLiteral("a"), QStringLiteral("2025-03-02"), 0)));
        const TaskList held = await<TaskList>(f.store->getAllTasks());
        const QList<TasksTableData> copy = held.toList();
        await(f.store->updateTaskFields(QStringLiteral("a"), {.title = QStringLiteral("changed")}));
        await(f.store->createTask(newTask(QStringLiteral("b"), QStringLiteral("2025-03-02"), 1)));
        QCOMPARE(held.toList(), copy);
        QCOMPARE(await(f.store->getAllTasks()).size(), 2);
    }

    // A write costs the days it touches: every other day of the new answer is the previous
    // answer's, shared rather than copied, and the touched day is not changed in place.
    void writesShareUntouchedDays()
    {
        StoreFixture f;
        for (const char *day : {"2025-03-01", "2025-03-02", "2025-03-03"}) {
            for (int i = 0; i < 3; ++i)
                await(f.store->createTask(newTask(QStringLiteral("%1_%2").arg(QLatin1String(day)).arg(i),
                                                  QString::fromLatin1(day), i)));
        }
        const TaskList before = await<TaskList>(f.store->getAllTasks());
        QCOMPARE(before.dayCount(), 3);

        await(
            f.store->updateTaskFields(QStringLiteral("2025-03-02_1"), {.title = QStringLiteral("changed")}));
        const TaskList after = await<TaskList>(f.store->getAllTasks());
        QCOMPARE(after.dayCount(), 3);
        QVERIFY(after.day(0).isSharedWith(before.day(0)));
        QVERIFY(after.day(2).isSharedWith(before.day(2)));
        QVERIFY(!after.day(1).isSharedWith(before.day(1)));
        QCOMPARE(before.day(1).at(1).title, QStringLiteral("title of 2025-03-02_1"));
        QCOMPARE(after.day(1).at(1).title, QStringLiteral("changed"));

        // A new day gets a run of its own in its place; removing a day's last row drops its run.
        await(f.store->createTask(newTask(QStringLiteral("new"), QStringLiteral("2025-03-04"), 0)));
        for (int i = 0; i < 3; ++i)
            await(f.store->deleteTask(QStringLiteral("2025-03-01_%1").arg(i)));
        const TaskList last = await<TaskList>(f.store->getAllTasks());
        QCOMPARE(last.dayCount(), 3);
        QCOMPARE(last.day(0).constFirst().id, QStringLiteral("new"));
        QVERIFY(last.day(1).isSharedWith(after.day(0)));
        QVERIFY(last.isOrdered());
    }

    // A long history is held compactly: rows with equal day keys or project ids share one
    // string, also when other days' and projects' rows lie between them in the table.
    void aFirstReadSharesEqualKeysAndProjects()
    {
        StoreFixture f;
        int n = 0;
        for (int round = 0; round < 3; ++round) {
            for (const char *day : {"2025-03-01", "2025-03-02"}) {
                for (const char *project : {"work", "side"})
                    await(
                        f.store->createTask(newTask(QStringLiteral("t%1").arg(++n), QString::fromLatin1(day),
                                                    2 - round, QString::fromLatin1(project))));
            }
        }
        const TaskList list = await<TaskList>(f.store->getAllTasks());
        QCOMPARE(list.size(), 12);
        QCOMPARE(list.dayCount(), 2);
        QHash<QString, QString> firstOf;
        for (const TasksTableData &row : list) {
            QVERIFY(row.dateAssigned.isSharedWith(
                list.day(list.findDay(row.dateAssigned)).constFirst().dateAssigned));
            if (!firstOf.contains(row.projectId))
                firstOf.insert(row.projectId, row.projectId);
            QVERIFY2(row.projectId.isSharedWith(firstOf.value(row.projectId)), qPrintable(row.id));
        }
        // Priorities were given in falling order of rowid: each day is still ascending.
        QCOMPARE(list.day(0).constFirst().priority, 0);
        QCOMPARE(list.day(0).constLast().priority, 2);
    }

private:
    static bool onlyWholeDays(const TaskList &list)
    {
        for (const TaskList::Day &day : list.days()) {
            if (day.isEmpty())
                return false;
            for (const TasksTableData &row : day) {
                if (row.dateAssigned != day.constFirst().dateAssigned)
                    return false;
            }
        }
        return true;
    }
};

QTEST_GUILESS_MAIN(TestStoreSnapshot)
#include "tst_store_snapshot.moc"
