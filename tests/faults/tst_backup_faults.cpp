// The daily copy and the restore under SIGKILL and failing I/O. Whatever happens, the
// database file is one of the two whole states a restore goes between, and every copy
// under its final name verifies: a half-written copy never takes a copy's name.
//
// QUORVEL_BACKUP_KILLS sets the number of kills (default 40), QUORVEL_CRASH_SEED the seed,
// QUORVEL_FAULT_STRIDE the step through the I/O points (default 3).

#include "database/backup_copy.h"
#include "live_driver.h"

#include <QtTest>

#include <random>

using namespace quorvel;
using namespace quorvel::faults;

namespace {

// Copies a backup into scratch under the database file name and returns the hash of its dump.
// dumpState may roll back a journal, so it needs a writable copy. The old file is removed first
// because QFile::copy will not overwrite.
QByteArray hashOfCopy(const QString &copyPath, const QString &scratch)
{
    QDir().mkpath(scratch);
    QFile::remove(dbPath(scratch));
    QFile::copy(copyPath, dbPath(scratch));
    return dumpState(dbPath(scratch)).hash;
}

// Every copy under a final name verifies; the names of those that do not.
QStringList unverifiedCopies(const QString &folder)
{
    // Collects the error messages of copies that fail verifyBackup, not their file names. An empty
    // list means every tasks-*.sqlite copy passed. Hidden temporaries such as .*.partial do not
    // match this pattern.
    QStringList bad;
    const QString backups = QDir(folder).filePath(QStringLiteral("backups"));
    for (const QString &name : QDir(backups).entryList({QStringLiteral("tasks-*.sqlite")}, QDir::Files)) {
        try {
            backups::verifyBackup(QDir(backups).filePath(name));
        } catch (const DatabaseError &error) {
            bad.append(error.message());
        }
    }
    return bad;
}

} // namespace

class TestBackupFaults : public QObject {
    Q_OBJECT

private:
    // One temporary directory for the whole run; each test builds its folders and its dump scratch
    // inside it.
    std::unique_ptr<QTemporaryDir> m_scratch = scratchDir();
    QByteArray m_stateA; // the copy of 2025-03-04
    QByteArray m_stateB; // the copy of 2025-03-05, and the file after the setup

    // Rebuilds the named folder from nothing and lets the driver make the store and its two dated
    // copies. A setup that never prints ready only logs its lines; the checks that follow are what
    // fail.
    QString setUp(const QString &name)
    {
        const QString folder = QDir(m_scratch->path()).filePath(name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const DriverRun run = runDriver({QStringLiteral("backup-setup"), folder});
        if (run.firstWith(QStringLiteral("ready")).isEmpty())
            qWarning() << run.lines;
        return folder;
    }

private slots:
    // The later tests accept only these two hashes, so they must differ. The file after setup must
    // already equal the second copy, and every copy must verify.
    void initTestCase()
    {
        const QString folder = setUp(QStringLiteral("reference"));
        const QString backups = QDir(folder).filePath(QStringLiteral("backups"));
        const QString scratch = QDir(m_scratch->path()).filePath(QStringLiteral("dump"));
        m_stateA = hashOfCopy(QDir(backups).filePath(QStringLiteral("tasks-2025-03-04.sqlite")), scratch);
        m_stateB = hashOfCopy(QDir(backups).filePath(QStringLiteral("tasks-2025-03-05.sqlite")), scratch);
        QVERIFY(!m_stateA.isEmpty());
        QVERIFY(m_stateA != m_stateB);
        QCOMPARE(dumpCopy(folder, scratch).hash, m_stateB);
        QCOMPARE(unverifiedCopies(folder), QStringList());
    }

    void killedDuringBackupAndRestore()
    {
        const int kills = envInt("QUORVEL_BACKUP_KILLS", 40);
        // A fixed seed repeats the same sequence of delays, though the timing of each process
        // still varies from run to run.
        std::mt19937 random(quint32(envInt("QUORVEL_CRASH_SEED", 19)));
        const QString folder = setUp(QStringLiteral("kills"));
        const QString scratch = QDir(m_scratch->path()).filePath(QStringLiteral("kill-dump"));
        QDir().mkpath(scratch);
        int rounds = 0, inRestore = 0;
        for (int kill = 0; kill < kills; ++kill) {
            // Each run reopens the folder as the previous kill left it, so a kill can also land in
            // the recovery from the one before.
            LiveDriver driver({QStringLiteral("swap"), folder, QStringLiteral("1000")});
            // Past the first round now and then, so kills fall in every step of a round.
            QVERIFY2(!driver.waitFor(QStringLiteral("round")).isEmpty(), "the first round did not end");
            // Waits up to 40 ms past the end of the first round.
            QThread::usleep(std::uniform_int_distribution<int>(0, 40000)(random));
            driver.killNow();
            const QStringList lines = driver.finish();
            // Each round line counts as a round finished between kills. A reported failure or an
            // unrestored file fails the test even when the file itself is sound.
            for (const QString &line : lines) {
                if (line.startsWith(QStringLiteral("round ")))
                    ++rounds;
                QVERIFY2(!line.contains(QStringLiteral(" fail ")) &&
                             !line.contains(QStringLiteral("not restored")),
                         qPrintable(line));
            }
            const StateDump dump = dumpCopy(folder, scratch);
            QCOMPARE(dump.integrity, QStringLiteral("ok"));
            QVERIFY2(dump.hash == m_stateA || dump.hash == m_stateB,
                     qPrintable(QStringLiteral("kill %1: the file is neither copy").arg(kill)));
            const QStringList bad = unverifiedCopies(folder);
            QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
            // Counts the kills that left a .restoring file beside the database.
            if (QFile::exists(dbPath(folder) + QStringLiteral(".restoring")))
                ++inRestore;
        }
        qInfo("%d kills, %d rounds completed between them, %d killed while a copy stood beside the file",
              kills, rounds, inRestore);
    }

    void failingIoDuringBackup_data()
    {
        QTest::addColumn<bool>("sticky");
        QTest::newRow("once") << false;
        QTest::newRow("from then on") << true;
    }

    // A clean run first counts the I/O points of one backup and one write. Then every stride-th
    // point is made to fail, once or from then on, in a fresh copy of that pristine folder. With
    // 10 points and a stride of 3, the faults fall at points 1, 4, 7 and 10.
    void failingIoDuringBackup()
    {
        QFETCH(bool, sticky);
        const QString folder = setUp(QStringLiteral("io"));
        const QString pristine = QDir(m_scratch->path()).filePath(QStringLiteral("io-pristine"));
        // The rename fails if the target exists, so a pristine folder left by the previous data
        // row is removed first.
        QDir(pristine).removeRecursively();
        QVERIFY(QDir().rename(folder, pristine));
        const DriverRun clean = runDriverIn(pristine, folder, 0, false);
        const QString io = clean.firstWith(QStringLiteral("io"));
        QVERIFY2(clean.firstWith(QStringLiteral("backup")).startsWith(QStringLiteral("backup ok")),
                 qPrintable(clean.lines.join(QLatin1Char('\n'))));
        // The second field of the io line is the point count, so "io 57 0" gives 57; the third
        // field, read below, is how many faults fired.
        const int points = io.section(QLatin1Char(' '), 1, 1).toInt();
        QVERIFY(points > 0);
        const int stride = envInt("QUORVEL_FAULT_STRIDE", 3);
        int fired = 0, failedBackups = 0;
        for (int k = 1; k <= points; k += stride) {
            const DriverRun run = runDriverIn(pristine, folder, k, sticky);
            const QString what =
                QStringLiteral("fault at %1: %2").arg(k).arg(run.lines.join(QLatin1String(" / ")));
            QVERIFY2(run.firstWith(QStringLiteral("done")) == QLatin1String("done"), qPrintable(what));
            const bool firedHere =
                run.firstWith(QStringLiteral("io")).section(QLatin1Char(' '), 2, 2).toInt() > 0;
            const bool backedUp =
                run.firstWith(QStringLiteral("backup")).startsWith(QStringLiteral("backup ok"));
            const bool wrote = run.firstWith(QStringLiteral("write")) == QLatin1String("write ok");
            fired += firedHere;
            failedBackups += !backedUp;
            // A fault fails what it hit; once only, the workspace goes on writing.
            QVERIFY2(firedHere || (backedUp && wrote), qPrintable(what));
            // Together with the check above, this means a fault that fired must show as a failed
            // backup or a failed write, so no fault passes silently.
            QVERIFY2(!firedHere || !backedUp || !wrote, qPrintable(what));
            // A copy that failed leaves the store working: once, the write after it goes through.
            const bool copyFailed =
                run.firstWith(QStringLiteral("backup fail")).contains(QStringLiteral("/backups/"));
            if (!sticky && copyFailed)
                QVERIFY2(wrote, qPrintable(what));
            // The file holds what it held, plus the one write when it succeeded.
            const QString scratch = QDir(m_scratch->path()).filePath(QStringLiteral("io-dump"));
            QDir().mkpath(scratch);
            const StateDump dump = dumpCopy(folder, scratch);
            QCOMPARE(dump.integrity, QStringLiteral("ok"));
            // Without a successful write, the file must hash exactly as the setup left it. After a
            // write, only integrity and the copies are checked.
            if (!wrote)
                QVERIFY2(dump.hash == m_stateB, qPrintable(what));
            const QStringList bad = unverifiedCopies(folder);
            QVERIFY2(bad.isEmpty(), qPrintable(what + QLatin1Char('\n') + bad.join(QLatin1Char('\n'))));
            // No temporary left behind by a failed copy.
            const QStringList left =
                QDir(QDir(folder).filePath(QStringLiteral("backups")))
                    .entryList({QStringLiteral(".*.partial")}, QDir::Files | QDir::Hidden);
            QVERIFY2(left.isEmpty(), qPrintable(what));
        }
        qInfo("%d I/O points, every %d-th failed: %d faults fired, %d backups failed, 0 silent", points,
              stride, fired, failedBackups);
    }

private:
    // Restores the folder from pristine, copying only its top-level files and backups/. The folder
    // is wiped first because copy does not overwrite. The fault point and stickiness reach the
    // driver through its environment, and the clean count uses faultAt 0.
    DriverRun runDriverIn(const QString &pristine, const QString &folder, int faultAt, bool sticky)
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(QDir(folder).filePath(QStringLiteral("backups")));
        for (const QString &name : QDir(pristine).entryList(QDir::Files))
            QFile::copy(QDir(pristine).filePath(name), QDir(folder).filePath(name));
        const QString backups = QStringLiteral("backups");
        for (const QString &name : QDir(QDir(pristine).filePath(backups)).entryList(QDir::Files))
            QFile::copy(QDir(pristine).filePath(backups + QLatin1Char('/') + name),
                        QDir(folder).filePath(backups + QLatin1Char('/') + name));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVEL_FAULT_AT"), QString::number(faultAt));
        env.insert(QStringLiteral("QUORVEL_FAULT_STICKY"),
                   sticky ? QStringLiteral("1") : QStringLiteral("0"));
        return runDriver({QStringLiteral("backup-once"), folder}, env);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestBackupFaults)
#include "tst_backup_faults.moc"
