// The full check of the store file and when it may be left out. An opening that finds the
// file as the last clean close left it skips the check of every page; any other file gets
// it. A file damaged between two starts is refused untouched, whatever facts of it the
// damage kept; a file damaged while the store runs is caught by the day's check, and
// nothing is written to it afterwards.

#include "fault_test_support.h"
#include "quorvel/testing/await.h"
#include "quorvel/testing/fake_clock.h"
#include "quorvel/testing/path_folder.h"
#include "quorvel/testing/quick_check.h"

#include <QtTest>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using namespace quorvel;
using namespace quorvel::faults;
using quorvel::testing::await;
using quorvel::testing::quickCheck;

namespace {

constexpr int pageSize = 4096;

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template<typename T> QString failureOf(QFuture<T> future)
{
    try {
        await(future);
    } catch (const DatabaseError &error) {
        return error.message();
    }
    return {};
}

TasksTableCompanion newRow(const QString &id, const QString &day)
{
    TasksTableCompanion row;
    row.id = id;
    row.title = id;
    row.dateCreated = day;
    row.dateAssigned = day;
    return row;
}

struct timespec timeOf(const QString &path, bool changeTime = false)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return changeTime ? info.st_ctim : info.st_mtim;
}

bool later(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

void setModified(const QString &path, const struct timespec &modified)
{
    const struct timespec times[2] = {modified, modified};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// File times come from a coarse clock: a write in the same tick as the last commit would
// carry the same times. Damage comes after that tick, as any later write by another program.
void waitPastTheLastWrite(const QString &path)
{
    const struct timespec changed = timeOf(path, true);
    QTRY_VERIFY([&] {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return later(now, changed);
    }());
}

// Garbage over one page in the middle of the tasks, in place: the size stays.
void damageInPlace(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 page = file.size() / pageSize / 2;
    QVERIFY(file.seek(page * pageSize + 8));
    file.write(QByteArray(pageSize - 16, char(0xa5)));
}

// Bytes this process has read from files so far.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// A store file of a few megabytes in a folder of its own, last closed cleanly by the store
// on the clock's day.
struct StoreFile {
    std::unique_ptr<QTemporaryDir> dir = scratchDir();
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    QString path = dbPath(dir->path());

    StoreFile()
    {
        await(open()->getProjects());
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db,
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                     "INSERT INTO tasks_table (id, title, date_created, date_assigned, notes) "
                     "SELECT 'row' || i, 'A task with a title of some length, number ' || i, "
                     "'2025-03-0' || (1 + i % 4), '2025-03-0' || (1 + i % 4), "
                     "'Notes that take some room on the page, row ' || i FROM n",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Written by another program: the next opening checks it, and its close is clean.
        await(open()->getProjects());
    }
    std::unique_ptr<AppDatabase> open() const
    {
        return std::make_unique<AppDatabase>(
            AppDatabase::openConnection(std::make_shared<testing::PathFolder>(dir->path()), clock));
    }
    // What a run that ended without a clean close (killed, crashed) leaves in the lock file.
    void forgetTheCleanClose() const
    {
        QFile lock(path + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.resize(0));
    }
    void setDay(const QString &day) const
    {
        clock->set(QDateTime(QDate::fromString(day, Qt::ISODate), QTime(9, 30)));
    }
};

enum class Damage {
    inPlace,
    inPlaceTimeKept,
    replacedSameSizeAndTime,
    grownTimeKept,
    newCounterTimeKept,
    afterAnUncleanRun
};

} // namespace

Q_DECLARE_METATYPE(Damage)

class TestFileChecks : public QObject {
    Q_OBJECT

private slots:
    // Whatever the damage kept of the file's size, times, inode and change counter, one fact
    // differs, and the opening checks every page: the file is refused and left as it was.
    void damagedBetweenStartsIsNeverWritten_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::newRow("written in place") << Damage::inPlace;
        QTest::newRow("written in place, modification time put back") << Damage::inPlaceTimeKept;
        QTest::newRow("replaced by a damaged copy of the same size and time")
            << Damage::replacedSameSizeAndTime;
        QTest::newRow("damaged and grown by a page, time put back") << Damage::grownTimeKept;
        QTest::newRow("damaged with a new change counter, time put back") << Damage::newCounterTimeKept;
        QTest::newRow("damaged after a run that did not close cleanly") << Damage::afterAnUncleanRun;
    }
    void damagedBetweenStartsIsNeverWritten()
    {
        QFETCH(Damage, damage);
        const StoreFile file;
        const struct timespec modified = timeOf(file.path);
        waitPastTheLastWrite(file.path);
        switch (damage) {
        case Damage::inPlace:
        case Damage::inPlaceTimeKept:
            damageInPlace(file.path);
            break;
        case Damage::replacedSameSizeAndTime: {
            const QString copy = file.path + QStringLiteral(".copy");
            QVERIFY(QFile::copy(file.path, copy));
            damageInPlace(copy);
            setModified(copy, modified);
            QCOMPARE(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file.path).constData()),
                     0);
            break;
        }
        case Damage::grownTimeKept: {
            damageInPlace(file.path);
            QFile grown(file.path);
            QVERIFY(grown.open(QIODevice::Append));
            grown.write(QByteArray(pageSize, '\0'));
            break;
        }
        case Damage::newCounterTimeKept: {
            damageInPlace(file.path);
            QFile header(file.path);
            QVERIFY(header.open(QIODevice::ReadWrite));
            QVERIFY(header.seek(24));
            header.write(QByteArray::fromHex("7fffffff"));
            break;
        }
        case Damage::afterAnUncleanRun:
            file.forgetTheCleanClose();
            damageInPlace(file.path);
            break;
        }
        if (damage != Damage::inPlace && damage != Damage::replacedSameSizeAndTime)
            setModified(file.path, modified);
        QVERIFY2(quickCheck(file.path) != QLatin1String("ok"), "the fixture's damage is not damage");
        const QByteArray damaged = bytesOf(file.path);

        for (int start = 0; start < 2; ++start) {
            auto store = file.open();
            const QString error = failureOf(store->getProjects());
            QVERIFY2(error.contains(QLatin1String("damaged")) && error.contains(file.path),
                     qPrintable(error));
            QCOMPARE(
                failureOf(store->createTask(newRow(QStringLiteral("late"), QStringLiteral("2025-03-05")))),
                error);
        }
        QCOMPARE(bytesOf(file.path), damaged);
        QVERIFY(!QFile::exists(file.path + QStringLiteral("-journal")));
    }

    // The check that is left out is the read of every page: an opening that finds the file
    // as it was left reads a small part of it; any change to it, even of its time alone,
    // brings the whole read back.
    void onlyAFileAsItWasLeftSkipsTheFullRead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("readsWholeFile");
        QTest::newRow("as it was left") << QString() << false;
        QTest::newRow("modification time changed") << QStringLiteral("time") << true;
        QTest::newRow("no clean close remembered") << QStringLiteral("unclean") << true;
        QTest::newRow("written by another program") << QStringLiteral("write") << true;
    }
    void onlyAFileAsItWasLeftSkipsTheFullRead()
    {
        QFETCH(QString, change);
        QFETCH(bool, readsWholeFile);
        const StoreFile file;
        if (change == QLatin1String("time")) {
            setModified(file.path, {timeOf(file.path).tv_sec + 1, 0});
        } else if (change == QLatin1String("unclean")) {
            file.forgetTheCleanClose();
        } else if (change == QLatin1String("write")) {
            sqlite3 *db = nullptr;
            sqlite3_open(QFile::encodeName(file.path).constData(), &db);
            QCOMPARE(sqlite3_exec(db, "UPDATE tasks_table SET title = 'x' WHERE id = 'row7'", nullptr,
                                  nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        const qint64 size = QFileInfo(file.path).size();
        QVERIFY(size > 2 * 1024 * 1024);
        // The next day: the file last passed the full check the day before.
        file.setDay(QStringLiteral("2025-03-06"));

        const qint64 before = bytesReadSoFar();
        QVERIFY(before >= 0);
        auto store = file.open();
        QCOMPARE(await(store->getProjects()).size(), 1);
        const qint64 read = bytesReadSoFar() - before;
        if (readsWholeFile)
            QVERIFY2(read >= size, qPrintable(QStringLiteral("%1 of %2 bytes").arg(read).arg(size)));
        else
            QVERIFY2(read < size / 8, qPrintable(QStringLiteral("%1 of %2 bytes").arg(read).arg(size)));
        // Either way the file works, and the day's check is then due or done.
        QCOMPARE(await(store->checkFileIfDue(file.clock->now().date())), !readsWholeFile);
        await(store->createTask(newRow(QStringLiteral("new"), QStringLiteral("2025-03-05"))));
    }

    // Damage while the store runs cannot be seen at once; the day's check reads the file as
    // it is on disk (not the store's cache) and catches it on the day it is due, and from
    // then on the store writes nothing and the next start refuses the file.
    void damagedWhileRunningIsCaughtByTheDaysCheck_data()
    {
        QTest::addColumn<bool>("checkedAtOpening");
        QTest::addColumn<QString>("caughtOn");
        // The opening skipped the check (the file last passed one the day before): the
        // day's check is still due, and catches it the same day.
        QTest::newRow("check due today") << false << QStringLiteral("2025-03-06");
        // The opening checked the file: today's check is done, the next day's catches it,
        // before that day's first write.
        QTest::newRow("checked at the opening") << true << QStringLiteral("2025-03-07");
    }
    void damagedWhileRunningIsCaughtByTheDaysCheck()
    {
        QFETCH(bool, checkedAtOpening);
        QFETCH(QString, caughtOn);
        const StoreFile file; // last checked on 2025-03-05
        if (checkedAtOpening)
            file.forgetTheCleanClose();
        file.setDay(QStringLiteral("2025-03-06"));
        auto store = file.open();
        await(store->getAllTasks());
        await(store->createTask(newRow(QStringLiteral("before"), QStringLiteral("2025-03-06"))));

        waitPastTheLastWrite(file.path);
        damageInPlace(file.path);
        if (checkedAtOpening) {
            QCOMPARE(await(store->checkFileIfDue(QDate(2025, 3, 6))), false);
            file.setDay(QStringLiteral("2025-03-07"));
        }
        const QString error = failureOf(store->checkFileIfDue(QDate::fromString(caughtOn, Qt::ISODate)));
        QVERIFY2(error.contains(QLatin1String("damaged")) && error.contains(file.path), qPrintable(error));
        const QByteArray caught = bytesOf(file.path);

        QCOMPARE(failureOf(store->createTask(newRow(QStringLiteral("late"), caughtOn))), error);
        QCOMPARE(failureOf(store->rollOpenItemsForward(QStringLiteral("2025-03-04"), caughtOn)), error);
        QCOMPARE(failureOf(store->getAllTasks()), error);
        store.reset();
        QCOMPARE(bytesOf(file.path), caught);
        // No clean close is remembered for a failed store: the next start checks and refuses.
        QVERIFY(failureOf(file.open()->getProjects()).contains(QLatin1String("damaged")));
        QCOMPARE(bytesOf(file.path), caught);
    }
};

QTEST_GUILESS_MAIN(TestFileChecks)
#include "tst_file_checks.moc"
