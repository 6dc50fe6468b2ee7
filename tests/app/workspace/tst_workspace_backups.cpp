// The store's upkeep after the day's load (the day index and the daily backup), and a restore
// through the workspace.
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "quorvel/testing/flush_events.h"
#include "quorvel/testing/quick_check.h"
#include "workspace_fixture.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

QString backupFolder(const Workspace &w)
{
    return QDir(w.dir.path()).filePath(QStringLiteral("backups"));
}

bool hasIndexOnTheDay(const Workspace &w)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(w.dir.filePath(QStringLiteral("tasks.sqlite"))).constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT 1 FROM sqlite_master WHERE type = 'index' AND tbl_name = 'tasks_table' "
                       "AND sql LIKE '%(\"date_assigned\")'",
                       -1, &select, nullptr);
    const bool found = sqlite3_step(select) == SQLITE_ROW;
    sqlite3_finalize(select);
    sqlite3_close(db);
    return found;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList dailyCopies(const Workspace &w)
{
    return QDir(backupFolder(w)).entryList({QStringLiteral("tasks-20*.sqlite")}, QDir::Files, QDir::Name);
}

} // namespace

class TestWorkspaceBackups : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A daily backup that fails is reported once a day, naming the folder and the reason,
    // and held for Settings until one succeeds.
    void failedDailyBackupIsReportedOnceADay()
    {
        Workspace w;
        w.seed({row(QStringLiteral("open"), QStringLiteral("2025-03-04"), 0)},
               {QStringLiteral("2025-03-04")});
        {
            QFile blocker(backupFolder(w));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        WorkspaceState &s = w.create();
        QSignalSpy failed(&s, &WorkspaceState::backupFailed);
        s.start();
        QTRY_COMPARE(failed.size(), 1);
        const QString problem = failed.first().first().toString();
        QVERIFY2(problem.startsWith(QStringLiteral("The daily backup to %1 failed: ").arg(backupFolder(w))),
                 qPrintable(problem));
        QCOMPARE(s.backupFailure(), problem);

        // Tried again at the next sync the same day: still failing, not shown again.
        QSignalSpy tried(&s, &WorkspaceState::backupsChanged);
        await(s.synchronizeDay());
        QTRY_COMPARE(tried.size(), 1);
        flushPostedEvents();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(s.backupFailure(), problem);

        w.clock->set(w.clock->now().addDays(1));
        await(s.synchronizeDay());
        QTRY_COMPARE(failed.size(), 2);

        QVERIFY(QFile::remove(backupFolder(w)));
        await(s.synchronizeDay());
        QTRY_VERIFY(s.backupFailure().isEmpty());
        QCOMPARE(dailyCopies(w).size(), 1);
        QCOMPARE(failed.size(), 2);
    }

    void oneBackupPerDayAfterTheDaysLoad()
    {
        Workspace w;
        w.seed({row(QStringLiteral("open"), QStringLiteral("2025-03-04"), 0)},
               {QStringLiteral("2025-03-04")});
        QVERIFY(!hasIndexOnTheDay(w));
        WorkspaceState &s = w.create();
        QSignalSpy made(&s, &WorkspaceState::backupsChanged);
        s.start();
        QTRY_COMPARE(made.size(), 1);
        QCOMPARE(dailyCopies(w), QStringList{QStringLiteral("tasks-2025-03-05.sqlite")});
        // The file lacked the index on the day; the upkeep made it before the copy.
        QVERIFY(hasIndexOnTheDay(w));
        // Made after the day's load: today is recorded in it and the open row carried (the
        // demo history, dated later, hides it from the last day with items).
        const QList<BackupCopy> copies = await(s.listBackups());
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies.first().figures.recordedDays, 2);
        QCOMPARE(copies.first().figures, await(s.currentFigures()));

        // Coming back to the window the same day makes none, even when its check runs after
        // midnight: the next day's copy comes after that day's synchronisation.
        await(s.synchronizeDay(false));
        // The next day's copy comes after the midnight synchronisation.
        w.clock->set(at(QStringLiteral("2025-03-06T00:00:01")));
        await(s.dayChanged());
        QTRY_COMPARE(made.size(), 2);
        QCOMPARE(dailyCopies(w), (QStringList{QStringLiteral("tasks-2025-03-05.sqlite"),
                                              QStringLiteral("tasks-2025-03-06.sqlite")}));
        const BackupCopy next = await(s.listBackups()).first();
        QCOMPARE(next.figures.recordedDays, 3);
        QCOMPARE(next.figures.tasks, copies.first().figures.tasks + 1);

        // A new run on the same day finds the day's copy.
        w.state.reset();
        WorkspaceState &again = w.startAndLoad();
        QSignalSpy none(&again, &WorkspaceState::backupsChanged);
        await(again.listBackups()); // behind the backup check on the store's queue
        QCOMPARE(none.size(), 0);
        QCOMPARE(dailyCopies(w).size(), 2);
    }

    // A file damaged while the workspace runs: the next day's check comes before that day's
    // carry-forward, so the damaged file gets no write, and the person is told.
    void damageWhileRunningIsCaughtBeforeTheNextDaysFirstWrite()
    {
        Workspace w;
        QList<TasksTableCompanion> rows;
        for (int i = 0; i < 40; ++i)
            rows.append(
                row(QStringLiteral("open%1").arg(i), QStringLiteral("2025-03-05"), i, QStringLiteral("work"),
                    false, false,
                    QStringLiteral("notes that take some room on the page, row %1 ").arg(i).repeated(8)));
        w.seed(rows, {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.create();
        QSignalSpy upkept(&s, &WorkspaceState::backupsChanged);
        QSignalSpy caught(&s, &WorkspaceState::fileCheckFailed);
        s.start();
        QTRY_COMPARE(upkept.size(), 1);
        QCOMPARE(caught.size(), 0);

        const QString path = w.dir.filePath(QStringLiteral("tasks.sqlite"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Garbage over every page after the first, in place.
            QVERIFY(file.size() > 2 * 4096);
            QVERIFY(file.seek(4096));
            file.write(QByteArray(file.size() - 4096, char(0xa5)));
        }
        QVERIFY(quickCheck(path) != QLatin1String("ok"));
        const QByteArray damaged = bytesOf(path);

        w.clock->set(at(QStringLiteral("2025-03-06T00:00:01")));
        QVERIFY(failed(s.dayChanged()));
        QCOMPARE(caught.size(), 1);
        const QString problem = caught.first().first().toString();
        QVERIFY2(problem.contains(QLatin1String("damaged")) && problem.contains(path), qPrintable(problem));
        QCOMPARE(bytesOf(path), damaged);
        QVERIFY(!s.tasks().toList().isEmpty());
        for (const TasksTableData &t : s.tasks().toList())
            QVERIFY(t.dateAssigned != QLatin1String("2025-03-06"));
    }

    void backUpNowAndRestoreThroughTheWorkspace()
    {
        Workspace w;
        w.seed({row(QStringLiteral("kept"), QStringLiteral("2025-03-05"), 0)},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.create();
        QSignalSpy made(&s, &WorkspaceState::backupsChanged);
        s.start();
        QTRY_COMPARE(made.size(), 1);
        const QList<TasksTableData> atBackup = s.tasks().toList();

        await(s.addTask(TaskKind::task));
        QCOMPARE(s.tasks().size(), atBackup.size() + 1);
        const QList<BackupCopy> copies = await(s.listBackups());
        QCOMPARE(copies.size(), 1);

        AppDatabase *oldStore = &s.database();
        QSignalSpy replaced(&s, &WorkspaceState::databaseReplaced);
        QSignalSpy redrawn(&s, &WorkspaceState::tasksChanged);
        await(s.restoreBackup(copies.first().path));
        QCOMPARE(replaced.size(), 1);
        QVERIFY(&s.database() != oldStore);
        QVERIFY(redrawn.size() >= 1);
        QCOMPARE(s.tasks().toList(), atBackup);
        QCOMPARE(s.loadError(), QString());

        // The file before the restore is offered too, and the new store takes writes.
        const QList<BackupCopy> after = await(s.listBackups());
        QCOMPARE(after.size(), 2);
        QVERIFY(after.first().beforeRestore);
        QCOMPARE(after.first().figures.tasks, qint64(atBackup.size() + 1));
        await(s.addTask(TaskKind::blocker));
        QCOMPARE(s.tasks().size(), atBackup.size() + 1);
        const BackupCopy now = await(s.backUpNow());
        QCOMPARE(now.figures.blockers, 1);
    }

    void refusedRestoreChangesNothing()
    {
        Workspace w;
        w.seed({row(QStringLiteral("kept"), QStringLiteral("2025-03-05"), 0)},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        AppDatabase *store = &s.database();
        const QList<TasksTableData> before = s.tasks().toList();
        const QString missing = QDir(backupFolder(w)).filePath(QStringLiteral("tasks-2025-01-01.sqlite"));
        QString failure;
        try {
            await(s.restoreBackup(missing));
        } catch (const DatabaseError &error) {
            failure = error.message();
        }
        QVERIFY2(failure.startsWith(QStringLiteral("The backup was not restored: ")), qPrintable(failure));
        QCOMPARE(&s.database(), store);
        QCOMPARE(s.tasks().toList(), before);
        await(s.addTask(TaskKind::task));
        QCOMPARE(s.tasks().size(), before.size() + 1);
    }
};

QTEST_MAIN(TestWorkspaceBackups)
#include "tst_workspace_backups.moc"
