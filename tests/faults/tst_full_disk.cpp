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

// Every row of the file, whole: "task <id>" and "day <date>" to the row's columns.
using Rows = QMap<QString, QStringList>;

const char *const taskColumns =
    "id, title, date_created, date_assigned, date_worked_on, is_completed, is_locked, "
    "is_blocker, notes, rich_notes, priority, project_id";
enum TaskColumn {
    Id,
    Title,
    Created,
    Assigned,
    WorkedOn,
    Completed,
    Locked,
    Blocker,
    Notes,
    RichNotes,
    Priority
};

// Read from a copy (with its journal, rolled back there), so the store's file is left as it is.
Rows rowsOf(const QString &path)
{
    QTemporaryDir copy;
    const QString target = dbPath(copy.path());
    for (const QString &suffix : {QString(), QStringLiteral("-journal")}) {
        if (QFile::exists(path + suffix))
            QFile::copy(path + suffix, target + suffix);
    }
    Rows rows;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(target).constData(), &db, SQLITE_OPEN_READWRITE, "unix");
    const auto read = [db, &rows](const QByteArray &sql, const QString &kind) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            rows.insert(QStringLiteral("error"), {QString::fromUtf8(sqlite3_errmsg(db))});
            return;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList fields;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                fields << (sqlite3_column_type(stmt, i) == SQLITE_NULL
                               ? QStringLiteral("NULL")
                               : QString::fromUtf8(
                                     reinterpret_cast<const char *>(sqlite3_column_text(stmt, i))));
            rows.insert(kind + QLatin1Char(' ') + fields.first(), fields);
        }
        sqlite3_finalize(stmt);
    };
    read(QByteArray("SELECT ") + taskColumns + " FROM tasks_table", QStringLiteral("task"));
    read("SELECT date FROM standup_days", QStringLiteral("day"));
    sqlite3_close_v2(db);
    return rows;
}

QStringList rowOf(const TasksTableData &t)
{
    const auto text = [](const std::optional<QString> &value) {
        return value.value_or(QStringLiteral("NULL"));
    };
    return {t.id,
            t.title,
            t.dateCreated,
            t.dateAssigned,
            text(t.dateWorkedOn),
            QString::number(int(t.isCompleted)),
            QString::number(int(t.isLocked)),
            QString::number(int(t.isBlocker)),
            text(t.notes),
            text(t.richNotes),
            QString::number(t.priority),
            t.projectId};
}

// The task rows a store shows, in the same form.
Rows shownBy(AppDatabase &store)
{
    Rows rows;
    for (const TasksTableData &t : await(store.getAllTasks()))
        rows.insert(QStringLiteral("task ") + t.id, rowOf(t));
    return rows;
}

Rows tasksOnly(Rows rows)
{
    rows.removeIf([](const auto &row) { return !row.key().startsWith(QLatin1String("task ")); });
    return rows;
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
    // A file-size limit fails a write with EFBIG, which SQLite reports as an I/O error; a
    // full disk fails it with ENOSPC, which it must report as a full disk.
    bool sizeLimited() const { return !m_mounted; }

    // Fills the disk to the last byte (or caps the size of every file at what it is now, plus
    // some slack).
    void fill(qint64 slack = 512)
    {
        if (!m_mounted) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            m_saved = limit;
            qint64 largest = 0;
            const QFileInfoList files = QDir(path()).entryInfoList(QDir::Files);
            for (const QFileInfo &info : files)
                largest = std::max(largest, info.size());
            limit.rlim_cur = rlim_t(largest + slack);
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

        disk.fill();
        // Every kind of write, each big enough to need pages the disk does not have, with what
        // it does to the rows when it is stored.
        struct Write {
            QString name;
            std::function<void()> run;
            std::function<void(Rows &)> effect;
        };
        const TasksTableCompanion created = taskWithNotes(QStringLiteral("new"), 300000);
        const QString editedNotes(300000, QLatin1Char('e'));
        const QList<Write> writes = {
            {QStringLiteral("create"), [&] { await(store->createTask(created)); },
             [&](Rows &rows) {
                 rows.insert(QStringLiteral("task new"),
                             {QStringLiteral("new"), QStringLiteral("Task new"), QStringLiteral("2025-03-03"),
                              QStringLiteral("2025-03-03"), QStringLiteral("2025-03-03"), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("0"), *created.notes.value(),
                              QStringLiteral("NULL"), QStringLiteral("0"), QStringLiteral("work")});
             }},
            {QStringLiteral("notes"),
             [&] { await(store->updateTaskFields(QStringLiteral("before1"), {.notes = editedNotes})); },
             [&](Rows &rows) { rows[QStringLiteral("task before1")][Notes] = editedNotes; }},
            {QStringLiteral("carry forward"),
             [&] {
                 await(
                     store->rollOpenItemsForward(QStringLiteral("2025-03-03"), QStringLiteral("2025-03-04")));
             },
             [](Rows &rows) {
                 for (const QStringList &row : tasksOnly(rows)) {
                     if (row[Assigned] != QLatin1String("2025-03-03") || row[Completed] != QLatin1String("0"))
                         continue;
                     QStringList copy = row;
                     copy[Id] += QStringLiteral("_roll_2025-03-04");
                     copy[Assigned] = copy[WorkedOn] = QStringLiteral("2025-03-04");
                     copy[Locked] = QStringLiteral("0");
                     rows.insert(QStringLiteral("task ") + copy[Id], copy);
                 }
                 rows.insert(QStringLiteral("day 2025-03-04"), {QStringLiteral("2025-03-04")});
             }},
            {QStringLiteral("reorder"),
             [&] {
                 QStringList ids;
                 for (int i = 9; i >= 0; --i)
                     ids << QStringLiteral("before%1").arg(i);
                 await(store->updateTaskPriorities(ids));
             },
             [](Rows &rows) {
                 for (int i = 9; i >= 0; --i)
                     rows[QStringLiteral("task before%1").arg(i)][Priority] = QString::number(9 - i);
             }},
        };
        Rows expected = rowsOf(path);
        QCOMPARE(expected.size(), 11);
        int failed = 0;
        for (const Write &write : writes) {
            const QString error = failureOf(write.run);
            qInfo("%s on a full disk: %s", qPrintable(write.name),
                  error.isEmpty() ? "stored" : qPrintable(error));
            // A write that fitted in the last free pages must be stored whole; one that failed
            // must have left no trace. Both are checked on the whole rows below.
            if (error.isEmpty()) {
                write.effect(expected);
                continue;
            }
            ++failed;
            const bool fullDisk = error.contains(QLatin1String("database or disk is full"));
            const bool sizeLimit =
                error.contains(QLatin1String("too large")) || error.contains(QLatin1String("I/O"));
            QVERIFY2(fullDisk || (disk.sizeLimited() && sizeLimit),
                     qPrintable(QStringLiteral("%1 (%2): %3").arg(write.name, disk.kind(), error)));
            QVERIFY2(error.contains(path), qPrintable(error));
            QCOMPARE(rowsOf(path), expected);
        }
        QVERIFY(failed >= 2);
        QCOMPARE(rowsOf(path), expected);
        {
            auto fresh = std::make_unique<QTemporaryDir>();
            QFile::copy(path, dbPath(fresh->path()));
            QCOMPARE(dumpState(dbPath(fresh->path())).integrity, QStringLiteral("ok"));
        }
        // The store shows what the file holds, and so does a new one.
        QCOMPARE(shownBy(*store), tasksOnly(expected));
        store.reset();
        store = std::make_unique<AppDatabase>(
            AppDatabase::openConnection(std::make_shared<Folder>(disk.path()), nullptr));
        QCOMPARE(shownBy(*store), tasksOnly(expected));

        disk.free();
        await(store->createTask(taskWithNotes(QStringLiteral("new"), 300000)));
        await(store->updateTaskFields(QStringLiteral("before1"), {.notes = QString(1000, QLatin1Char('e'))}));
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

        // No slack: under a file-size limit, only a file that grows is refused, and each
        // write below makes it longer.
        disk.fill(0);
        host::SettingsPreferences prefs(path);
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QString error =
                failureOf([&] { prefs.setInt(QStringLiteral("settings_theme"), 10000 + attempt); });
            QVERIFY2(!error.isEmpty(), "a write on a full disk reported success");
            if (attempt == 0)
                qInfo("preferences on a full disk: %s", qPrintable(error));
            QVERIFY2(error.contains(path), qPrintable(error));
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
