// The file and the thread around the store: damaged files are refused and left as they
// were, one process at a time, folders that cannot be used, busy files, closing, and
// results delivered on the creating thread in order.

#include "quorvel/testing/await.h"
#include "store_test_support.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QTimer>
#include <QtTest>

using namespace quorvel;
using namespace quorvel::test;

namespace {

QCoro::Task<QThread *> threadAfterAwait(AppDatabase *store)
{
    co_await store->getAllTasks();
    co_return QThread::currentThread();
}

QByteArray validDatabaseBytes()
{
    StoreFixture f;
    await(f.store->createTask(newTask(QStringLiteral("a"), QStringLiteral("2025-03-02"), 0)));
    for (int i = 0; i < 200; ++i)
        await(f.store->createTask(newTask(QStringLiteral("row%1").arg(i), QStringLiteral("2025-03-02"), i)));
    f.store.reset();
    return fileBytes(f.path());
}

} // namespace

class TestStoreFiles : public QObject {
    Q_OBJECT

private slots:
    void badFilesAreRefusedAndLeftUnchanged_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        const QByteArray good = validDatabaseBytes();
        QVERIFY(good.size() > 4096 * 3);

        QTest::newRow("text file") << QByteArray("these are my notes, not a database\n").repeated(200)
                                   << QStringLiteral("not a SQLite database");
        QTest::newRow("short file") << QByteArray("SQLite format 3")
                                    << QStringLiteral("not a SQLite database");
        QTest::newRow("truncated at a page") << good.left(good.size() - 4096) << QStringLiteral("truncated");
        QTest::newRow("truncated mid-page") << good.left(good.size() - 100) << QStringLiteral("truncated");
        QByteArray scrambled = good;
        for (qsizetype i = 4096 * 2; i < 4096 * 2 + 600; ++i)
            scrambled[i] = char(0xA5);
        QTest::newRow("damaged page") << scrambled << QStringLiteral("damaged");
        QByteArray badPageSize = good;
        badPageSize[16] = char(3);
        QTest::newRow("damaged header") << badPageSize << QStringLiteral("damaged");
    }
    void badFilesAreRefusedAndLeftUnchanged()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        StoreFixture f;
        {
            QFile file(f.path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QString error = failureOf(f.store->getAllTasks());
        QVERIFY2(error.contains(problem), qPrintable(error));
        QVERIFY2(error.contains(f.path()), qPrintable(error));
        QCOMPARE(failureOf(f.store->seedWorkDemoHistory()), error);
        f.store.reset();
        QCOMPARE(fileBytes(f.path()), content);
        QVERIFY(!QFile::exists(f.path() + QStringLiteral("-journal")));
    }

    void secondStoreOnTheSameFileIsRefused()
    {
        StoreFixture f;
        await(f.store->getProjects());
        auto second = f.another();
        const QString error = failureOf(second->getProjects());
        QVERIFY2(error.contains(QLatin1String("already in use")), qPrintable(error));
        QVERIFY(error.contains(f.path()));
        // The first one still works; once it is closed a new store may open the file.
        await(f.store->createProject(QStringLiteral("p"), QStringLiteral("P")));
        await(f.store->close());
        auto third = f.another();
        QCOMPARE(await(third->getProjects()).size(), 2);
    }

    // A crash while the file was first being written leaves a hot journal and a torn first
    // page; SQLite's rollback must get its chance before the file is judged.
    void hotJournalFromACrashDuringCreationIsRecovered()
    {
        QTemporaryDir live;
        const QByteArray livePath =
            QFile::encodeName(QDir(live.path()).filePath(QStringLiteral("tasks.sqlite")));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(livePath.constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                              "PRAGMA cache_size=1; BEGIN; CREATE TABLE x(a);"
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<500)"
                              " INSERT INTO x SELECT randomblob(1000) FROM n;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // The crash: what is on disk now, with the transaction still open.
        StoreFixture f;
        f.store.reset();
        QVERIFY(QFile::copy(QString::fromUtf8(livePath + "-journal"), f.path() + QStringLiteral("-journal")));
        QFile torn(f.path());
        QVERIFY(torn.open(QIODevice::WriteOnly));
        torn.write(QByteArray(4096, '\x5a'));
        torn.close();
        sqlite3_close(db);

        f.reopen();
        QCOMPARE(await(f.store->getProjects()).size(), 1);
        QVERIFY(!QFile::exists(f.path() + QStringLiteral("-journal")) ||
                QFileInfo(f.path() + QStringLiteral("-journal")).size() == 0);
    }

    void operationsAfterCloseFail()
    {
        StoreFixture f;
        await(f.store->getProjects());
        await(f.store->close());
        const QString error = failureOf(f.store->getProjects());
        QVERIFY2(error.contains(QLatin1String("closed")), qPrintable(error));
        QVERIFY(!failureOf(f.store->createProject(QStringLiteral("p"), QStringLiteral("P"))).isEmpty());
    }

    void documentsFolderProblems()
    {
        QTemporaryDir dir;
        const QString missing = QDir(dir.path()).filePath(QStringLiteral("a/b/Documents"));
        AppDatabase created(AppDatabase::openConnection(std::make_shared<FakeDocumentsFolder>(missing),
                                                        std::make_shared<FakeClock>()));
        QCOMPARE(await(created.getProjects()).size(), 1);
        QVERIFY(QFile::exists(QDir(missing).filePath(QStringLiteral("tasks.sqlite"))));
        QCOMPARE(created.filePath(), QDir(missing).filePath(QStringLiteral("tasks.sqlite")));

        const QString blockedBy = QDir(dir.path()).filePath(QStringLiteral("plain-file"));
        {
            QFile file(blockedBy);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        AppDatabase blocked(AppDatabase::openConnection(
            std::make_shared<FakeDocumentsFolder>(QDir(blockedBy).filePath(QStringLiteral("Documents"))),
            std::make_shared<FakeClock>()));
        QVERIFY(failureOf(blocked.getProjects()).contains(QLatin1String("could not be created")));

        AppDatabase unknown(AppDatabase::openConnection(std::make_shared<FakeDocumentsFolder>(QString()),
                                                        std::make_shared<FakeClock>()));
        QVERIFY(failureOf(unknown.getProjects()).contains(QLatin1String("documents folder")));
    }

    void nothingIsReadBeforeTheFirstOperation()
    {
        QTemporaryDir dir;
        AppDatabase store(AppDatabase::openConnection(std::make_shared<FakeDocumentsFolder>(dir.path()),
                                                      std::make_shared<FakeClock>()));
        QVERIFY(store.filePath().isEmpty());
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QStringLiteral("tasks.sqlite"))));
    }

    void aBrieflyBusyFileDoesNotFailAWrite()
    {
        StoreFixture f;
        await(f.store->getProjects());
        RawDb other(f.path());
        QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QTimer::singleShot(300, [&other] { other.exec(QStringLiteral("COMMIT")); });
        await(f.store->createTask(newTask(QStringLiteral("a"), QStringLiteral("2025-03-02"), 0)));
        QCOMPARE(await(f.store->getAllTasks()).size(), 1);
    }

    void closedStoreFailsEveryOperation()
    {
        StoreFixture f;
        await(f.store->createTask(newTask(QStringLiteral("a"), QStringLiteral("2025-03-02"), 0)));
        await(f.store->close());
        QVERIFY(failureOf(f.store->getAllTasks()).contains(QLatin1String("closed")));
        QVERIFY(failureOf(f.store->createProject(QStringLiteral("x"), QStringLiteral("X")))
                    .contains(QLatin1String("closed")));
    }

    void resultsArriveOnTheCreatingThreadInOrder()
    {
        StoreFixture f;
        QList<int> order;
        QList<QThread *> threads;
        QFuture<void> last;
        for (int i = 0; i < 20; ++i) {
            auto future = f.store->createTask(newTask(QString::number(i), QStringLiteral("2025-03-02"), i));
            future.then(QtFuture::Launch::Sync, [&order, &threads, i](qint64) {
                order.append(i);
                threads.append(QThread::currentThread());
            });
        }
        const auto tasks = await(f.store->getAllTasks());
        QCOMPARE(tasks.size(), 20);
        QCOMPARE(order.size(), 20);
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(order.at(i), i);
            QCOMPARE(threads.at(i), QThread::currentThread());
        }
        QCOMPARE(testing::await(threadAfterAwait(f.store.get())), QThread::currentThread());
    }

    void destroyingTheStoreCompletesPendingWork()
    {
        StoreFixture f;
        auto write = f.store->createTask(newTask(QStringLiteral("a"), QStringLiteral("2025-03-02"), 0));
        auto read = f.store->getAllTasks();
        f.store.reset();
        QVERIFY(write.isFinished());
        QCOMPARE(read.result().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStoreFiles)
#include "tst_store_files.moc"
