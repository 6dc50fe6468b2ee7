// Fails the k-th write, sync or truncate of the store (database or journal) for every k
// through the opening (with a migration) and every op of the script: once, with the op
// retried as the user would, and from k on. Every fault must reach the caller as a
// failed op, nothing committed may be lost, a failed op leaves nothing behind, the store
// shows what the file holds, and a failed migration leaves the old file as it was.
//
// QUORVEL_FAULT_STRIDE sweeps every n-th point only (default 13; 1 sweeps them all).

#include "fault_test_support.h"
#include "reference_facts.h"

#include <QtTest>

using namespace quorvel::faults;

namespace {

struct Reference {
    int version = 0;
    QList<QByteArray> hashes; // 0: the old file, 1: opened, n + 1: after op n
    int openPoints = 0;       // I/O points of the opening alone
    int allPoints = 0;        // of the opening and the whole script
};

QProcessEnvironment faultAt(int k, bool sticky)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVEL_FAULT_AT"), QString::number(k));
    env.insert(QStringLiteral("QUORVEL_FAULT_STICKY"), sticky ? QStringLiteral("1") : QStringLiteral("0"));
    return env;
}

int ioPoints(const DriverRun &run)
{
    return run.firstWith(QStringLiteral("io")).section(QLatin1Char(' '), 1, 1).toInt();
}

int faultsFired(const DriverRun &run)
{
    return run.firstWith(QStringLiteral("io")).section(QLatin1Char(' '), 2, 2).toInt();
}

// Checks a rollback-journal log (D database, J journal; w write, s sync, t truncate, x delete): every
// database write comes after a sync of everything written to the journal, and the journal
// is deleted only after a sync of everything written to the database. Counts the commits
// (journal deletions after database writes); empty when all is in order.
//
// synchronous=FULL syncs the journal's pages, then writes its header's page count and syncs
// again, before the database is first written: NORMAL syncs once and leaves the count to a
// torn write, so one sync before the first database write is a downgrade.
QString commitOrderProblem(const QStringList &events, int &commits)
{
    bool journal = false;         // a journal written in this transaction
    bool journalUnsynced = false; // written since its last sync
    int journalSyncs = 0;         // syncs of a written journal before the database was touched
    bool databaseWritten = false;
    bool databaseUnsynced = false;
    for (const QString &event : events) {
        if (event == QLatin1String("Jw")) {
            journal = journalUnsynced = true;
        } else if (event == QLatin1String("Js")) {
            journalSyncs += journalUnsynced && !databaseWritten ? 1 : 0;
            journalUnsynced = false;
        } else if (event == QLatin1String("Dw") || event == QLatin1String("Dt")) {
            if (!journal)
                return QStringLiteral("the database was written without a journal");
            if (journalUnsynced)
                return QStringLiteral("the database was written before the journal was synced");
            if (!databaseWritten && journalSyncs < 2)
                return QStringLiteral("the journal was synced %1 time(s) before the database was written, "
                                      "not twice (its pages, then its header) as synchronous=FULL does")
                    .arg(journalSyncs);
            databaseWritten = databaseUnsynced = true;
        } else if (event == QLatin1String("Ds")) {
            databaseUnsynced = false;
        } else if (event == QLatin1String("Jx") || event == QLatin1String("Jt")) {
            if (databaseUnsynced)
                return QStringLiteral("the journal was deleted before the database was synced");
            commits += databaseWritten ? 1 : 0;
            journal = journalUnsynced = databaseWritten = false;
            journalSyncs = 0;
        } else {
            return QStringLiteral("unexpected event ") + event;
        }
    }
    if (databaseWritten)
        return QStringLiteral("the database was written and the journal never let go");
    return {};
}

} // namespace

class TestIoFaults : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_scratch = scratchDir();
    QString m_dir = QDir(m_scratch->path()).filePath(QStringLiteral("db"));
    QString m_copy = QDir(m_scratch->path()).filePath(QStringLiteral("copy"));
    int m_stride = std::max(1, envInt("QUORVEL_FAULT_STRIDE", 13));

    void resetTo(int version)
    {
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
        QDir().mkpath(m_copy);
        makeBase(m_dir, version);
    }

    Reference reference(int version)
    {
        Reference ref;
        ref.version = version;
        resetTo(version);
        ref.hashes.append(dumpCopy(m_dir, m_copy).hash);
        const DriverRun run = runDriver({QStringLiteral("run"), m_dir, QStringLiteral("--reference")});
        for (const QString &line : run.lines) {
            if (line.startsWith(QLatin1String("ack ")))
                ref.hashes.append(line.section(QLatin1Char(' '), 2, 2).toLatin1());
        }
        if (const QStringList facts = expectedReferenceFacts(version); !facts.isEmpty())
            [&] { QCOMPARE(referenceFacts(dbPath(m_dir)), facts); }();
        resetTo(version);
        ref.openPoints = ioPoints(
            runDriver({QStringLiteral("run"), m_dir, QStringLiteral("--from"), QStringLiteral("9999")}));
        resetTo(version);
        ref.allPoints = ioPoints(runDriver({QStringLiteral("run"), m_dir}));
        return ref;
    }

private slots:
    // A crash loses only what the page cache held, so a commit is durable only if the journal
    // reached the disk before the database was written, and the database before the journal
    // was deleted. A kill cannot tell (the page cache survives it): the log of syncs can.
    void everyCommitSyncsTheJournalThenTheDatabase_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("new file") << 0;
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 5") << 5;
    }
    void everyCommitSyncsTheJournalThenTheDatabase()
    {
        QFETCH(int, version);
        resetTo(version);
        const DriverRun run = runDriver({QStringLiteral("run"), m_dir, QStringLiteral("--log-io")});
        QVERIFY2(run.lines.contains(QStringLiteral("done")),
                 qPrintable(run.lines.join(QLatin1String(" / "))));
        int logged = 0;
        for (const QString &line : run.lines) {
            if (!line.startsWith(QLatin1String("io-log ")))
                continue;
            ++logged;
            const int op = line.section(QLatin1Char(' '), 1, 1).toInt();
            const QStringList events =
                line.section(QLatin1Char(' '), 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            int commits = 0;
            const QString problem = commitOrderProblem(events, commits);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(QStringLiteral("op %1: %2 in %3").arg(op).arg(problem, line)));
            // Every op of the script changes the file, and so does every opening here.
            QVERIFY2(commits >= 1,
                     qPrintable(QStringLiteral("op %1 committed nothing: %2").arg(op).arg(line)));
        }
        QCOMPARE(logged, storeScript().size() + 1);
    }

    void sweep_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("sticky");
        for (int version : {1, 0, 5}) {
            QTest::addRow("version %d, once, retried", version) << version << false;
            QTest::addRow("version %d, from then on", version) << version << true;
        }
    }
    void sweep()
    {
        QFETCH(int, version);
        QFETCH(bool, sticky);
        const Reference ref = reference(version);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ref.hashes.size(), storeScript().size() + 2);
        QVERIFY(ref.allPoints > ref.openPoints);
        QVERIFY(ref.openPoints > 0);

        int swept = 0, fired = 0, reported = 0, silent = 0, halfDone = 0, lost = 0, staleView = 0, noOps = 0;
        QStringList problems;
        const auto problem = [&problems](int k, const QString &what, const DriverRun &run) {
            problems << QStringLiteral("k=%1: %2 [%3]")
                            .arg(k)
                            .arg(what, run.lines.join(QLatin1String(" / ")).left(600));
        };
        for (int k = 1; k <= ref.allPoints; k += m_stride) {
            resetTo(version);
            const QStringList arguments =
                sticky ? QStringList{QStringLiteral("run"), m_dir, QStringLiteral("--check-view")}
                       : QStringList{QStringLiteral("run"), m_dir, QStringLiteral("--retry"),
                                     QStringLiteral("--check-view")};
            const DriverRun run = runDriver(arguments, faultAt(k, sticky));
            ++swept;
            if (run.exitCode != 0 && !(sticky && run.exitCode == 3)) {
                problem(k, QStringLiteral("driver exit %1").arg(run.exitCode), run);
                ++silent;
                continue;
            }
            const QList<int> acks = run.numbers(QStringLiteral("ack"));
            const QList<int> fails = run.numbers(QStringLiteral("fail"));
            staleView += int(run.numbers(QStringLiteral("view-mismatch")).size());
            if (!run.numbers(QStringLiteral("view-mismatch")).isEmpty())
                problem(k, QStringLiteral("the store showed rows the file does not hold"), run);
            if (faultsFired(run) > 0 || (sticky && run.exitCode == 3))
                ++fired;
            if (!fails.isEmpty())
                ++reported;

            const StateDump dump = dumpCopy(m_dir, m_copy);
            if (!dump.error.isEmpty() || dump.integrity != QLatin1String("ok")) {
                problem(k, QStringLiteral("file damaged: %1 %2").arg(dump.error, dump.integrity), run);
                ++lost;
                continue;
            }
            int expected = 0;
            if (sticky) {
                // The file holds exactly what was acknowledged before the first failure. An op
                // acknowledged after it must be one with nothing to write: an update, delete or
                // reorder of rows that are not stored (a rename of a row whose creation failed
                // changes 0 rows). Any other ack after the first failure swallowed a fault.
                const int firstFail = fails.isEmpty() ? INT_MAX : fails.first();
                const QStringList stored = taskIdsIn(dump);
                for (int op : acks) {
                    if (op < firstFail) {
                        expected = op + 1;
                        continue;
                    }
                    const QStringList &targets = storeScript().at(op - 1).targets;
                    const bool nothingToWrite =
                        !targets.isEmpty() &&
                        std::none_of(targets.cbegin(), targets.cend(),
                                     [&stored](const QString &id) { return stored.contains(id); });
                    if (nothingToWrite) {
                        ++noOps;
                    } else {
                        problem(
                            k,
                            QStringLiteral(
                                "op %1 (%2) acknowledged after the first failure, with something to write")
                                .arg(op)
                                .arg(storeScript().at(op - 1).name),
                            run);
                        ++silent;
                    }
                }
            } else {
                // Each failed op was retried; in the end every op is there exactly once.
                for (int op : fails) {
                    if (!acks.contains(op)) {
                        problem(k, QStringLiteral("op %1 failed again on retry (was it half done?)").arg(op),
                                run);
                        ++halfDone;
                    }
                }
                expected = int(ref.hashes.size()) - 1;
            }
            // Compared by digest of every table: an undo returns the file to an earlier state.
            const int found = int(ref.hashes.indexOf(dump.hash));
            if (dump.hash != ref.hashes.value(expected)) {
                problem(k, QStringLiteral("file at state %1, expected %2").arg(found).arg(expected), run);
                if (fails.isEmpty())
                    ++silent;
                else if (found < 0)
                    ++halfDone;
                else
                    ++lost;
            } else if (faultsFired(run) > 0 && fails.isEmpty()) {
                // The data may be right, but a fault that nobody was told of is a silent one.
                problem(k, QStringLiteral("a fault fired and no op reported it"), run);
                ++silent;
            }
        }
        qInfo("I/O faults (version %d file, %s): %d points swept of %d (%d in the opening), %d fired, %d "
              "reported as a failed op; %d silent, %d half done, %d lost, %d stale views, %d ops with "
              "nothing to write acknowledged after a failure",
              version, sticky ? "from then on" : "once, retried", swept, ref.allPoints, ref.openPoints, fired,
              reported, silent, halfDone, lost, staleView, noOps);
        for (const QString &p : std::as_const(problems).mid(0, 15))
            qWarning("%s", qPrintable(p));
        QCOMPARE(silent + halfDone + lost + staleView, 0);
    }

    // A read failed anywhere, in the opening or in the middle of a list: the load that hit it
    // fails, and every load that succeeds shows exactly what the file holds (never the rows
    // read before the fault as the whole list, never an empty list for a failed read). Once,
    // the next load shows everything; the file is never changed by it.
    void failedReadShowsNoHalfReadList_data()
    {
        QTest::addColumn<bool>("sticky");
        QTest::newRow("once") << false;
        QTest::newRow("from then on") << true;
    }
    void failedReadShowsNoHalfReadList()
    {
        QFETCH(bool, sticky);
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
        const DriverRun filled = runDriver({QStringLiteral("fill"), m_dir, QStringLiteral("200")});
        QVERIFY2(filled.lines.contains(QStringLiteral("filled 200")),
                 qPrintable(filled.lines.join(QLatin1String(" / "))));
        const QString kept = QDir(m_scratch->path()).filePath(QStringLiteral("filled.sqlite"));
        QFile::remove(kept);
        QVERIFY(QFile::copy(dbPath(m_dir), kept));
        const QByteArray before = dumpCopy(m_dir, m_copy).hash;
        const auto restore = [this, &kept] {
            QDir(m_dir).removeRecursively();
            QDir().mkpath(m_dir);
            return QFile::copy(kept, dbPath(m_dir));
        };

        QVERIFY(restore());
        const DriverRun clean = runDriver({QStringLiteral("read"), m_dir});
        QCOMPARE(clean.lines.value(0), QStringLiteral("opened"));
        QCOMPARE(clean.firstWith(QStringLiteral("shown")), QStringLiteral("shown 1"));
        QVERIFY2(clean.lines.contains(QStringLiteral("shown 2")),
                 qPrintable(clean.lines.join(QLatin1String(" / "))));
        const int points = clean.firstWith(QStringLiteral("reads")).section(QLatin1Char(' '), 1, 1).toInt();
        // The tables span pages: many reads, so many land inside a list.
        QVERIFY2(points >= 20, qPrintable(clean.lines.join(QLatin1String(" / "))));

        int fired = 0, failedLoads = 0, silent = 0, mismatches = 0, notRecovered = 0, changed = 0;
        QStringList problems;
        for (int k = 1; k <= points; ++k) {
            QVERIFY(restore());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QUORVEL_FAULT_READ_AT"), QString::number(k));
            env.insert(QStringLiteral("QUORVEL_FAULT_STICKY"),
                       sticky ? QStringLiteral("1") : QStringLiteral("0"));
            const DriverRun run = runDriver({QStringLiteral("read"), m_dir}, env);
            const QString all = run.lines.join(QLatin1String(" / ")).left(600);
            if (run.exitCode != 0 || !run.lines.contains(QStringLiteral("done"))) {
                problems << QStringLiteral("k=%1: driver exit %2 [%3]").arg(k).arg(run.exitCode).arg(all);
                ++silent;
                continue;
            }
            const QList<int> fails = run.numbers(QStringLiteral("fail"));
            const bool hit =
                run.firstWith(QStringLiteral("reads")).section(QLatin1Char(' '), 2, 2).toInt() > 0;
            fired += hit ? 1 : 0;
            failedLoads += int(fails.size());
            if (!run.numbers(QStringLiteral("view-mismatch")).isEmpty()) {
                problems
                    << QStringLiteral("k=%1: a load showed rows the file does not hold [%2]").arg(k).arg(all);
                ++mismatches;
            }
            if (hit && fails.isEmpty()) {
                problems
                    << QStringLiteral("k=%1: a read failed and no load reported it [%2]").arg(k).arg(all);
                ++silent;
            }
            // Once: a failed opening opens the next time, and a failed load loads the next time.
            const bool stuck = (fails.contains(0) && !run.lines.contains(QStringLiteral("opened"))) ||
                               (fails.contains(1) && !run.lines.contains(QStringLiteral("shown 2")));
            if (!sticky && stuck) {
                problems << QStringLiteral("k=%1: the next try after a failed read failed too [%2]")
                                .arg(k)
                                .arg(all);
                ++notRecovered;
            }
            if (dumpCopy(m_dir, m_copy).hash != before) {
                problems << QStringLiteral("k=%1: the file changed [%2]").arg(k).arg(all);
                ++changed;
            }
        }
        qInfo(
            "read faults (%s): %d points, %d fired, %d loads failed; %d silent, %d half-read or wrong lists "
            "shown, %d not recovered, %d files changed",
            sticky ? "from then on" : "once", points, fired, failedLoads, silent, mismatches, notRecovered,
            changed);
        for (const QString &p : std::as_const(problems).mid(0, 15))
            qWarning("%s", qPrintable(p));
        QCOMPARE(fired, points);
        QCOMPARE(silent + mismatches + notRecovered + changed, 0);
    }

    // A fault during the opening of an old file: the opening fails, and the file is either
    // untouched or completely migrated, never in between.
    void failedMigrationLeavesTheOldFile_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 3") << 3;
        QTest::newRow("version 5") << 5;
    }
    void failedMigrationLeavesTheOldFile()
    {
        QFETCH(int, version);
        const Reference ref = reference(version);
        if (QTest::currentTestFailed())
            return;
        // An opening with no I/O point would sweep nothing and pass.
        QVERIFY2(ref.openPoints > 0, "the opening of the old file did no write, sync or truncate");
        int halfMigrated = 0, swept = 0;
        QStringList problems;
        for (int k = 1; k <= ref.openPoints; ++k) {
            for (bool sticky : {false, true}) {
                resetTo(version);
                const DriverRun run = runDriver(
                    {QStringLiteral("run"), m_dir, QStringLiteral("--from"), QStringLiteral("9999")},
                    faultAt(k, sticky));
                ++swept;
                QVERIFY2(run.firstWith(QStringLiteral("fail 0")).contains(QLatin1String("tasks.sqlite")),
                         qPrintable(run.lines.join(QLatin1String(" / "))));
                const StateDump dump = dumpCopy(m_dir, m_copy);
                const int found = int(ref.hashes.indexOf(dump.hash));
                if (dump.integrity != QLatin1String("ok") || (found != 0 && found != 1)) {
                    ++halfMigrated;
                    problems << QStringLiteral("k=%1%2: %3 state %4")
                                    .arg(k)
                                    .arg(sticky ? " sticky" : "", dump.integrity)
                                    .arg(found);
                }
            }
        }
        qInfo("migration faults (version %d): %d points swept, %d left half migrated", version, swept,
              halfMigrated);
        for (const QString &p : std::as_const(problems).mid(0, 10))
            qWarning("%s", qPrintable(p));
        QCOMPARE(halfMigrated, 0);
    }
};

QTEST_GUILESS_MAIN(TestIoFaults)
#include "tst_io_faults.moc"
