// Daily copies of the store: writing and verifying them, the rotation, and the restore.
#include "store_test_support.h"
#include "sync_failures.h"

#include "database/backup_copy.h"
#include "database/backup_rotation.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Builds the list of days from `from` to `to`, both included, oldest first; with `weekdaysOnly` it
// drops Saturdays and Sundays, since Qt numbers Monday as 1 and Sunday as 7. An empty list comes
// back when `from` is after `to`.
QList<QDate> days(QDate from, QDate to, bool weekdaysOnly = false)
{
    QList<QDate> all;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        if (!weekdaysOnly || d.dayOfWeek() <= 5)
            all.append(d);
    }
    return all;
}

// Parses ISO day keys and sorts them newest first. This matches the order the rotation and
// `listBackups` are compared in, so the expected lists in the data tables can be written in any
// order.
QList<QDate> dates(const QStringList &keys)
{
    QList<QDate> all;
    for (const QString &key : keys)
        all.append(QDate::fromString(key, Qt::ISODate));
    // `std::greater` puts later dates first. The QCOMPAREs against these lists also check order,
    // not just membership.
    std::sort(all.begin(), all.end(), std::greater<>());
    return all;
}

// The store writes its copies to a `backups` folder inside the documents folder. A test that sets
// `backupFolder` itself does not use this path.
QString backupsOf(const StoreFixture &f)
{
    return QDir(f.dir.path()).filePath(QStringLiteral("backups"));
}

// Overwrites a file with the given bytes. A QVERIFY or QCOMPARE that fails here marks the test as
// failed but returns only from this helper, so the caller goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The expected content of a `.sha256` file: the lowercase hex digest followed by one newline.
// `oneCopyPerDay` checks that the store writes exactly this.
QByteArray sha256Line(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
}

// Creates `count` tasks on `day` with ids `prefix0`, `prefix1`, and so on, each with priority
// equal to its index. Every third row (i % 3 == 2) is a blocker. This is what the figures tests
// count on: 5 rows give 4 tasks and 1 blocker.
void addRows(AppDatabase &store, const QString &prefix, const QString &day, int count)
{
    for (int i = 0; i < count; ++i)
        await(store.createTask(
            newTask(prefix + QString::number(i), day, i, QStringLiteral("work"), i % 3 == 2)));
}

// The type of the entry itself (a link stays a link).
mode_t entryType(const QString &path)
{
    // `lstat` rather than `stat`, so a symbolic link reports its own type and not its target's.
    struct stat status {};
    // A missing entry yields 0. That lets a comparison after the fact catch an entry that was
    // removed.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // `S_IFMT` keeps only the type bits, so the value can be compared with `S_IFLNK`, `S_IFIFO` or
    // `S_IFDIR`.
    return status.st_mode & S_IFMT;
}

// The permission bits of the entry itself, without following a link. It returns 0 when the entry
// does not exist.
mode_t permissions(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // `07777` keeps the setuid, setgid and sticky bits as well. A file that is 0600 but has any of
    // these set would not compare equal to 0600.
    return status.st_mode & 07777;
}

// The process's umask for one scope.
struct UmaskScope {
    // The mask that was in force before this scope. `::umask` returns it when the new mask is set.
    mode_t saved;
    explicit UmaskScope(mode_t mask)
        : saved(::umask(mask))
    {
    }
    // Puts the old mask back, so later tests in the same process create files under the usual
    // mask.
    ~UmaskScope() { ::umask(saved); }
};

// Lists regular entries only, hidden ones included, sorted by name. Subfolders such as `backups`
// never appear, so listing the documents folder shows just the database and its lock.
QStringList fileNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Tests the store's daily copies, their rotation, the checks a copy must pass before it is listed
// or restored, and the restore swap. Most tests run on a fresh `StoreFixture` with its fake clock.
class TestStoreBackups final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Run the rotation every day, as the store does after each verified copy, and look at
    // what is left at the end.
    void rotationOverAYear_data()
    {
        // Every day on which a copy is made, in order, oldest first.
        QTest::addColumn<QList<QDate>>("copies");
        // The dates expected to be left after the last day's rotation, newest first.
        QTest::addColumn<QList<QDate>>("kept");

        // 2025-12-31 is a Wednesday; its week began on Monday 29 December.
        QTest::newRow("every day of 2025")
            << days(QDate(2025, 1, 1), QDate(2025, 12, 31))
            << dates({"2025-12-31", "2025-12-30", "2025-12-29", "2025-12-28", "2025-12-27", "2025-12-26",
                      "2025-12-25", // the last 7
                      "2025-12-21", "2025-12-14", "2025-12-07", "2025-11-30", "2025-11-23",
                      "2025-11-16", // the newest of 6 more weeks (the week of the 22nd: the 28th)
                      "2025-10-31", "2025-09-30", "2025-08-31", "2025-07-31", "2025-06-30", "2025-05-31",
                      "2025-04-30", "2025-03-31", "2025-02-28", "2025-01-31"}); // of each month
        // With weekdays only, each week is represented by its Friday, and each month by its last
        // weekday. For example, August 2025 keeps the 29th because the 30th and 31st fall on a
        // weekend.
        QTest::newRow("weekdays only")
            << days(QDate(2025, 1, 1), QDate(2025, 12, 31), true)
            << dates({"2025-12-31", "2025-12-30", "2025-12-29", "2025-12-26", "2025-12-25", "2025-12-24",
                      "2025-12-23", "2025-12-19", "2025-12-12", "2025-12-05", "2025-11-28", "2025-11-21",
                      "2025-11-14", "2025-10-31", "2025-09-30", "2025-08-29", "2025-07-31", "2025-06-30",
                      "2025-05-30", "2025-04-30", "2025-03-31", "2025-02-28", "2025-01-31"});
        // Three months away: the 7 newest copies, and the weeks and months, are those that
        // hold copies, not calendar periods.
        QTest::newRow("a gap of three months")
            << days(QDate(2025, 1, 1), QDate(2025, 3, 31)) + days(QDate(2025, 7, 1), QDate(2025, 7, 3))
            << dates({"2025-07-03", "2025-07-02", "2025-07-01", "2025-03-31", "2025-03-30", "2025-03-29",
                      "2025-03-28", "2025-03-23", "2025-03-16", "2025-03-09", "2025-03-02", "2025-02-28",
                      "2025-02-23", "2025-01-31"});
        // Into a new year: the month a year back drops out.
        QTest::newRow("to 5 January 2026")
            << days(QDate(2025, 1, 1), QDate(2026, 1, 5))
            << dates({"2026-01-05", "2026-01-04", "2026-01-03", "2026-01-02", "2026-01-01", "2025-12-31",
                      "2025-12-30", "2025-12-28", "2025-12-21", "2025-12-14", "2025-12-07", "2025-11-30",
                      "2025-11-23", "2025-10-31", "2025-09-30", "2025-08-31", "2025-07-31", "2025-06-30",
                      "2025-05-31", "2025-04-30", "2025-03-31", "2025-02-28"});
    }

    // Replays the rotation one day at a time, as the store would. Each day's result replaces what
    // is held, so a date dropped on one day can never come back later.
    void rotationOverAYear()
    {
        QFETCH(QList<QDate>, copies);
        QFETCH(QList<QDate>, kept);
        QList<QDate> held;
        for (const QDate &day : copies) {
            held.append(day);
            // The rotation is given the dates now held and the day counted as today. It returns
            // the dates to keep.
            const QList<QDate> keep = backupDatesToKeep(held, day);
            // Never the copy just made, never one that was not there.
            QVERIFY(keep.contains(day));
            // Whatever is kept must have been held, so the rotation can only remove copies and
            // never invents a date.
            for (const QDate &k : keep)
                QVERIFY(held.contains(k));
            // The dates the rotation left out count as deleted before the next day's copy is
            // added.
            held = keep;
        }
        // After the last day, the held dates must equal the expected list exactly, in the same
        // newest-first order.
        QCOMPARE(held, kept);
    }

    // With today set to 10 January and copies running to 20 February, every copy dated 11 January
    // or later has to survive, whatever happens to the older ones.
    void rotationKeepsCopiesFromAfterToday()
    {
        // The clock was set back: what looks like the future is kept.
        const QList<QDate> copies = days(QDate(2025, 1, 1), QDate(2025, 2, 20));
        // Only the dates after today are checked here. How the rest are thinned is covered by
        // `rotationOverAYear`.
        const QList<QDate> keep = backupDatesToKeep(copies, QDate(2025, 1, 10));
        for (QDate d = QDate(2025, 1, 11); d <= QDate(2025, 2, 20); d = d.addDays(1))
            QVERIFY2(keep.contains(d), qPrintable(d.toString(Qt::ISODate)));
    }

    // "Back up now" pressed on each of `presses` in turn, the clock set to that day: the
    // copies left, and the one "Last backup" names on the last day.
    void clockOutOfStep_data()
    {
        // The days on which the button is pressed, in order. The clock can be set back or forward
        // between presses.
        QTest::addColumn<QList<QDate>>("presses");
        QTest::addColumn<QList<QDate>>("kept");
        // The day the clock shows at the last press. "Last backup" should name the copy for that
        // day, even when a copy dated later exists.
        QTest::addColumn<QDate>("last");

        // Monday 3 March falls in the week and month of the copies dated after it.
        QTest::newRow("clock set back into the same week")
            << days(QDate(2025, 3, 1), QDate(2025, 3, 14)) + QList<QDate>{QDate(2025, 3, 3)}
            << dates({"2025-03-14", "2025-03-13", "2025-03-12", "2025-03-11", "2025-03-10", "2025-03-09",
                      "2025-03-08", "2025-03-03", "2025-03-02"})
            << QDate(2025, 3, 3);
        // One start ten years ahead, then the right clock again.
        QTest::newRow("one start far ahead")
            << days(QDate(2025, 2, 1), QDate(2025, 3, 31)) +
                   QList<QDate>{QDate(2035, 6, 1), QDate(2025, 4, 1)}
            << dates({"2035-06-01", "2025-04-01", "2025-03-31", "2025-03-30", "2025-03-29", "2025-03-28",
                      "2025-03-27", "2025-03-26", "2025-03-23", "2025-03-16", "2025-03-09", "2025-03-02",
                      "2025-02-28", "2025-02-23"})
            << QDate(2025, 4, 1);
        // Still ahead: the history from before the jump is thinned, not wiped.
        QTest::newRow("while far ahead")
            << days(QDate(2025, 2, 1), QDate(2025, 3, 31)) + QList<QDate>{QDate(2035, 6, 1)}
            << dates({"2035-06-01", "2025-03-31", "2025-03-30", "2025-03-29", "2025-03-28", "2025-03-27",
                      "2025-03-26", "2025-03-23", "2025-03-16", "2025-03-09", "2025-03-02", "2025-02-28",
                      "2025-02-23"})
            << QDate(2035, 6, 1);
    }

    // Drives `backUpNow` through a real store and reads what is left from `listBackups`. This way
    // the rotation, the file names and the checksums are all checked together.
    void clockOutOfStep()
    {
        QFETCH(QList<QDate>, presses);
        QFETCH(QList<QDate>, kept);
        QFETCH(QDate, last);
        // Two rows are enough for every copy to hold something that can be verified.
        StoreFixture f;
        addRows(*f.store, QStringLiteral("a"), QStringLiteral("2025-02-01"), 2);
        for (const QDate &day : presses) {
            // The clock is set to 10:00 on each press. A second press on the same day, such as 3
            // March in the first row, makes a new copy of that day that replaces the earlier one.
            f.clock->set(QDateTime(day, QTime(10, 0)));
            const BackupCopy made = await(f.store->backUpNow());
            // What the press reports is there and verifies.
            QCOMPARE(backups::verifyBackup(made.path).date, day);
        }
        // `listBackups` gives copies newest first, the same order `dates` builds for `kept`.
        QList<QDate> left;
        for (const BackupCopy &copy : await(f.store->listBackups()))
            left.append(copy.date);
        QCOMPARE(left, kept);
        // Twice as many files as kept copies: each copy has its `.sha256` beside it, and nothing
        // else is left in the folder.
        QCOMPARE(fileNames(backupsOf(f)).size(), 2 * kept.size()); // each with its checksum
        // In "one start far ahead" the newest copy is from 2035. Its date is after `last` (1 April
        // 2025), so the copy picked is the one for 1 April.
        const std::optional<BackupCopy> newest = backups::newestNotAfter(await(f.store->listBackups()), last);
        QVERIFY(newest.has_value());
        QCOMPARE(newest->date, last);
    }

    // An entry named like a copy (or its checksum) that is not a regular file: reading it
    // could block or never end, and it is not the program's to delete.
    void oddEntriesAreNeverRead_data()
    {
        // One of four kinds of entry: `zero` is a link to /dev/zero, `link` a link to a good copy
        // elsewhere, `fifo` a named pipe, `folder` a folder.
        QTest::addColumn<QString>("entry");
        // Whether the odd entry takes the place of the checksum rather than of the copy itself.
        QTest::addColumn<bool>("oddChecksum");
        QTest::newRow("copy linked to /dev/zero") << "zero" << false;
        QTest::newRow("copy linked to a verified copy elsewhere") << "link" << false;
        QTest::newRow("copy is a named pipe") << "fifo" << false;
        QTest::newRow("copy is a folder") << "folder" << false;
        QTest::newRow("checksum linked to /dev/zero") << "zero" << true;
        QTest::newRow("checksum is a named pipe") << "fifo" << true;
    }

    // A verified copy is made on Monday 3 March. Then the copy or its checksum is swapped for an
    // entry that is not a regular file. After that the test checks that the restore, the listing
    // and the rotation all leave that entry alone.
    void oddEntriesAreNeverRead()
    {
        QFETCH(QString, entry);
        QFETCH(bool, oddChecksum);
        StoreFixture f;
        addRows(*f.store, QStringLiteral("a"), QStringLiteral("2025-03-03"), 3);
        f.clock->set(QDateTime(QDate(2025, 3, 3), QTime(10, 0)));
        const BackupCopy real = await(f.store->backUpNow());
        // A full duplicate of the good copy and its checksum, kept outside the backups folder. It
        // serves as a link target, and its bytes show whether anything wrote through the link.
        QTemporaryDir elsewhere;
        const QString kept = QDir(elsewhere.path()).filePath(real.fileName);
        QVERIFY(QFile::copy(real.path, kept));
        QVERIFY(QFile::copy(real.path + QStringLiteral(".sha256"), kept + QStringLiteral(".sha256")));
        const QByteArray keptBytes = fileBytes(kept);

        // Monday's copy and checksum, one of them replaced by the odd entry.
        const QString odd = oddChecksum ? real.path + QStringLiteral(".sha256") : real.path;
        // The regular file is removed first, so that `symlink`, `mkfifo` or `mkdir` can create the
        // odd entry under the same name.
        QVERIFY(QFile::remove(odd));
        QByteArray target;
        if (entry == QLatin1String("zero"))
            target = "/dev/zero";
        else if (entry == QLatin1String("link"))
            target = QFile::encodeName(oddChecksum ? kept + QStringLiteral(".sha256") : kept);
        // An empty `target` means the entry is a pipe or a folder rather than a link.
        if (!target.isEmpty())
            QCOMPARE(::symlink(target.constData(), QFile::encodeName(odd).constData()), 0);
        else if (entry == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkdir(odd));
        // The entry's type is saved, so the check after the rotation shows it was neither deleted
        // nor replaced by a regular file.
        const mode_t type = entryType(odd);

        // The restore is refused, and the message names the chosen copy.
        QVERIFY(failureOf(f.store->restoreBackup(real.path)).contains(real.path));
        // A copy with an odd entry in its place is not listed at all. Since it is the only copy,
        // the list is empty.
        QVERIFY(await(f.store->listBackups()).isEmpty());
        // Seven newer copies in the same week and month: rotation would take Monday's.
        for (int day = 4; day <= 10; ++day) {
            f.clock->set(QDateTime(QDate(2025, 3, day), QTime(10, 0)));
            await(f.store->backUpNow());
        }
        // Seven copies made from 4 to 10 March are listed. Monday's odd entry is not among them.
        QCOMPARE(await(f.store->listBackups()).size(), 7);
        // Rotation would have dropped Monday as older than the seven newest in its week and month.
        // Yet the entry is still there with the same type.
        QCOMPARE(entryType(odd), type);
        // A link's target is left as it was.
        QCOMPARE(fileBytes(kept), keptBytes);
        // `figures.tasks` counts non-blocker rows. Three rows with one blocker give 2.
        QCOMPARE(backups::verifyBackup(kept).figures.tasks, 2);
    }

    // Copies, checksums, before-restore copies, the folder and the lock file are the owner's
    // alone whatever the umask; only the three newest before-restore copies stay.
    void filesArePrivate_data()
    {
        // The umask that is in force when the store is reopened and the copies are written.
        QTest::addColumn<int>("mask");
        // Whether the backups folder is made beforehand with mode 0777, to check that the store
        // tightens an existing folder and not only one it creates itself.
        QTest::addColumn<bool>("folderExisted");
        QTest::newRow("umask 022") << 022 << false;
        QTest::newRow("umask 000, folder made open before") << 0 << true;
        QTest::newRow("umask 277") << 0277 << false;
    }

    // A mask of 0277 would leave new files read-only for the owner, and 000 would make them open
    // to all. In every case the result must be 0600 for files and 0700 for the folder.
    void filesArePrivate()
    {
        QFETCH(int, mask);
        QFETCH(bool, folderExisted);
        StoreFixture f;
        addRows(*f.store, QStringLiteral("a"), QStringLiteral("2025-03-05"), 3);
        // The store is closed first, so the lock file can be loosened to 0644 and the reopen below
        // happens under the test's umask.
        f.store.reset();
        const QString lock = f.path() + QStringLiteral(".lock");
        QVERIFY(QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::ReadOther));
        if (folderExisted) {
            QVERIFY(QDir().mkpath(backupsOf(f)));
            QVERIFY(::chmod(QFile::encodeName(backupsOf(f)).constData(), 0777) == 0);
        }
        // The mask stays in force until the end of the test and is restored by `UmaskScope` when
        // the scope ends.
        UmaskScope scope{mode_t(mask)};
        f.reopen();
        f.clock->set(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        const BackupCopy chosen = await(f.store->backUpNow());
        // The reopened store has changed the lock file set to 0644 above back to 0600.
        QCOMPARE(permissions(lock), mode_t(0600));
        QStringList saved;
        // Five restores of the same copy within one second. Each before-restore copy gets a suffix
        // after the timestamp, and the rotation keeps only the three newest.
        for (int i = 0; i < 5; ++i) {
            const RestoreOutcome outcome = await(f.store->restoreBackup(chosen.path));
            QVERIFY2(outcome.replaced, qPrintable(outcome.error));
            saved.append(outcome.saved.fileName);
            // After each restore the store that did it is closed, so a new one is opened before
            // the next restore.
            f.reopen();
        }
        // The chosen copy held three rows, and every restore put it back.
        QCOMPARE(await(f.store->getAllTasks()).size(), 3);

        // A folder made with 0777 before the store opened has also ended up as 0700.
        QCOMPARE(permissions(backupsOf(f)), mode_t(0700));
        const QStringList files = fileNames(backupsOf(f));
        for (const QString &name : files)
            QVERIFY2(permissions(QDir(backupsOf(f)).filePath(name)) == 0600, qPrintable(name));
        // The same second each time: "-2" ... "-5" are the later ones.
        QCOMPARE(saved.last(), QStringLiteral("tasks-before-restore-2025-03-05T10-00-00-5.sqlite"));
        // Expected: the chosen copy and the three newest before-restore copies (`saved.mid(2)`
        // skips the first two), each with its checksum, so eight files in all.
        QStringList expected{chosen.fileName, chosen.fileName + QStringLiteral(".sha256")};
        for (const QString &name : saved.mid(2))
            expected << name << name + QStringLiteral(".sha256");
        // `fileNames` sorts by name, so the expected list is sorted the same way before comparing.
        expected.sort();
        QCOMPARE(files, expected);
    }

    // `backUpIfDue` makes at most one copy per calendar day of the given date. `backUpNow`
    // replaces that day's copy.
    void oneCopyPerDay()
    {
        StoreFixture f;
        addRows(*f.store, QStringLiteral("a"), QStringLiteral("2025-03-05"), 5);
        // The fake clock starts on 5 March 2025, as the expected file name shows.
        const std::optional<BackupCopy> first = await(f.store->backUpIfDue(f.clock->now().date()));
        QVERIFY(first.has_value());
        QCOMPARE(first->fileName, QStringLiteral("tasks-2025-03-05.sqlite"));
        QCOMPARE(QFileInfo(first->path).dir().path(), backupsOf(f));
        QCOMPARE(first->date, QDate(2025, 3, 5));
        QVERIFY(!first->beforeRestore);
        // Five rows, with one blocker at index 2: 4 tasks and 1 blocker, all in project `work`.
        QCOMPARE(first->figures.tasks, 4);
        QCOMPARE(first->figures.blockers, 1);
        QCOMPARE(first->figures.projects, 1);
        QCOMPARE(first->figures.lastDayWithItems, QStringLiteral("2025-03-05"));
        QCOMPARE(first->size, QFileInfo(first->path).size());
        const QByteArray bytes = fileBytes(first->path);

        // Later the same day, and in a later run of the same day: nothing new.
        addRows(*f.store, QStringLiteral("b"), QStringLiteral("2025-03-05"), 1);
        // A row was added after the copy, but the day already has one, so nothing is made and the
        // file on disk stays byte for byte the same.
        QVERIFY(!await(f.store->backUpIfDue(f.clock->now().date())).has_value());
        f.reopen();
        // The check comes from the files on disk, not from memory, since a freshly opened store
        // also sees that the day is done.
        QVERIFY(!await(f.store->backUpIfDue(f.clock->now().date())).has_value());
        QCOMPARE(fileBytes(first->path), bytes);

        // Across midnight on the same store.
        f.clock->set(QDateTime(QDate(2025, 3, 6), QTime(0, 0, 1)));
        const std::optional<BackupCopy> second = await(f.store->backUpIfDue(f.clock->now().date()));
        QVERIFY(second.has_value());
        QCOMPARE(second->fileName, QStringLiteral("tasks-2025-03-06.sqlite"));
        // The extra row `b0` is not a blocker, so 4 + 1 = 5.
        QCOMPARE(second->figures.tasks, 5);
        QCOMPARE(fileNames(backupsOf(f)),
                 QStringList({"tasks-2025-03-05.sqlite", "tasks-2025-03-05.sqlite.sha256",
                              "tasks-2025-03-06.sqlite", "tasks-2025-03-06.sqlite.sha256"}));

        // "Back up now" replaces the day's copy with one of what is there now.
        addRows(*f.store, QStringLiteral("c"), QStringLiteral("2025-03-06"), 3);
        // Rows `c0`, `c1` and the blocker `c2` are added the same day. The day's copy is rewritten
        // with 5 + 2 = 7 tasks, and the file name stays the same.
        const BackupCopy now = await(f.store->backUpNow());
        QCOMPARE(now.fileName, QStringLiteral("tasks-2025-03-06.sqlite"));
        QCOMPARE(now.figures.tasks, 7);
        QCOMPARE(now.figures.lastDayWithItems, QStringLiteral("2025-03-06"));
        QCOMPARE(fileBytes(now.path + QStringLiteral(".sha256")), sha256Line(fileBytes(now.path)));
        // The replaced copy does not add a third entry.
        QCOMPARE(await(f.store->listBackups()).size(), 2);
    }

    // Compares each table of the copy with the live file, row by row, through two separate
    // connections that do not go through the store.
    void copyHoldsEveryRow()
    {
        StoreFixture f;
        addRows(*f.store, QStringLiteral("a"), QStringLiteral("2025-03-04"), 4);
        await(f.store->createProject(QStringLiteral("p2"), QStringLiteral("Second")));
        await(f.store->recordStandupDay(QStringLiteral("2025-03-04")));
        await(f.store->recordFocusSession(true, 1500));
        const BackupCopy copy = await(f.store->backUpNow());
        RawDb live(f.path());
        RawDb copied(copy.path);
        // Every user table the test creates data in.
        for (const char *table : {"tasks_table", "standup_days", "project_folders", "focus_sessions"}) {
            const QString all = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table));
            QCOMPARE(copied.rows(all), live.rows(all));
        }
        // The copy carries the live schema version.
        QCOMPARE(copied.value(QStringLiteral("PRAGMA user_version")), QStringLiteral("6"));
        QCOMPARE(copy.figures, await(f.store->currentFigures()));
        // The `work` project used by `addRows` and `p2` make 2 projects.
        QCOMPARE(copy.figures.projects, 2);
        QCOMPARE(copy.figures.recordedDays, 1);
        QCOMPARE(copy.figures.focusSessions, 1);
    }

    void damagedCopyIsNotOffered_data()
    {
        // The kind of damage that is done to the newer copy.
        QTest::addColumn<QString>("damage");
        // A piece of text the verification error message must contain.
        QTest::addColumn<QString>("expected");
        QTest::newRow("bytes flipped in a row") << "flip"
                                                << "checksum differs";
        QTest::newRow("truncated") << "truncate"
                                   << "checksum differs";
        QTest::newRow("no checksum") << "unsummed"
                                     << "never verified";
        // Damage that came before the checksum: the file's own checks find it.
        QTest::newRow("b-tree damaged, checksum matching") << "btree"
                                                           << "damaged";
        QTest::newRow("older schema, checksum matching") << "version"
                                                         << "schema version 5";
    }

    // Two good copies are made, on 4 and 5 March. Only the newer one is damaged, so the older must
    // stay listed, and the day of the damaged copy must be written again.
    void damagedCopyIsNotOffered()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        StoreFixture f;
        // With 40 rows the file has more than one page, so cutting a page off or overwriting page
        // 2 damages rows and not just the header.
        addRows(*f.store, QStringLiteral("a"), QStringLiteral("2025-03-04"), 40);
        f.clock->set(QDateTime(QDate(2025, 3, 4), QTime(10, 0)));
        const BackupCopy older = await(f.store->backUpNow());
        f.clock->set(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        const BackupCopy copy = await(f.store->backUpNow());

        QByteArray bytes = fileBytes(copy.path);
        // The page size is read from header bytes 16–17, big-endian, as in the SQLite file format.
        const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        bool resum = false;
        if (damage == QLatin1String("flip")) {
            const qsizetype at = bytes.indexOf("title of a17");
            QVERIFY(at > 0);
            // Byte 9 of "title of a17" is the `a`. XOR with 0x20 flips its case, so one row
            // changes and the checksum no longer matches.
            bytes[at + 9] = char(bytes[at + 9] ^ 0x20); // "title of A17"
        } else if (damage == QLatin1String("truncate")) {
            // Drops exactly the last page.
            bytes.truncate(bytes.size() - pageSize);
        } else if (damage == QLatin1String("unsummed")) {
            QVERIFY(QFile::remove(copy.path + QStringLiteral(".sha256")));
        } else if (damage == QLatin1String("btree")) {
            // Page 2 onwards: a b-tree page's cell count and pointers overwritten.
            for (int i = 3; i < 12; ++i)
                bytes[pageSize + i] = char(0xff);
            // The checksum is rewritten to match the damaged bytes, so only SQLite's own integrity
            // checks can find the damage.
            resum = true;
        } else if (damage == QLatin1String("version")) {
            // Only the last byte of the four is set. This assumes the upper three are zero, which
            // holds for the version 6 that `copyHoldsEveryRow` checks.
            bytes[63] = 5; // user_version, big-endian at offset 60
            resum = true;
        }
        writeBytes(copy.path, bytes);
        // For `flip` and `truncate` the old checksum stays, so it no longer matches. For
        // `unsummed` it is gone.
        if (resum)
            writeBytes(copy.path + QStringLiteral(".sha256"), sha256Line(bytes));

        QString failure;
        try {
            backups::verifyBackup(copy.path);
        } catch (const DatabaseError &error) {
            failure = error.message();
        }
        QVERIFY2(failure.contains(expected), qPrintable(failure));
        // The error names the file that was checked, so the user can find it.
        QVERIFY(failure.contains(copy.path));

        const QList<BackupCopy> offered = await(f.store->listBackups());
        // The damaged copy is left out, and the undamaged one from 4 March is still listed.
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered.first().fileName, older.fileName);
        // Restoring it is refused before anything is touched.
        const QByteArray live = fileBytes(f.path());
        // The restore fails before the swap, so the live file keeps every byte and all 40 rows.
        QVERIFY(failureOf(f.store->restoreBackup(copy.path)).contains(QStringLiteral("not restored")));
        QCOMPARE(fileBytes(f.path()), live);
        QCOMPARE(await(f.store->getAllTasks()).size(), 40);
        // The day's copy is made again at the next chance.
        f.reopen();
        const std::optional<BackupCopy> again = await(f.store->backUpIfDue(f.clock->now().date()));
        QVERIFY(again.has_value());
        QCOMPARE(await(f.store->listBackups()).size(), 2);
    }

    void failedBackupLeavesTheStoreAlone()
    {
        // A regular file named `backups` in another folder. The store cannot create its backups
        // folder there.
        QTemporaryDir elsewhere;
        const QString blocked = QDir(elsewhere.path()).filePath(QStringLiteral("backups"));
        writeBytes(blocked, "a file where the folder should be");
        StoreFixture f;
        DatabaseConnection connection =
            AppDatabase::openConnection(std::make_shared<FakeDocumentsFolder>(f.dir.path()), f.clock);
        // Only the backups folder is pointed elsewhere. The database stays in the fixture's
        // folder.
        connection.backupFolder = blocked;
        f.store = std::make_unique<AppDatabase>(connection);
        addRows(*f.store, QStringLiteral("a"), QStringLiteral("2025-03-05"), 3);
        const QByteArray live = fileBytes(f.path());
        // The failure names the blocked path, and the live file is left untouched.
        QVERIFY(failureOf(f.store->backUpIfDue(f.clock->now().date())).contains(blocked));
        QCOMPARE(fileBytes(f.path()), live);
        // The store still accepts writes after the failed copy.
        addRows(*f.store, QStringLiteral("b"), QStringLiteral("2025-03-05"), 1);
        QCOMPARE(await(f.store->getAllTasks()).size(), 4);
    }

    // Restores a copy from the 4th over newer data, then restores the saved before-restore copy to
    // get the newer data back.
    void restoreRoundTrip()
    {
        StoreFixture f;
        addRows(*f.store, QStringLiteral("old"), QStringLiteral("2025-03-04"), 3);
        f.clock->set(QDateTime(QDate(2025, 3, 4), QTime(18, 0)));
        const BackupCopy chosen = await(f.store->backUpNow());
        const QByteArray chosenBytes = fileBytes(chosen.path);
        // The clock's second sets the before-restore name: 09:30:15 becomes `T09-30-15`.
        f.clock->set(QDateTime(QDate(2025, 3, 5), QTime(9, 30, 15)));
        addRows(*f.store, QStringLiteral("new"), QStringLiteral("2025-03-05"), 2);
        // Five rows: three `old` and two `new`. `getAllTasks` counts blockers too.
        const QList<TasksTableData> before = await(f.store->getAllTasks());
        QCOMPARE(before.size(), 5);

        const RestoreOutcome outcome = await(f.store->restoreBackup(chosen.path));
        QVERIFY2(outcome.replaced, qPrintable(outcome.error));
        // The file is now the copy byte for byte, with nothing left beside it.
        QCOMPARE(fileBytes(f.path()), chosenBytes);
        // Only regular files are listed. Neither a temporary file from the swap nor a journal is
        // left in the documents folder.
        QCOMPARE(fileNames(f.dir.path()), QStringList({"tasks.sqlite", "tasks.sqlite.lock"}));
        // What was there is kept, verified.
        QCOMPARE(outcome.saved.fileName, QStringLiteral("tasks-before-restore-2025-03-05T09-30-15.sqlite"));
        QVERIFY(outcome.saved.beforeRestore);
        // The saved copy holds exactly the rows that were live before the restore, in the store's
        // order.
        QCOMPARE(RawDb(outcome.saved.path).allTasks(), before);
        // Of the 5 rows, `old2` is a blocker, so 4 tasks.
        QCOMPARE(backups::verifyBackup(outcome.saved.path).figures.tasks, 4);
        // The store that restored is closed for good; a new one reads the copy.
        QVERIFY(failureOf(f.store->getAllTasks()).contains(QStringLiteral("closed")));
        f.reopen();
        const QList<TasksTableData> after = await(f.store->getAllTasks());
        QCOMPARE(after.size(), 3);
        // The reopened store holds the copy's rows.
        QCOMPARE(after, RawDb(chosen.path).allTasks());
        const QList<BackupCopy> offered = await(f.store->listBackups());
        QCOMPARE(offered.size(), 2);
        // The before-restore copy from 5 March is listed before the chosen copy from 4 March.
        QCOMPARE(offered.first().fileName, outcome.saved.fileName);
        // And back again.
        // And back again, within the same second: the copy being restored is not overwritten.
        const RestoreOutcome back = await(f.store->restoreBackup(outcome.saved.path));
        QVERIFY(back.replaced);
        // The same second as the earlier restore, so the name gets `-2` and the copy being
        // restored keeps its own file.
        QCOMPARE(back.saved.fileName, QStringLiteral("tasks-before-restore-2025-03-05T09-30-15-2.sqlite"));
        f.reopen();
        // The five rows that were there before the first restore are back.
        QCOMPARE(await(f.store->getAllTasks()), before);
    }

    // The live file fails the opening checks: the copies are still listed, and the restore
    // keeps the damaged file beside the database before the swap.
    void restoreOverADamagedFile_data()
    {
        // How the live file is spoiled while the store is closed.
        QTest::addColumn<QString>("damage");
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("header cut short") << "short";
        QTest::newRow("b-tree pages overwritten") << "btree";
    }

    // The live file is spoiled after a good copy is made. The store then opens but cannot read,
    // and a restore puts the copy in place while keeping the spoiled file.
    void restoreOverADamagedFile()
    {
        QFETCH(QString, damage);
        StoreFixture f;
        addRows(*f.store, QStringLiteral("a"), QStringLiteral("2025-03-04"), 30);
        const BackupCopy chosen = await(f.store->backUpNow());
        f.store.reset();
        QByteArray bytes = fileBytes(f.path());
        if (damage == QLatin1String("garbage")) {
            // The same size as before, but no valid header.
            bytes.fill('x');
        } else if (damage == QLatin1String("short")) {
            // 40 bytes cannot hold even a full database header.
            bytes.truncate(40);
        } else {
            // Everything after page 1 is overwritten, so the header still looks valid while the
            // tree pages do not.
            const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
            for (qsizetype i = pageSize; i < bytes.size(); ++i)
                bytes[i] = char(0xa5);
        }
        writeBytes(f.path(), bytes);
        // 08:15:00 is the time in the name of the kept damaged file.
        f.clock->set(QDateTime(QDate(2025, 3, 5), QTime(8, 15, 0)));
        f.reopen();
        // Any error is accepted here. Reading has to fail before the restore so the recovery path
        // is really tested.
        QVERIFY(!failureOf(f.store->getAllTasks()).isEmpty());

        // Listing copies works even though the live file cannot be read.
        const QList<BackupCopy> offered = await(f.store->listBackups());
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered.first().fileName, chosen.fileName);
        const RestoreOutcome outcome = await(f.store->restoreBackup(chosen.path));
        QVERIFY2(outcome.replaced, qPrintable(outcome.error));
        const QString kept =
            QDir(f.dir.path()).filePath(QStringLiteral("tasks-damaged-2025-03-05T08-15-00.sqlite"));
        QCOMPARE(outcome.damagedKept, kept);
        // The damaged file is kept unchanged, under a name that holds the clock's time.
        QCOMPARE(fileBytes(kept), bytes);
        QCOMPARE(fileBytes(f.path()), fileBytes(chosen.path));
        f.reopen();
        QCOMPARE(await(f.store->getAllTasks()).size(), 30);
        // Reopening the store on the restored file does not touch the kept damaged file.
        QCOMPARE(fileBytes(kept), bytes);
    }

    // The files of a verified copy change before the swap: what would be installed is not
    // what was verified, so nothing is.
    void swapInstallsWhatWasVerified_data()
    {
        // Whether the checksum file is swapped as well, so that the new bytes match their own
        // checksum.
        QTest::addColumn<bool>("checksumToo");
        QTest::newRow("copy and checksum replaced by another copy") << true;
        QTest::newRow("copy replaced, checksum left") << false;
    }

    // The copy is verified, and then its files are replaced before `replaceWithCopy` runs. The
    // swap has to compare what it installs with the digest recorded at verification, not with the
    // checksum on disk.
    void swapInstallsWhatWasVerified()
    {
        QFETCH(bool, checksumToo);
        StoreFixture f;
        addRows(*f.store, QStringLiteral("a"), QStringLiteral("2025-03-04"), 2);
        f.clock->set(QDateTime(QDate(2025, 3, 4), QTime(10, 0)));
        const BackupCopy chosen = await(f.store->backUpNow());
        addRows(*f.store, QStringLiteral("b"), QStringLiteral("2025-03-05"), 2);
        f.clock->set(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        const BackupCopy other = await(f.store->backUpNow());
        // The store is closed so that `replaceWithCopy` is called directly on the path, without
        // the store's own restore.
        f.store.reset();
        const BackupCopy verified = backups::verifyBackup(chosen.path);
        // The digest recorded at verification is the checksum line without its newline.
        QCOMPARE(verified.sha256, sha256Line(fileBytes(chosen.path)).trimmed());

        // The other copy is itself valid, so only the comparison with the recorded digest can tell
        // it apart.
        writeBytes(chosen.path, fileBytes(other.path));
        if (checksumToo)
            writeBytes(chosen.path + QStringLiteral(".sha256"),
                       fileBytes(other.path + QStringLiteral(".sha256")));
        const QByteArray live = fileBytes(f.path());
        QString failure;
        try {
            backups::replaceWithCopy(verified, f.path());
        } catch (const DatabaseError &error) {
            failure = error.message();
        }
        QVERIFY2(failure.contains(QStringLiteral("differs")), qPrintable(failure));
        // The live file keeps its bytes, and no extra file is left beside it.
        QCOMPARE(fileBytes(f.path()), live);
        QCOMPARE(fileNames(f.dir.path()), QStringList({"tasks.sqlite", "tasks.sqlite.lock"}));
    }

    // The copy took the live name, then the folder could not be synced: restored, with a
    // warning, not reported as refused.
    void restoreWithFailedFolderSync()
    {
        // Two rows are in the copy, and one more is added afterwards so the restore visibly
        // changes the content.
        StoreFixture f;
        addRows(*f.store, QStringLiteral("old"), QStringLiteral("2025-03-04"), 2);
        const BackupCopy chosen = await(f.store->backUpNow());
        const QByteArray chosenBytes = fileBytes(chosen.path);
        addRows(*f.store, QStringLiteral("new"), QStringLiteral("2025-03-04"), 1);
        RestoreOutcome outcome;
        {
            // While this is in scope, every `fsync` of the documents folder fails with EIO. The
            // override matches the folder by device and inode.
            test::FailFolderSyncs failing(f.dir.path());
            outcome = await(f.store->restoreBackup(chosen.path));
            // Exactly one sync of the folder is tried during the restore, and it fails.
            QCOMPARE(test::folderSyncFailure.failed.load(), 1);
        }
        QVERIFY2(outcome.replaced, qPrintable(outcome.error));
        // The failed sync leaves `error` empty and `replaced` true. It shows up only as a warning
        // that names the folder.
        QVERIFY(outcome.error.isEmpty());
        QVERIFY2(outcome.warning.startsWith(QStringLiteral("The restore may not survive a power cut: ")),
                 qPrintable(outcome.warning));
        QVERIFY2(outcome.warning.contains(f.dir.path()), qPrintable(outcome.warning));
        QCOMPARE(fileBytes(f.path()), chosenBytes);
        QVERIFY(QFileInfo::exists(outcome.saved.path));
        f.reopen();
        // After reopening, the two rows of the copy are there.
        QCOMPARE(await(f.store->getAllTasks()).size(), 2);
    }

    void restoreRefusedWhileAnotherQuorvelHoldsTheFile()
    {
        StoreFixture f;
        addRows(*f.store, QStringLiteral("a"), QStringLiteral("2025-03-05"), 2);
        const BackupCopy chosen = await(f.store->backUpNow());
        addRows(*f.store, QStringLiteral("b"), QStringLiteral("2025-03-05"), 1);
        f.store.reset();
        const QByteArray live = fileBytes(f.path());

        // `flock` holds an exclusive lock on the store's lock file, as another running copy of the
        // program would.
        QProcess other;
        other.start(QStringLiteral("flock"),
                    {QStringLiteral("--exclusive"), f.path() + QStringLiteral(".lock"), QStringLiteral("sh"),
                     QStringLiteral("-c"), QStringLiteral("echo locked; exec sleep 60")});
        // The shell prints `locked` only after `flock` has the lock, so the restore below cannot
        // run before the lock is held.
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readAll().trimmed(), QByteArray("locked"));

        f.reopen();
        // The store is opened while the lock is held, and the restore is what must fail.
        const QString failure = failureOf(f.store->restoreBackup(chosen.path));
        QVERIFY2(failure.startsWith(QStringLiteral("The backup was not restored: ")), qPrintable(failure));
        QVERIFY2(failure.contains(QStringLiteral("already in use by another Quorvel process")),
                 qPrintable(failure));
        QCOMPARE(fileBytes(f.path()), live);
        // The restore is refused before any before-restore copy is written.
        QCOMPARE(fileNames(backupsOf(f)).filter(QStringLiteral("before-restore")), QStringList());
        // `sleep` replaced the shell, so killing the process ends it and frees the lock.
        other.kill();
        other.waitForFinished();
    }
};

// Creates a QCoreApplication without a GUI and runs every private slot as a test, each `_data`
// slot feeding the test of the same name.
QTEST_GUILESS_MAIN(TestStoreBackups)
#include "tst_store_backups.moc"
