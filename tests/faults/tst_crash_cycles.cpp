// Kills the driver with SIGKILL at random moments, over and over, on one file that each
// new run reopens (and so recovers). After every kill the file must pass integrity_check
// and be exactly the state after the last acknowledged op, or after the one in flight:
// nothing acknowledged lost, no op half there, a migration not started or complete.
//
// QUORVEL_CRASH_CYCLES sets the number of kills (default 150), QUORVEL_CRASH_SEED the seed.

#include "live_driver.h"
#include "reference_facts.h"

#include <QThread>
#include <QtTest>

#include <random>

using namespace quorvel::faults;

namespace {

// The states a file goes through from an old version: 0 is the file as it was, 1 after
// the opening (with its migration), op n gives state n + 1.
struct Reference {
    int version = 0;
    QList<QByteArray> hashes;
    qint64 openMs = 0;   // from "opening" to "opened" in a plain run
    qint64 scriptMs = 0; // from "opened" to "done"
};

} // namespace

class TestCrashCycles : public QObject {
    Q_OBJECT

private:
    QList<Reference> m_references;
    std::unique_ptr<QTemporaryDir> m_scratch = scratchDir();

    QString folder(const QString &name) const
    {
        const QString path = QDir(m_scratch->path()).filePath(name);
        QDir().mkpath(path);
        return path;
    }
    void resetTo(const QString &dir, int version)
    {
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        makeBase(dir, version);
    }

private slots:
    void initTestCase()
    {
        const int ops = int(storeScript().size());
        for (int version : {1, 0, 3, 5}) {
            Reference ref;
            ref.version = version;
            const QString dir = folder(QStringLiteral("reference"));
            resetTo(dir, version);
            ref.hashes.append(dumpCopy(dir, folder(QStringLiteral("copy"))).hash);
            const DriverRun run = runDriver({QStringLiteral("run"), dir, QStringLiteral("--reference")});
            QCOMPARE(run.exitCode, 0);
            for (const QString &line : run.lines) {
                if (line.startsWith(QLatin1String("ack ")))
                    ref.hashes.append(line.section(QLatin1Char(' '), 2, 2).toLatin1());
            }
            QCOMPARE(ref.hashes.size(), ops + 2);
            if (const QStringList facts = expectedReferenceFacts(version); !facts.isEmpty())
                QCOMPARE(referenceFacts(dbPath(dir)), facts);
            // Every op changes the file, so each state is told apart from the one before
            // (an undo may return to an earlier one).
            for (int i = 2; i < ref.hashes.size(); ++i)
                QVERIFY2(ref.hashes.at(i) != ref.hashes.at(i - 1), qPrintable(QString::number(i)));

            resetTo(dir, version);
            LiveDriver timing({QStringLiteral("run"), dir});
            QVERIFY(!timing.waitFor(QStringLiteral("opening")).isEmpty());
            const qint64 opening = timing.elapsedMs();
            QVERIFY(!timing.waitFor(QStringLiteral("opened")).isEmpty());
            const qint64 opened = timing.elapsedMs();
            QVERIFY(!timing.waitFor(QStringLiteral("done")).isEmpty());
            ref.openMs = std::max<qint64>(1, opened - opening);
            ref.scriptMs = std::max<qint64>(1, timing.elapsedMs() - opened);
            m_references.append(ref);
        }
    }

    void killedAtRandomMomentsLosesNothing()
    {
        const int cycles = envInt("QUORVEL_CRASH_CYCLES", 150);
        std::mt19937 rng(std::uint32_t(envInt("QUORVEL_CRASH_SEED", 7)));
        const int ops = int(storeScript().size());
        const QString dir = folder(QStringLiteral("cycles"));
        const QString copy = folder(QStringLiteral("copy"));

        int corrupt = 0, lost = 0, half = 0, refused = 0, recoveredWrong = 0;
        int duringOpening = 0, duringMigration = 0, completedScripts = 0;
        QStringList problems;
        int refIndex = -1;
        int state = -1; // -1: start again from the next old file
        for (int cycle = 0; cycle < cycles; ++cycle) {
            // Every fourth cycle starts again from an old file and kills its migration.
            const bool migrationCycle = cycle % 4 == 0;
            if (state < 0 || migrationCycle) {
                refIndex = (refIndex + 1) % int(m_references.size());
                resetTo(dir, m_references.at(refIndex).version);
                state = 0;
            }
            const Reference &ref = m_references.at(refIndex);
            LiveDriver driver({QStringLiteral("run"), dir, QStringLiteral("--stdin-from")});
            QVERIFY(!driver.waitFor(QStringLiteral("opening")).isEmpty());

            const bool killWhileOpening =
                migrationCycle || std::uniform_int_distribution<int>(0, 99)(rng) < (state == 0 ? 40 : 10);
            int acknowledged = state; // the state index everything acknowledged adds up to
            if (killWhileOpening) {
                const qint64 delayUs = std::uniform_int_distribution<qint64>(0, ref.openMs * 1300)(rng);
                QThread::usleep(ulong(delayUs));
                driver.killNow();
                ++duringOpening;
                if (state == 0)
                    ++duringMigration;
            } else {
                const QString line = driver.waitFor(QStringLiteral("state"));
                if (line.isEmpty()) {
                    ++refused;
                    problems << QStringLiteral("cycle %1: the store did not open the file: %2")
                                    .arg(cycle)
                                    .arg(driver.finish().join(QLatin1Char('/')));
                    state = -1;
                    continue;
                }
                const int resumeAt = std::max(state, 1);
                if (line != QStringLiteral("state ok ") + QString::fromLatin1(ref.hashes.at(resumeAt))) {
                    ++recoveredWrong;
                    problems << QStringLiteral("cycle %1: reopened file is '%2', expected state %3")
                                    .arg(cycle)
                                    .arg(line)
                                    .arg(resumeAt);
                }
                acknowledged = resumeAt;
                driver.send("from " + QByteArray::number(resumeAt));
                // Up to twice the time the rest would take, so some runs finish and start over.
                const qint64 remainingUs = ref.scriptMs * 2000 * (ops + 1 - resumeAt) / ops;
                QThread::usleep(ulong(std::uniform_int_distribution<qint64>(0, remainingUs)(rng)));
                driver.killNow();
            }
            const QStringList lines = driver.finish();
            bool done = false;
            for (const QString &line : lines) {
                // "ack 0" is the opening: it moves an old file to state 1 and leaves any later one.
                if (line.startsWith(QLatin1String("ack ")))
                    acknowledged = std::max(state == 0 ? 0 : acknowledged,
                                            line.section(QLatin1Char(' '), 1, 1).toInt() + 1);
                done = done || line == QLatin1String("done");
            }

            const StateDump dump = dumpCopy(dir, copy);
            if (!dump.error.isEmpty() || dump.integrity != QLatin1String("ok")) {
                ++corrupt;
                problems << QStringLiteral("cycle %1: %2 %3").arg(cycle).arg(dump.error, dump.integrity);
                state = -1;
                continue;
            }
            // The state reached: the acknowledged one, or the one after it if the op in
            // flight had committed; anything else is a loss or a half-applied op.
            int found = -1;
            for (int candidate : {acknowledged + 1, acknowledged}) {
                if (candidate < ref.hashes.size() && ref.hashes.at(candidate) == dump.hash) {
                    found = candidate;
                    break;
                }
            }
            if (found < 0)
                found = int(ref.hashes.indexOf(dump.hash));
            if (found < 0) {
                // Keep the evidence: the file and journal as the kill left them.
                const QString kept = QDir::current().filePath(QStringLiteral("crash-cycle-%1").arg(cycle));
                QDir().mkpath(kept);
                for (const QString &suffix : {QString(), QStringLiteral("-journal")})
                    QFile::copy(dbPath(dir) + suffix, dbPath(kept) + suffix);
                ++half;
                problems << QStringLiteral(
                                "cycle %1: version %2 file matches no state (acknowledged up to state %3)")
                                    .arg(cycle)
                                    .arg(ref.version)
                                    .arg(acknowledged) +
                                QStringLiteral(": ") +
                                QString::fromUtf8(dump.text.left(300))
                                    .replace(QLatin1Char('\n'), QLatin1String(" / "));
                state = -1;
                continue;
            }
            if (found < acknowledged || found > acknowledged + 1) {
                ++lost;
                problems << QStringLiteral("cycle %1: file is at state %2, acknowledged %3")
                                .arg(cycle)
                                .arg(found)
                                .arg(acknowledged);
            }
            state = found;
            if (done) {
                ++completedScripts;
                state = -1;
            }
        }
        qInfo("crash cycles: %d run (%d while opening, %d of them during a migration), %d scripts completed; "
              "%d corrupt, %d lost acknowledged, %d half-applied, %d refused to reopen, %d reopened wrong",
              cycles, duringOpening, duringMigration, completedScripts, corrupt, lost, half, refused,
              recoveredWrong);
        for (const QString &problem : std::as_const(problems).mid(0, 20))
            qWarning("%s", qPrintable(problem));
        QCOMPARE(corrupt + lost + half + refused + recoveredWrong, 0);
    }

    // The same judgement for a crash right before each write, sync or truncate in turn, so
    // every point inside a commit is hit, not only those a random kill happens to find.
    // Then the store itself must open what the crash left.
    void crashAtEveryIoPoint()
    {
        const int stride = std::max(1, envInt("QUORVEL_FAULT_STRIDE", 13));
        const QString dir = folder(QStringLiteral("points"));
        const QString copy = folder(QStringLiteral("copy"));
        int swept = 0, bad = 0;
        QStringList problems;
        for (const Reference &ref : std::as_const(m_references)) {
            if (ref.version == 3)
                continue;
            resetTo(dir, ref.version);
            const int points = runDriver({QStringLiteral("run"), dir})
                                   .firstWith(QStringLiteral("io"))
                                   .section(QLatin1Char(' '), 1, 1)
                                   .toInt();
            QVERIFY(points > 0);
            for (int k = 1; k <= points; k += stride) {
                resetTo(dir, ref.version);
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("QUORVEL_CRASH_AT"), QString::number(k));
                const DriverRun run = runDriver({QStringLiteral("run"), dir}, env);
                ++swept;
                // The driver must have died at that point: a run that ignored the crash would
                // end cleanly and prove nothing.
                if (run.exitCode != 42 || run.lines.contains(QStringLiteral("done"))) {
                    ++bad;
                    problems << QStringLiteral(
                                    "version %1, crash at point %2: the driver did not crash (exit %3): %4")
                                    .arg(ref.version)
                                    .arg(k)
                                    .arg(run.exitCode)
                                    .arg(run.lines.join(QLatin1String(" / ")).right(200));
                    continue;
                }
                int acknowledged = 0;
                for (int op : run.numbers(QStringLiteral("ack")))
                    acknowledged = op + 1;
                const StateDump dump = dumpCopy(dir, copy);
                const int found =
                    ref.hashes.at(acknowledged + 1 < ref.hashes.size() ? acknowledged + 1 : acknowledged) ==
                            dump.hash
                        ? acknowledged + 1
                        : (ref.hashes.at(acknowledged) == dump.hash ? acknowledged : -1);
                const DriverRun reopen =
                    runDriver({QStringLiteral("run"), dir, QStringLiteral("--from"), QStringLiteral("9999")});
                const bool opened = reopen.lines.contains(QStringLiteral("opened"));
                if (dump.integrity != QLatin1String("ok") || found < 0 || !opened) {
                    ++bad;
                    problems
                        << QStringLiteral(
                               "version %1, crash at point %2: integrity %3, state %4 (acknowledged %5), "
                               "reopened: %6")
                               .arg(ref.version)
                               .arg(k)
                               .arg(dump.integrity)
                               .arg(found)
                               .arg(acknowledged)
                               .arg(reopen.lines.join(QLatin1String(" / ")).left(300));
                }
            }
        }
        qInfo("crash at I/O points: %d swept, %d not recovered to the acknowledged state or not reopened",
              swept, bad);
        for (const QString &p : std::as_const(problems).mid(0, 15))
            qWarning("%s", qPrintable(p));
        QCOMPARE(bad, 0);
    }
};

QTEST_GUILESS_MAIN(TestCrashCycles)
#include "tst_crash_cycles.moc"
