// Opening: the create step, every upgrade path from older files, the before-open step and
// its two checks, and the kept opening error. The index on the day, made apart from opening.

#include "store_test_support.h"

#include "database/store_operations.h"
#include "database/task_rows.h"

#include <QtTest>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Version-1 tasks table: nine columns, with neither priority nor project_id. It is reused for the
// version 3 row, where the stamp claims a later version than the table actually has.
const char *const version1Tasks =
    "CREATE TABLE tasks_table (id TEXT NOT NULL PRIMARY KEY, title TEXT NOT NULL, date_created TEXT NOT "
    "NULL, "
    "date_assigned TEXT NOT NULL, date_worked_on TEXT NULL, is_completed INTEGER NOT NULL DEFAULT 0, "
    "is_locked INTEGER NOT NULL DEFAULT 0, is_blocker INTEGER NOT NULL DEFAULT 0, notes TEXT NULL);";

// The version-1 columns plus priority with default 0. Upgrades from this shape are expected to
// keep the stored priorities rather than derive new ones.
const char *const version2Tasks =
    "CREATE TABLE tasks_table (id TEXT NOT NULL PRIMARY KEY, title TEXT NOT NULL, date_created TEXT NOT "
    "NULL, "
    "date_assigned TEXT NOT NULL, date_worked_on TEXT NULL, is_completed INTEGER NOT NULL DEFAULT 0, "
    "is_locked INTEGER NOT NULL DEFAULT 0, is_blocker INTEGER NOT NULL DEFAULT 0, notes TEXT NULL, "
    "priority INTEGER NOT NULL DEFAULT 0);";

// Version-5 file: all four tables, with tasks_table holding project_id but no rich_notes. It is
// one string of several statements, and each fixture using it checks written before opening. Here
// standup_days.created_at defaults to 0, whereas a freshly created file uses the current time.
const char *const version5Schema =
    "CREATE TABLE tasks_table (id TEXT NOT NULL PRIMARY KEY, title TEXT NOT NULL, date_created TEXT NOT "
    "NULL, "
    "date_assigned TEXT NOT NULL, date_worked_on TEXT NULL, is_completed INTEGER NOT NULL DEFAULT 0, "
    "is_locked INTEGER NOT NULL DEFAULT 0, is_blocker INTEGER NOT NULL DEFAULT 0, notes TEXT NULL, "
    "priority INTEGER NOT NULL DEFAULT 0, project_id TEXT NOT NULL DEFAULT 'work');"
    "CREATE TABLE standup_days (date TEXT NOT NULL PRIMARY KEY, created_at INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE project_folders (id TEXT NOT NULL PRIMARY KEY, name TEXT NOT NULL, created_at INTEGER NOT "
    "NULL "
    "DEFAULT 0);"
    "CREATE TABLE focus_sessions (id TEXT NOT NULL PRIMARY KEY, date TEXT NOT NULL, seconds INTEGER NOT "
    "NULL, "
    "completed INTEGER NOT NULL DEFAULT 0);";

// Sorted by name in SQL, so the result can be compared against a fixed alphabetical list.
QStringList tableNames(RawDb &raw)
{
    QStringList names;
    for (const QStringList &row :
         raw.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")))
        names.append(row.first());
    return names;
}

QStringList columnNames(RawDb &raw, const QString &table)
{
    QStringList names;
    for (const QStringList &row : raw.rows(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        names.append(row.at(1));
    return names;
}

// A file made from SQL text in a folder of its own, and a store on that folder.
struct FileFromSql {
    // Declared before path so that path's initializer can read dir.path(). QTemporaryDir removes
    // the folder when the struct is destroyed.
    QTemporaryDir dir;
    QString path = QDir(dir.path()).filePath(QStringLiteral("tasks.sqlite"));
    // Set by the constructor. Tests check it before opening, so a broken fixture fails there
    // rather than looking like a migration outcome.
    bool written = false;

    // The RawDb lives only inside the constructor, so it is gone before any store is opened on the
    // file.
    explicit FileFromSql(const QString &sql)
    {
        RawDb raw(path);
        written = raw.exec(sql);
    }
    // Each call builds a separate AppDatabase on the same folder, which is how tests reopen a
    // file. The clock and documents folder are fakes, so nothing outside the temporary folder is
    // touched.
    std::unique_ptr<AppDatabase> openStore() const
    {
        return std::make_unique<AppDatabase>(AppDatabase::openConnection(
            std::make_shared<FakeDocumentsFolder>(dir.path()), std::make_shared<FakeClock>()));
    }
};

} // namespace

class TestStoreMigrations : public QObject {
    Q_OBJECT

private slots:
    // A fresh store must seed exactly one project, id "work" named "Work", stamp user_version 6,
    // and create only these four tables. Their creation text is compared word for word, including
    // the CHECK constraints and the table-level PRIMARY KEY.
    void newFileGetsTheCurrentSchema()
    {
        StoreFixture f;
        const QList<ProjectFolder> projects = await(f.store->getProjects());
        QCOMPARE(projects.size(), 1);
        QCOMPARE(projects.first().id, QStringLiteral("work"));
        QCOMPARE(projects.first().name, QStringLiteral("Work"));
        // Releases the store before the raw connection reads the file.
        f.store.reset();

        RawDb raw(f.path());
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")), QStringLiteral("6"));
        QCOMPARE(tableNames(raw),
                 (QStringList{QStringLiteral("focus_sessions"), QStringLiteral("project_folders"),
                              QStringLiteral("standup_days"), QStringLiteral("tasks_table")}));
        // The exact creation text, as SQLite keeps it.
        QCOMPARE(
            raw.value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='tasks_table'")),
            QStringLiteral(
                "CREATE TABLE \"tasks_table\" (\"id\" TEXT NOT NULL, \"title\" TEXT NOT NULL, "
                "\"date_created\" TEXT NOT NULL, \"date_assigned\" TEXT NOT NULL, \"date_worked_on\" TEXT "
                "NULL, "
                "\"is_completed\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_completed\" IN (0, 1)), "
                "\"is_locked\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_locked\" IN (0, 1)), "
                "\"is_blocker\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_blocker\" IN (0, 1)), "
                "\"notes\" TEXT NULL, \"rich_notes\" TEXT NULL, \"priority\" INTEGER NOT NULL DEFAULT 0, "
                "\"project_id\" TEXT NOT NULL DEFAULT 'work', PRIMARY KEY (\"id\"))"));
        // Unlike the version-5 fixture's default of 0, a new file fills created_at with the
        // current Unix seconds.
        QCOMPARE(raw.value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='standup_days'")),
                 QStringLiteral(
                     "CREATE TABLE \"standup_days\" (\"date\" TEXT NOT NULL, \"created_at\" INTEGER NOT "
                     "NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), PRIMARY KEY "
                     "(\"date\"))"));
        QCOMPARE(
            raw.value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='focus_sessions'")),
            QStringLiteral("CREATE TABLE \"focus_sessions\" (\"id\" TEXT NOT NULL, \"date\" TEXT NOT NULL, "
                           "\"seconds\" INTEGER NOT NULL, \"completed\" INTEGER NOT NULL DEFAULT 0 CHECK "
                           "(\"completed\" IN (0, 1)), PRIMARY KEY (\"id\"))"));
        // is_completed = 2 must be refused by CHECK (… IN (0, 1)). The empty title is allowed,
        // because NOT NULL rejects only NULL.
        QVERIFY(!raw.exec(QStringLiteral("INSERT INTO tasks_table (id, title, date_created, date_assigned, "
                                         "is_completed) VALUES ('x', '', 'd', 'd', 2)")));
    }

    // Two ways the seeded row can be damaged between runs: removed entirely, or given another
    // name.
    void workProjectIsRestoredAtOpening_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("deleted") << QStringLiteral("DELETE FROM project_folders WHERE id='work'");
        QTest::newRow("renamed") << QStringLiteral("UPDATE project_folders SET name='Job' WHERE id='work'");
    }
    // Reopening must bring back "work" named "Work" and leave the user's project p1 alone, so the
    // list holds exactly two entries. In the rename case the existing row is updated in place,
    // which is why its created_at of 1000 survives.
    void workProjectIsRestoredAtOpening()
    {
        QFETCH(QString, change);
        StoreFixture f;
        await(f.store->createProject(QStringLiteral("p1"), QStringLiteral("Side")));
        f.store.reset();
        QString createdBefore;
        {
            RawDb raw(f.path());
            // Marks the row with created_at = 1000 so the test can tell whether the restored row
            // is the old one. The result of this exec is not checked.
            raw.exec(QStringLiteral("UPDATE project_folders SET created_at = 1000 WHERE id='work'"));
            QVERIFY(raw.exec(change));
        }
        // The change was made by another connection, so only the opening step can have undone it.
        f.reopen();
        const auto projects = await(f.store->getProjects());
        const auto work = std::find_if(projects.begin(), projects.end(),
                                       [](const ProjectFolder &p) { return p.id == QLatin1String("work"); });
        QVERIFY(work != projects.end());
        QCOMPARE(work->name, QStringLiteral("Work"));
        // After a delete the row is new, so its created_at is not compared.
        if (change.startsWith(QLatin1String("UPDATE")))
            QCOMPARE(work->createdAt.toSecsSinceEpoch(), 1000); // created_at kept on conflict
        QCOMPARE(projects.size(), 2);
    }

    // Files of every older (and newer) version: the outcome of opening them.
    void openingOlderFiles_data()
    {
        // SQL that builds the file before any store opens it.
        QTest::addColumn<QString>("fixture");
        // Expected failure text for every operation; empty means opening succeeds. A "%1"
        // placeholder is replaced with the file path.
        QTest::addColumn<QString>("error");
        // The user_version read back after the store is gone.
        QTest::addColumn<QString>("versionAfter");

        // Versions 1, 2 and 5 all upgrade to 6 with no error.
        QTest::newRow("version 1") << QString::fromLatin1(version1Tasks) +
                                          QStringLiteral("PRAGMA user_version=1;")
                                   << QString() << QStringLiteral("6");
        QTest::newRow("version 2") << QString::fromLatin1(version2Tasks) +
                                          QStringLiteral("PRAGMA user_version=2;")
                                   << QString() << QStringLiteral("6");
        QTest::newRow("version 5") << QString::fromLatin1(version5Schema) +
                                          QStringLiteral("PRAGMA user_version=5;")
                                   << QString() << QStringLiteral("6");
        // A newer release's file is never stamped back: that release would skip its own
        // migrations on it later.
        QTest::newRow("version 7, written by a newer release")
            << QString::fromLatin1(version5Schema) +
                   QStringLiteral("ALTER TABLE tasks_table ADD COLUMN rich_notes TEXT NULL; "
                                  "INSERT INTO tasks_table (id, title, date_created, date_assigned) "
                                  "VALUES ('t', 'Kept', '2030-01-01', '2030-01-01'); PRAGMA user_version=7;")
            << QStringLiteral("The database file was written by a newer version of Quorvel (file version 7; "
                              "this version reads up to 6) and is left unchanged: %1")
            << QStringLiteral("7");
        // No tasks_table exists here, yet the error is the same as for version 7. The refusal
        // comes from the version number alone.
        QTest::newRow("version 9 without tasks_table")
            << QStringLiteral("CREATE TABLE other (x); PRAGMA user_version=9;")
            << QStringLiteral("The database file was written by a newer version of Quorvel (file version 9; "
                              "this version reads up to 6) and is left unchanged: %1")
            << QStringLiteral("9");
        // A version-1 table stamped 3: the upgrade expects a priority column, fails, and leaves
        // the stamp at 3 with the file unchanged.
        QTest::newRow("version 3 without priority")
            << QString::fromLatin1(version1Tasks) + QStringLiteral("PRAGMA user_version=3;")
            << QStringLiteral("Migration failed: priority column not found") << QStringLiteral("3");
    }
    void openingOlderFiles()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, error);
        QFETCH(QString, versionAfter);
        // Builds the file and closes its raw connection before the store sees it.
        const FileFromSql file(fixture);
        QVERIFY(file.written);
        // Only the newer-version messages carry the placeholder.
        if (error.contains(QLatin1String("%1")))
            error = error.arg(file.path);
        // Snapshot taken before any store exists, to prove a refused file is never written to.
        const QByteArray bytesBefore = fileBytes(file.path);
        {
            // Scoped so the store is destroyed before the byte comparison and before RawDb reopens
            // the file.
            const auto store = file.openStore();
            // failureOf gives an empty string when the operation succeeds, so success rows compare
            // against an empty error.
            QCOMPARE(failureOf(store->getAllTasks()), error);
            // The error is kept: no second attempt, every later operation fails the same way.
            QCOMPARE(failureOf(store->getProjects()), error);
            QCOMPARE(failureOf(store->recordFocusSession(true, 10)), error);
        }
        // A file that could not be opened is left byte for byte as it was.
        if (!error.isEmpty())
            QVERIFY(fileBytes(file.path) == bytesBefore);
        // A successful open raises the stamp to 6. A refused one leaves 3, 7 or 9.
        RawDb raw(file.path);
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")), versionAfter);
        if (error.isEmpty()) {
            // Both lists are sorted, because columns added by ALTER land at the end while a
            // rebuilt table may order them differently. Every upgrade must end with rich_notes
            // present, including the one from version 5.
            QStringList columns = columnNames(raw, QStringLiteral("tasks_table"));
            columns.sort();
            QStringList expected{QStringLiteral("id"),
                                 QStringLiteral("title"),
                                 QStringLiteral("date_created"),
                                 QStringLiteral("date_assigned"),
                                 QStringLiteral("date_worked_on"),
                                 QStringLiteral("is_completed"),
                                 QStringLiteral("is_locked"),
                                 QStringLiteral("is_blocker"),
                                 QStringLiteral("notes"),
                                 QStringLiteral("priority"),
                                 QStringLiteral("project_id"),
                                 QStringLiteral("rich_notes")};
            expected.sort();
            QCOMPARE(columns, expected);
            const QStringList tables = tableNames(raw);
            for (const char *table : {"tasks_table", "standup_days", "project_folders", "focus_sessions"})
                QVERIFY2(tables.contains(QLatin1String(table)), table);
            // No table named tasks_backup may be left in the upgraded file.
            QVERIFY(!tables.contains(QStringLiteral("tasks_backup")));
        }
    }

    // A version-1 file with four tasks on 2025-01-05 and one on 2025-01-06, no priorities and some
    // NULL date_worked_on values. Opening must number priorities, fill worked-on days, set the
    // project and record the standup days.
    void version1IsRebuiltWithPriorities()
    {
        const FileFromSql file(
            QString::fromLatin1(version1Tasks) +
            QStringLiteral(
                "INSERT INTO tasks_table VALUES ('b','B','2025-01-02','2025-01-05',NULL,0,0,0,'n');"
                "INSERT INTO tasks_table VALUES ('a','A','2025-01-01','2025-01-05','2025-01-04',1,0,0,NULL);"
                "INSERT INTO tasks_table VALUES ('c','C','2025-01-03','2025-01-05',NULL,0,0,0,NULL);"
                "INSERT INTO tasks_table VALUES ('x','X','2025-01-09','2025-01-05',NULL,0,0,1,NULL);"
                "INSERT INTO tasks_table VALUES ('y','Y','2025-01-01','2025-01-06',NULL,0,0,0,NULL);"
                "PRAGMA user_version=1;"));
        QVERIFY(file.written);
        const auto opened = file.openStore();
        AppDatabase &store = *opened;
        const QList<TasksTableData> tasks = await(store.getAllTasks());
        QCOMPARE(tasks.size(), 5);
        QHash<QString, TasksTableData> byId;
        for (const TasksTableData &t : tasks)
            byId.insert(t.id, t);
        // Per day and kind, in order of date_created.
        QCOMPARE(byId[QStringLiteral("a")].priority, 0);
        // Non-blockers on 2025-01-05 by date_created: a (01-01) gets 0, b (01-02) gets 1, c
        // (01-03) gets 2.
        QCOMPARE(byId[QStringLiteral("b")].priority, 1);
        QCOMPARE(byId[QStringLiteral("c")].priority, 2);
        // x is a blocker on the same day, so it is numbered on its own and starts at 0. y is alone
        // on 2025-01-06, so it is also 0.
        QCOMPARE(byId[QStringLiteral("x")].priority, 0);
        QCOMPARE(byId[QStringLiteral("y")].priority, 0);
        QCOMPARE(byId[QStringLiteral("a")].dateWorkedOn,
                 std::optional<QString>(QStringLiteral("2025-01-04")));
        // b had NULL date_worked_on and takes its date_assigned, 2025-01-05. a kept its own
        // 2025-01-04.
        QCOMPARE(byId[QStringLiteral("b")].dateWorkedOn,
                 std::optional<QString>(QStringLiteral("2025-01-05")));
        QCOMPARE(byId[QStringLiteral("b")].notes, std::optional<QString>(QStringLiteral("n")));
        QVERIFY(byId[QStringLiteral("a")].isCompleted);
        QVERIFY(byId[QStringLiteral("x")].isBlocker);
        for (const TasksTableData &t : tasks) {
            QCOMPARE(t.projectId, QStringLiteral("work"));
            QCOMPARE(t.richNotes, std::nullopt);
        }
        // Recorded days are the distinct date_assigned values from the tasks, newest first.
        QCOMPARE(await(store.getRecordedStandupDays()),
                 (QStringList{QStringLiteral("2025-01-06"), QStringLiteral("2025-01-05")}));
    }

    // Version 2 already has priorities, so they must survive as stored. Its standup days are still
    // derived from the tasks, and every task joins the "work" project.
    void version2RecordsItsDaysAndJoinsWork()
    {
        const FileFromSql file(
            QString::fromLatin1(version2Tasks) +
            QStringLiteral(
                "INSERT INTO tasks_table VALUES ('a','A','2025-01-01','2025-01-01',NULL,0,0,0,NULL,3);"
                "INSERT INTO tasks_table VALUES "
                "('b','B','2025-01-01','2025-01-02','2025-01-02',0,0,0,NULL,1);"
                "INSERT INTO tasks_table VALUES ('c','C','2025-01-01','2025-01-03',NULL,1,0,0,NULL,0);"
                "INSERT INTO tasks_table VALUES ('d','D','2025-01-01','2025-01-03',NULL,1,0,0,NULL,4);"
                "PRAGMA user_version=2;"));
        QVERIFY(file.written);
        const auto opened = file.openStore();
        AppDatabase &store = *opened;
        QCOMPARE(await(store.getRecordedStandupDays()),
                 (QStringList{QStringLiteral("2025-01-03"), QStringLiteral("2025-01-02"),
                              QStringLiteral("2025-01-01")}));
        const auto tasks = await(store.getAllTasks());
        QCOMPARE(tasks.size(), 4);
        for (const TasksTableData &t : tasks)
            QCOMPARE(t.projectId, QStringLiteral("work"));
        QCOMPARE(tasks.first().priority, 0); // priorities are kept from version 2 on
        // getAllTasks orders by day, newest first, then by priority. So c (2025-01-03, priority 0)
        // comes first and a (2025-01-01, priority 3) comes last.
        QCOMPARE(tasks.last().id, QStringLiteral("a"));
        QCOMPARE(tasks.last().priority, 3);
        // The focus_sessions table created by the upgrade starts empty.
        QVERIFY(await(store.getFocusSessions()).isEmpty());
    }

    void version5OnlyGainsRichNotes()
    {
        const FileFromSql file(
            QString::fromLatin1(version5Schema) +
            QStringLiteral("INSERT INTO tasks_table VALUES "
                           "('a','A','2025-01-01','2025-01-02','2025-01-02',1,1,1,'md',7,'p');"
                           "INSERT INTO project_folders VALUES ('p','P',5);"
                           "INSERT INTO standup_days VALUES ('2024-12-31',5);"
                           "PRAGMA user_version=5;"));
        QVERIFY(file.written);
        const auto opened = file.openStore();
        AppDatabase &store = *opened;
        const auto tasks = await(store.getAllTasks());
        QCOMPARE(tasks.size(), 1);
        // Each value from the version-5 row is kept. A NULL rich_notes, the tenth field, sits
        // between notes "md" and priority 7, and the project stays "p".
        const TasksTableData expected{QStringLiteral("a"),
                                      QStringLiteral("A"),
                                      QStringLiteral("2025-01-01"),
                                      QStringLiteral("2025-01-02"),
                                      QStringLiteral("2025-01-02"),
                                      true,
                                      true,
                                      true,
                                      QStringLiteral("md"),
                                      std::nullopt,
                                      7,
                                      QStringLiteral("p")};
        QVERIFY(tasks.first() == expected);
        // Days were not re-derived from the tasks: that step belongs to older versions.
        QCOMPARE(await(store.getRecordedStandupDays()), QStringList{QStringLiteral("2024-12-31")});
    }

    // The index is no part of opening: a file without it (an older build's, a restored copy)
    // opens and takes writes as it is, and making it changes no table and no version.
    void dayIndexIsMadeApartAndChangesNothingElse_data()
    {
        // The data column's SQL is run on a fresh file before the store opens it.
        QTest::addColumn<QString>("fixture");
        // An empty fixture leaves the store to create the file itself. written is not checked in
        // this test.
        QTest::newRow("new file") << QString();
        QTest::newRow("version 5 file")
            << QString::fromLatin1(version5Schema) +
                   QStringLiteral("INSERT INTO tasks_table VALUES "
                                  "('a','A','2025-01-01','2025-01-02','2025-01-02',"
                                  "0,0,0,'md',0,'work');PRAGMA user_version=5;");
    }
    // A file without the date_assigned index takes writes and rolls, and the index only appears
    // when ensureDayIndex is called. Making it must leave the tables' text, the version and the
    // rows as they were. After the index is dropped and the file reopened, rolling still works and
    // ensureDayIndex builds it again.
    void dayIndexIsMadeApartAndChangesNothingElse()
    {
        QFETCH(QString, fixture);
        const FileFromSql file(fixture);
        // The create and roll run before any index exists, proving that writes do not need it.
        auto store = file.openStore();
        await(store->createTask(newTask(QStringLiteral("b"), QStringLiteral("2025-01-02"), 1)));
        await(store->rollOpenItemsForward(QStringLiteral("2025-01-02"), QStringLiteral("2025-01-03")));
        const QList<TasksTableData> rows = await(store->getAllTasks());
        const QString indexQuery =
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'tasks_table' "
                           "AND sql IS NOT NULL");
        const QString tablesQuery =
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table'");
        QList<QStringList> tablesBefore;
        {
            RawDb raw(file.path);
            // The sql IS NOT NULL filter skips the automatic primary-key index, whose stored sql
            // is NULL. Only an explicitly created index would match.
            QCOMPARE(raw.rows(indexQuery), QList<QStringList>());
            tablesBefore = raw.rows(tablesQuery);
        }

        // true means the call created the index. The second call finds it in place and returns
        // false.
        QCOMPARE(await(store->ensureDayIndex()), true);
        QCOMPARE(await(store->ensureDayIndex()), false);
        store.reset();
        {
            RawDb raw(file.path);
            QCOMPARE(raw.rows(indexQuery),
                     QList<QStringList>{{QStringLiteral("CREATE INDEX \"tasks_table_date_assigned\" ON "
                                                        "\"tasks_table\" (\"date_assigned\")")}});
            // Compares every table's name and creation text against the snapshot taken before the
            // index was made.
            QCOMPARE(raw.rows(tablesQuery), tablesBefore);
            QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")), QStringLiteral("6"));
            QCOMPARE(raw.allTasks(), rows);
            // A copy from before the index, put back in place.
            QVERIFY(raw.exec(QStringLiteral("DROP INDEX tasks_table_date_assigned")));
        }
        // Opening does not rebuild the dropped index; the last step shows it is still absent.
        const auto reopened = file.openStore();
        await(reopened->rollOpenItemsForward(QStringLiteral("2025-01-03"), QStringLiteral("2025-01-04")));
        // The first roll put copies on 2025-01-03. Rolling them on must produce the same count on
        // 2025-01-04 while no index exists.
        const qsizetype carried = await(reopened->getTasksOfDay(QStringLiteral("2025-01-03"))).size();
        QVERIFY(carried > 0);
        QCOMPARE(await(reopened->getTasksOfDay(QStringLiteral("2025-01-04"))).size(), carried);
        // true again, because the file came back without the index.
        QCOMPARE(await(reopened->ensureDayIndex()), true);
    }

    // SQLite's own account of how it runs the day's read and the carry's read: through the
    // index when the file has it, and still one pass over the table when it does not.
    void dayReadsGoThroughTheIndex_data()
    {
        // SQL text of a statement whose plan is examined.
        QTest::addColumn<QByteArray>("statement");
        // Whether ensureDayIndex runs before the plan is read.
        QTest::addColumn<bool>("indexed");
        // The single access step every SCAN or SEARCH line must equal.
        QTest::addColumn<QString>("plan");
        // The two statements come from the database module itself, so the plan checked here is
        // that of the real query text.
        const QByteArray day = dayTaskRowsStatement();
        const QByteArray carry = operations::carryDaysStatement;
        const QString search =
            QStringLiteral("SEARCH tasks_table USING INDEX tasks_table_date_assigned (date_assigned=?)");
        QTest::newRow("day's rows, indexed") << day << true << search;
        QTest::newRow("carry's two days, indexed") << carry << true << search;
        QTest::newRow("day's rows, no index") << day << false << QStringLiteral("SCAN tasks_table");
        QTest::newRow("carry's two days, no index") << carry << false << QStringLiteral("SCAN tasks_table");
    }
    // 50 tasks over 28 days: day 1 + i % 28, zero-padded (for example i = 30 gives 2025-01-03),
    // with priority i.
    void dayReadsGoThroughTheIndex()
    {
        QFETCH(QByteArray, statement);
        QFETCH(bool, indexed);
        QFETCH(QString, plan);
        StoreFixture f;
        for (int i = 0; i < 50; ++i)
            await(f.store->createTask(
                newTask(QStringLiteral("t%1").arg(i),
                        QStringLiteral("2025-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), i)));
        if (indexed)
            await(f.store->ensureDayIndex());
        // The store is released before the raw connection asks SQLite for plans.
        f.store.reset();
        RawDb raw(f.path());
        QStringList steps;
        // The last column of each EXPLAIN QUERY PLAN row holds the step's description.
        for (const QStringList &row :
             raw.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromUtf8(statement)))
            steps.append(row.last());
        // Keeps only table-access steps, so helper steps such as temporary sort trees do not
        // affect the comparison.
        QStringList scans;
        for (const QString &step : std::as_const(steps)) {
            if (step.startsWith(QLatin1String("SCAN")) || step.startsWith(QLatin1String("SEARCH")))
                scans.append(step);
        }
        // Each failure message carries the whole plan so a mismatch can be read directly.
        QVERIFY2(!scans.isEmpty(), qPrintable(steps.join(QLatin1String("; "))));
        // With the index, the carry's read over two days must use the index for every access as
        // well.
        for (const QString &scan : std::as_const(scans))
            QVERIFY2(scan == plan, qPrintable(steps.join(QLatin1String("; "))));
        // Without the index the two days still take one pass, not one each.
        QVERIFY2(indexed || scans.size() == 1, qPrintable(steps.join(QLatin1String("; "))));
    }
};

// Runs the tests without a GUI application object. The .moc include is required because Q_OBJECT
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestStoreMigrations)
#include "tst_store_migrations.moc"
