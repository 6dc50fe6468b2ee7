// The store and the preferences file on a disk with no space left: writes fail with a
// clear error, what was stored before stays intact (and is still what the store shows),
// and writing works again once space is freed.
//
// The disk is a 2 MiB tmpfs mounted for the test (needs root); where mounting is not
// allowed, RLIMIT_FSIZE stands in for it and the test says so.

#include "fault_test_support.h"
#include "platform/settings_preferences.h"
#include "quorvel/testing/path_folder.h"

#include <QtTest>

#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace quorvel;
using namespace quorvel::faults;

namespace {

using Folder = testing::PathFolder;

TasksTableCompanion taskWithNotes(const QString &id, int notesBytes)
{
    TasksTableCompanion c;
    c.id = id;
    c.title = QStringLiteral("Task ") + id;
    c.dateCreated = QStringLiteral("2025-03-03");
    c.dateAssigned = QStringLiteral("2025-03-03");
    c.dateWorkedOn = std::optional<QString>(QStringLiteral("2025-03-03"));
    c.notes = std::optional<QString>(QString(notesBytes, QLatin1Char('n')));
    c.priority = 0;
    c.projectId = QStringLiteral("work");
    return c;
}

QString failureOf(const std::function<void()> &write)
{
    try {
        write();
    } catch (const DatabaseError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small disk: a tmpfs of its own, or a file size limit where mounting is not allowed.
class SmallDisk final {
public:
    SmallDisk()
    {
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                            MS_NOSUID | MS_NODEV, "size=2m,mode=0755") == 0;
        std::signal(SIGXFSZ, SIG_IGN);
    }
    ~SmallDisk()
    {
        free();
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    QString path() const { return m_dir.path(); }
    QString kind() const
    {
        return m_mounted ? QStringLiteral("tmpfs of 2 MiB") : QStringLiteral("RLIMIT_FSIZE");
    }

    // Fills the disk to the last byte (or caps the size of every file at what it is now).
    void fill()
    {
        if (!m_mounted) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            m_saved = limit;
            qint64 largest = 0;
            const QFileInfoList files = QDir(path()).entryInfoList(QDir::Files);
            for (const QFileInfo &info : files)
                largest = std::max(largest, info.size());
            limit.rlim_cur = rlim_t(largest + 512);
            setrlimit(RLIMIT_FSIZE, &limit);
            m_limited = true;
            return;
        }
        const int fd =
            ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        const QByteArray block(4096, 'x');
        for (qsizetype size : {qsizetype(65536), qsizetype(4096), qsizetype(512), qsizetype(1)}) {
            while (::write(fd, block.repeated(size / 4096 + 1).constData(), size_t(size)) == ssize_t(size)) {
            }
        }
        ::close(fd);
    }
    void free()
    {
        QFile::remove(fillerPath());
        if (m_limited) {
            setrlimit(RLIMIT_FSIZE, &m_saved);
            m_limited = false;
        }
    }

private:
    QString fillerPath() const { return QDir(path()).filePath(QStringLiteral("filler")); }

    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_saved{};
};

} // namespace

class TestFullDisk : public QObject {
    Q_OBJECT

private slots:
    void storeWritesFailCleanlyAndWorkAgainWhenSpaceIsFreed()
    {
        SmallDisk disk;
        qInfo("full disk: %s", qPrintable(disk.kind()));
        const QString path = dbPath(disk.path());
        auto store = std::make_unique<AppDatabase>(
            AppDatabase::openConnection(std::make_shared<Folder>(disk.path()), nullptr));
        for (int i = 0; i < 10; ++i)
            await(store->createTask(taskWithNotes(QStringLiteral("before%1").arg(i), 2000)));
        await(store->recordStandupDay(QStringLiteral("2025-03-03")));
        const QList<TasksTableData> before = await(store->getAllTasks()).toList();

        disk.fill();
        // Every kind of write, each big enough to need pages the disk does not have.
        const QList<std::pair<QString, std::function<void()>>> writes = {
            {QStringLiteral("create"),
             [&] { await(store->createTask(taskWithNotes(QStringLiteral("new"), 300000))); }},
            {QStringLiteral("notes"),
             [&] {
                 await(store->updateTaskFields(QStringLiteral("before1"), std::nullopt,
                                               QString(300000, QLatin1Char('e'))));
             }},
            {QStringLiteral("carry forward"),
             [&] {
                 await(
                     store->rollOpenItemsForward(QStringLiteral("2025-03-03"), QStringLiteral("2025-03-04")));
             }},
            {QStringLiteral("reorder"),
             [&] {
                 QStringList ids;
                 for (int i = 9; i >= 0; --i)
                     ids << QStringLiteral("before%1").arg(i);
                 await(store->updateTaskPriorities(ids));
             }},
        };
        int failed = 0;
        for (const auto &[name, write] : writes) {
            const QString error = failureOf(write);
            qInfo("%s on a full disk: %s", qPrintable(name), error.isEmpty() ? "stored" : qPrintable(error));
            if (error.isEmpty())
                continue; // it fitted in the last free page: then it must be stored, checked below
            ++failed;
            QVERIFY2(error.contains(QLatin1String("full")) || error.contains(QLatin1String("too large")) ||
                         error.contains(QLatin1String("I/O")),
                     qPrintable(name + QStringLiteral(": ") + error));
            QVERIFY2(error.contains(path), qPrintable(error));
        }
        QVERIFY(failed >= 2);
        // What was stored before is intact, and the store shows what the file holds.
        const QList<TasksTableData> shown = await(store->getAllTasks()).toList();
        for (const TasksTableData &row : before)
            QVERIFY(std::any_of(shown.cbegin(), shown.cend(), [&row](const TasksTableData &t) {
                // A write that fitted may have changed notes or priority, never anything else.
                return t.id == row.id && t.title == row.title && t.dateAssigned == row.dateAssigned;
            }));
        {
            auto fresh = std::make_unique<QTemporaryDir>();
            QFile::copy(path, dbPath(fresh->path()));
            const StateDump dump = dumpState(dbPath(fresh->path()));
            QCOMPARE(dump.integrity, QStringLiteral("ok"));
            QCOMPARE(dump.text.count("|Task before"), before.size());
        }
        // The store holds no change that is not in the file.
        store.reset();
        store = std::make_unique<AppDatabase>(
            AppDatabase::openConnection(std::make_shared<Folder>(disk.path()), nullptr));
        const QList<TasksTableData> reread = await(store->getAllTasks()).toList();
        QCOMPARE(reread.size(), shown.size());

        disk.free();
        await(store->createTask(taskWithNotes(QStringLiteral("new"), 300000)));
        await(store->updateTaskFields(QStringLiteral("before1"), std::nullopt,
                                      QString(1000, QLatin1Char('e'))));
        const QList<TasksTableData> after = await(store->getAllTasks()).toList();
        QVERIFY(std::any_of(after.cbegin(), after.cend(),
                            [](const TasksTableData &t) { return t.id == QLatin1String("new"); }));
    }

    void preferencesFileIsNeverTruncatedOrReplacedByAPartialFile()
    {
        SmallDisk disk;
        qInfo("full disk: %s", qPrintable(disk.kind()));
        const QString path = QDir(disk.path()).filePath(QStringLiteral("Quorvel/Quorvel.conf"));
        {
            host::SettingsPreferences prefs(path);
            prefs.setInt(QStringLiteral("settings_theme"), 2);
            prefs.setBool(QStringLiteral("onboarding_complete"), true);
            // Many keys make the file large enough that a partial copy would be noticed.
            for (int i = 0; i < 200; ++i)
                prefs.setInt(QStringLiteral("filler_key_%1").arg(i), 1000000 + i);
        }
        const QByteArray good = bytesOf(path);
        QVERIFY(good.size() > 4000);

        disk.fill();
        host::SettingsPreferences prefs(path);
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QString error =
                failureOf([&] { prefs.setInt(QStringLiteral("settings_theme"), 3 + attempt); });
            QVERIFY2(!error.isEmpty(), "a write on a full disk reported success");
            if (attempt == 0)
                qInfo("preferences on a full disk: %s", qPrintable(error));
            QVERIFY2(error.contains(path) || error.contains(QLatin1String("Quorvel")), qPrintable(error));
            QCOMPARE(bytesOf(path), good);
            QVERIFY(!QFile::exists(path + QStringLiteral(".new")));
        }
        QCOMPARE(host::SettingsPreferences(path).intValue(QStringLiteral("settings_theme")),
                 std::optional<qint64>(2));

        disk.free();
        prefs.setInt(QStringLiteral("settings_theme"), 4);
        QCOMPARE(host::SettingsPreferences(path).intValue(QStringLiteral("settings_theme")),
                 std::optional<qint64>(4));
        QCOMPARE(host::SettingsPreferences(path).intValue(QStringLiteral("filler_key_199")),
                 std::optional<qint64>(1000199));
    }
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_full_disk.moc"
