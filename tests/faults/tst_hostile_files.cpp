// Files and folders the store cannot use: damaged or foreign files, a read-only folder or
// file (run as an unprivileged user, since root ignores permissions), and a file another
// process keeps locked past the busy timeout. Each gives a clear error naming the file and
// changes nothing on disk.

#include "fault_test_support.h"
#include "live_driver.h"
#include "quorvel/testing/path_folder.h"

#include <QRegularExpression>
#include <QtTest>

#include <sqlite3.h>

#include <random>
#include <unistd.h>

using namespace quorvel;
using namespace quorvel::faults;

namespace {

using Folder = testing::PathFolder;

// Each call opens a new store on the folder with no clock; a bad file does not make this throw,
// and the tests read the opening's error from the future of the first call.
std::unique_ptr<AppDatabase> storeIn(const QString &folder)
{
    return std::make_unique<AppDatabase>(
        AppDatabase::openConnection(std::make_shared<Folder>(folder), nullptr));
}

// An empty string means the call succeeded; only a DatabaseError is turned into its message, and
// any other exception leaves the test.
template<typename T> QString failureOf(QFuture<T> future)
{
    try {
        await(future);
    } catch (const DatabaseError &error) {
        return error.message();
    }
    return {};
}

// A missing or unreadable file gives an empty array, so a comparison with bytes taken earlier
// fails instead of passing by accident.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates a file that is already there, so the file ends up holding exactly these
// bytes.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A good store file with a few hundred rows, as bytes.
QByteArray goodFile()
{
    // The store is closed at the end of the inner block, before its file is read, so the bytes
    // hold all 300 committed rows.
    QTemporaryDir dir;
    {
        auto store = storeIn(dir.path());
        for (int i = 0; i < 300; ++i) {
            TasksTableCompanion c;
            c.id = QStringLiteral("row%1").arg(i);
            c.title = QStringLiteral("A task with a title of some length, number %1").arg(i);
            c.dateCreated = QStringLiteral("2025-03-03");
            c.dateAssigned = QStringLiteral("2025-03-03");
            await(store->createTask(c));
        }
    }
    return bytesOf(dbPath(dir.path()));
}

// A valid SQLite file that has none of the store's tables; the two rows use user_version 0 and 3,
// so a refusal cannot rest on the version number alone.
QByteArray otherProgramsDatabase(int userVersion)
{
    QTemporaryDir dir;
    const QString path = dbPath(dir.path());
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db,
                 QByteArray("CREATE TABLE contacts (name TEXT, phone TEXT); "
                            "INSERT INTO contacts VALUES ('Ada', '555-0100'), ('Grace', '555-0199'); "
                            "PRAGMA user_version = " +
                            QByteArray::number(userVersion))
                     .constData(),
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return bytesOf(path);
}

// Every file in the folder with its bytes, to see that nothing was added or changed.
QMap<QString, QByteArray> folderContents(const QString &folder)
{
    // Entries are keyed by name, and a folder is recorded as a marker, so a folder standing where
    // the file should be compares equal only while it stays a folder.
    QMap<QString, QByteArray> contents;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &info : entries) {
        // The lock file beside the database is the store's own and holds no data.
        if (info.fileName() == QLatin1String("tasks.sqlite.lock"))
            continue;
        contents.insert(info.fileName(), info.isDir() ? QByteArray("<folder>") : bytesOf(info.filePath()));
    }
    return contents;
}

// Root ignores permissions, so as root the driver runs as nobody; any other user meets
// them as they are.
bool permissionsApply()
{
    // True for any non-root user, and for root only when setpriv is there to run the driver as
    // nobody.
    return ::geteuid() != 0 || QFile::exists(QStringLiteral("/usr/bin/setpriv"));
}

// A command prefix that runs the driver with the uid of nobody, the gid of nogroup and no
// supplementary groups.
const QStringList asNobody = {QStringLiteral("/usr/bin/setpriv"), QStringLiteral("--reuid=nobody"),
                              QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")};

// A copy of the driver and of the libraries it loads from outside the system, in a folder
// anyone can read: the build may lie under a folder private to its owner (a clone in a
// `mktemp -d` folder), where nobody could not load it and would never meet the permissions.
struct PublicDriver {
    // The path of the copied driver; it is usable only while problem is empty.
    QString program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString problem;
};

// Makes each folder readable and traversable by everyone, copies the driver, and then copies every
// library that ldd resolves outside /usr and /lib. It stops at the first failure and records why
// in problem.
PublicDriver copyDriverTo(const QString &folder)
{
    PublicDriver copy;
    const QString bin = QDir(folder).filePath(QStringLiteral("bin"));
    const QString lib = QDir(folder).filePath(QStringLiteral("lib"));
    QDir().mkpath(bin);
    QDir().mkpath(lib);
    const auto readable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto runnable = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // The top folder gets these bits too, because nobody must be able to pass through it to reach
    // bin and lib.
    for (const QString &dir : {folder, bin, lib})
        QFile::setPermissions(dir, runnable);
    copy.program = QDir(bin).filePath(QStringLiteral("quorvel_fault_driver"));
    if (!QFile::copy(QStringLiteral(QUORVEL_FAULT_DRIVER), copy.program) ||
        !QFile::setPermissions(copy.program, runnable)) {
        copy.problem = QStringLiteral("the driver could not be copied to ") + bin;
        return copy;
    }
    // ldd runs on the original driver, whose resolved libraries are the ones the copy needs.
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(QUORVEL_FAULT_DRIVER)});
    if (!ldd.waitForFinished() || ldd.exitCode() != 0) {
        copy.problem = QStringLiteral("ldd failed on the driver");
        return copy;
    }
    // "name => /path (address)": the libraries outside the system's folders are the build's.
    static const QRegularExpression line(QStringLiteral(R"(=>\s+(/\S+))"));
    const QStringList lines = QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &text : lines) {
        // For "libx.so.1 => /home/b/build/libx.so.1 (0x7f...)" this captures
        // "/home/b/build/libx.so.1"; a line without "=>" gives an empty capture and is skipped.
        const QString path = line.match(text).captured(1);
        // The "/lib" prefix also covers /lib64.
        if (path.isEmpty() || path.startsWith(QLatin1String("/usr/")) ||
            path.startsWith(QLatin1String("/lib")))
            continue;
        const QString target = QDir(lib).filePath(QFileInfo(path).fileName());
        if (!QFile::copy(path, target) || !QFile::setPermissions(target, readable)) {
            copy.problem = QStringLiteral("the library %1 could not be copied").arg(path);
            return copy;
        }
    }
    // This replaces any inherited LD_LIBRARY_PATH, so the copied libraries are the ones found
    // first.
    copy.environment.insert(QStringLiteral("LD_LIBRARY_PATH"), lib);
    return copy;
}

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT

private slots:
    void badFileIsRefusedUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("asFolder");
        const QByteArray good = goodFile();
        QVERIFY(good.size() >= 4096 * 4);
        // The fixed seed makes the random rows the same bytes on every run.
        std::mt19937 rng(11);
        QByteArray random(32768, '\0');
        for (char &c : random)
            c = char(rng());
        // The first 100 bytes, the SQLite header, are kept, and the rest of the first page is
        // overwritten, so the file still looks like a database at first sight.
        QByteArray damagedFirstPage = good;
        for (int i = 100; i < 1500; ++i)
            damagedFirstPage[i] = char(rng());

        QTest::newRow("random bytes") << random << false;
        QTest::newRow("text") << QByteArray("Standup notes\n- fix the build\n- call Ada\n").repeated(300)
                              << false;
        QTest::newRow("zero bytes") << QByteArray(32768, '\0') << false;
        QTest::newRow("truncated") << good.left(good.size() / 2) << false;
        QTest::newRow("truncated to its header") << good.left(100) << false;
        QTest::newRow("another program's database") << otherProgramsDatabase(0) << false;
        QTest::newRow("another program's database, versioned") << otherProgramsDatabase(3) << false;
        QTest::newRow("damaged first page") << damagedFirstPage << false;
        // The content column is unused here; the folder is created by the test itself.
        QTest::newRow("a folder where the file should be") << QByteArray() << true;
    }
    void badFileIsRefusedUntouched()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, asFolder);
        QTemporaryDir dir;
        const QString path = dbPath(dir.path());
        // A file inside the folder lets the test see that the store neither removes the folder nor
        // writes into it.
        if (asFolder) {
            QVERIFY(QDir().mkpath(path));
            writeBytes(QDir(path).filePath(QStringLiteral("keep.txt")), "mine");
        } else {
            writeBytes(path, content);
        }
        // The snapshot comes before any store is opened, so anything the opening adds or changes
        // shows up in the comparison.
        const QMap<QString, QByteArray> before = folderContents(dir.path());

        auto store = storeIn(dir.path());
        const QString error = failureOf(store->getAllTasks());
        QVERIFY2(!error.isEmpty(), "a bad file was opened");
        QVERIFY2(error.contains(path), qPrintable(error));
        // The opening error is kept: a write later fails the same way and writes nothing.
        TasksTableCompanion row;
        row.id = QStringLiteral("x");
        row.title = QStringLiteral("x");
        row.dateCreated = QStringLiteral("2025-03-05");
        row.dateAssigned = QStringLiteral("2025-03-05");
        // Getting the exact same message shows that the opening's error is kept and returned for
        // the write.
        QCOMPARE(failureOf(store->createTask(row)), error);
        store.reset();
        // A new start meets the same file and refuses it the same way.
        QCOMPARE(failureOf(storeIn(dir.path())->getProjects()), error);

        // The lock file is left out of the comparison, so this covers everything else in the
        // folder, including journal or other side files.
        QCOMPARE(folderContents(dir.path()), before);
        if (asFolder)
            QCOMPARE(folderContents(path).keys(), QStringList{QStringLiteral("keep.txt")});
        qInfo("refused untouched: %s", qPrintable(error));
    }

    void readOnlyFolderAndFile_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<bool>("fileWritable");
        QTest::newRow("read-only folder") << false << true;
        QTest::newRow("read-only file") << true << false;
        QTest::newRow("both read-only") << false << false;
    }
    void readOnlyFolderAndFile()
    {
        QFETCH(bool, folderWritable);
        QFETCH(bool, fileWritable);
        if (!permissionsApply())
            QSKIP("running as root without setpriv: permissions would not apply");
        // Under /tmp, not $TMPDIR, which may itself lie in a private folder.
        QTemporaryDir dir(QStringLiteral("/tmp/quorvel-read-only-XXXXXX"));
        QVERIFY(dir.isValid());
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
        const PublicDriver driver = copyDriverTo(QDir(dir.path()).filePath(QStringLiteral("driver")));
        QVERIFY2(driver.problem.isEmpty(), qPrintable(driver.problem));
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("Documents"));
        QDir().mkpath(folder);
        {
            auto store = storeIn(folder);
            // This first run happens as the test user while the folder is still writable, so the
            // file exists with its default project before permissions are cut.
            QVERIFY(failureOf(store->createProject(QStringLiteral("p"), QStringLiteral("P"))).isEmpty());
        }
        // The lock file from that run is removed, so the folder holds only the database when the
        // probe starts.
        QFile::remove(dbPath(folder) + QStringLiteral(".lock"));
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                         QFileDevice::ReadGroup;
        // A writable file is rw for everyone; otherwise only the owner's write bit is dropped,
        // which leaves it readable by all.
        QFile::setPermissions(dbPath(folder), fileWritable
                                                  ? all | QFileDevice::WriteOther | QFileDevice::WriteGroup
                                                  : all & ~QFileDevice::WriteOwner);
        // Owner and others always keep read and execute on the folder; write is added for both
        // only when folderWritable is set.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther |
                                          (folderWritable ? QFileDevice::WriteOther | QFileDevice::WriteOwner
                                                          : QFileDevice::Permissions()));
        const QMap<QString, QByteArray> before = folderContents(folder);

        // As root, the probe runs as nobody, so the "others" bits apply to it; any other user runs
        // it as themselves, and the owner bits apply.
        const DriverRun run = runDriver({QStringLiteral("probe"), folder}, driver.environment, driver.program,
                                        ::geteuid() == 0 ? asNobody : QStringList());
        const QString read = run.firstWith(QStringLiteral("read"));
        const QString write = run.firstWith(QStringLiteral("write"));
        qInfo("as uid %u: %s / %s", ::geteuid() == 0 ? 65534u : ::geteuid(), qPrintable(read),
              qPrintable(write));
        QVERIFY2(write.startsWith(QLatin1String("write fail")),
                 qPrintable(run.lines.join(QLatin1String(" / "))));
        // The opening needs to write (it makes sure the default project is there), so the read
        // fails too, with the opening's error, which the write then repeats.
        QCOMPARE(read, QStringLiteral("read fail ") + write.mid(int(qstrlen("write fail "))));
        QVERIFY2(write.contains(folder), qPrintable(write));
        QVERIFY2(write.contains(QLatin1String("read-only")) || write.contains(QLatin1String("readonly")) ||
                     write.contains(QLatin1String("cannot be written")),
                 qPrintable(write));
        QCOMPARE(folderContents(folder), before);
        // Gives the owner full access again, so the temporary tree can be removed after the test.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void fileLockedLongerThanTheBusyTimeout()
    {
        QTemporaryDir dir;
        const QString path = dbPath(dir.path());
        auto store = storeIn(dir.path());
        QVERIFY(failureOf(store->createProject(QStringLiteral("p"), QStringLiteral("P"))).isEmpty());
        const QByteArray before = bytesOf(path);

        // Another process holds the write lock for longer than the store waits (5 s).
        LiveDriver holder({QStringLiteral("hold"), path, QStringLiteral("8000")});
        QCOMPARE(holder.waitFor(QStringLiteral("held")), QStringLiteral("held"));
        TasksTableCompanion row;
        row.id = QStringLiteral("x");
        row.title = QStringLiteral("x");
        row.dateCreated = QStringLiteral("2025-03-05");
        row.dateAssigned = QStringLiteral("2025-03-05");
        const QString error = failureOf(store->createTask(row));
        QVERIFY2(error.contains(QLatin1String("locked")) || error.contains(QLatin1String("busy")),
                 qPrintable(error));
        QVERIFY2(error.contains(path), qPrintable(error));
        // Waiting up to 20 s for "released" means the lock is gone before the bytes are compared
        // and the write is tried again.
        QVERIFY(!holder.waitFor(QStringLiteral("released"), 20000).isEmpty());
        holder.finish();
        QCOMPARE(bytesOf(path), before);

        // Once the other process lets go, the same write goes through.
        QVERIFY(failureOf(store->createTask(row)).isEmpty());
        // Exactly one task shows that the failed attempt left no row behind and the retry stored
        // exactly one.
        QCOMPARE(await(store->getAllTasks()).size(), 1);
    }

    void fileLockedAtTheFirstOpening()
    {
        QTemporaryDir dir;
        const QString path = dbPath(dir.path());
        {
            auto s = storeIn(dir.path());
            await(s->getProjects());
        }
        const QByteArray before = bytesOf(path);
        LiveDriver holder({QStringLiteral("hold"), path, QStringLiteral("8000")});
        QCOMPARE(holder.waitFor(QStringLiteral("held")), QStringLiteral("held"));
        const QString error = failureOf(storeIn(dir.path())->getAllTasks());
        QVERIFY2(error.contains(QLatin1String("locked")) || error.contains(QLatin1String("busy")),
                 qPrintable(error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY(!holder.waitFor(QStringLiteral("released"), 20000).isEmpty());
        holder.finish();
        QCOMPARE(bytesOf(path), before);
        // Once the lock is released, a fresh store opens the same file without error.
        QVERIFY(failureOf(storeIn(dir.path())->getAllTasks()).isEmpty());
    }
};

// The slots run under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostile_files.moc"
