// Runs store operations for the fault tests and says after each one what happened, on
// one line written straight to stdout, so a parent that kills it knows what was
// acknowledged:
//
//   fault_driver make-base <folder> <version>     an old file to migrate (tasks.sqlite)
//   fault_driver run <folder> [--from N] [--stdin-from] [--reference] [--retry] [--check-view]
//                    [--log-io]
//   fault_driver probe <folder>                   one read and one write, for folders and files
//                                                 that cannot be written
//   fault_driver hold <file> <milliseconds>       keeps a SQLite write lock on the file
//   fault_driver backup-setup <folder>            rows, a copy of 2025-03-04, more rows, a copy
//                                                 of 2025-03-05 (the file then holds the latter)
//   fault_driver swap <folder> <rounds>           each round backs up, then restores the other
//                                                 day's copy on a new store: "round N <result>"
//   fault_driver backup-once <folder>             "backup ok|fail", then "write ok|fail"
//   fault_driver fill <folder> <rows>             many rows over twenty days, a focus session
//                                                 every tenth
//   fault_driver read <folder>                    the opening, another connection's commit,
//                                                 then every table loaded twice, with reads
//                                                 failed (QUORVEL_FAULT_READ_AT=k, counted
//                                                 from the opening): "shown|view-mismatch|fail N"
//
// run prints "opening", "opened" (op 0, the opening with its migration), then "ack N" or
// "fail N <message>" for each op of the script. QUORVEL_FAULT_AT=k fails the k-th write,
// sync or truncate (once, or from then on with QUORVEL_FAULT_STICKY=1); QUORVEL_CRASH_AT=k
// ends the process right before the k-th (exit code 42). --log-io prints "io-log N <events>"
// before each op's outcome: what reached the disk during it, in order (see takeIoLog).

#include "fault_vfs.h"
#include "quorvel/testing/fake_clock.h"
#include "quorvel/testing/path_folder.h"
#include "store_script.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

using namespace quorvel;
using namespace quorvel::faults;

namespace {

using Folder = testing::PathFolder;

void say(const QString &line)
{
    const QByteArray bytes = line.toUtf8().replace('\n', ' ') + '\n';
    // Straight to the pipe, unbuffered: a SIGKILL right after must not lose it.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

// Set to the script's time of each op before it runs.
using ScriptClock = testing::FakeClock;

struct Options {
    QString folder;
    int from = 1;
    bool stdinFrom = false;
    bool reference = false;
    bool retry = false;
    bool checkView = false;
    bool logIo = false;
};

QString dbPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("tasks.sqlite"));
}

// One line per row as the store shows it or as the file holds it, every table.
QStringList fileRows(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, "unix");
    sqlite3_busy_timeout(db, 5000);
    QStringList rows;
    for (const char *sql :
         {"SELECT 'task', id, title, is_completed, notes, rich_notes, priority, date_assigned FROM "
          "tasks_table",
          "SELECT 'project', id, name FROM project_folders", "SELECT 'day', date FROM standup_days",
          "SELECT 'focus', id, date, seconds, completed FROM focus_sessions"}) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList fields;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                fields << (sqlite3_column_type(stmt, i) == SQLITE_NULL
                               ? QStringLiteral("NULL")
                               : QString::fromUtf8(
                                     reinterpret_cast<const char *>(sqlite3_column_text(stmt, i))));
            rows << fields.join(QLatin1Char('|'));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    rows.sort();
    return rows;
}

// Every table as the store shows it; throws the store's error when a read fails.
QStringList shownRowsOrThrow(AppDatabase &store)
{
    QStringList rows;
    for (const TasksTableData &t : await(store.getAllTasks()))
        rows << QStringList{QStringLiteral("task"),
                            t.id,
                            t.title,
                            QString::number(int(t.isCompleted)),
                            t.notes.value_or(QStringLiteral("NULL")),
                            t.richNotes.value_or(QStringLiteral("NULL")),
                            QString::number(t.priority),
                            t.dateAssigned}
                    .join(QLatin1Char('|'));
    for (const ProjectFolder &p : await(store.getProjects()))
        rows << QStringList{QStringLiteral("project"), p.id, p.name}.join(QLatin1Char('|'));
    for (const QString &day : await(store.getRecordedStandupDays()))
        rows << QStringLiteral("day|") + day;
    for (const FocusSession &f : await(store.getFocusSessions()))
        rows << QStringList{QStringLiteral("focus"), f.id, f.date, QString::number(f.seconds),
                            QString::number(int(f.completed))}
                    .join(QLatin1Char('|'));
    rows.sort();
    return rows;
}

// After a failed write the store must not show a change that is not stored, nor hide one
// that is, in any table. Only a read that failed may show nothing: an empty list it
// answered as loaded is compared like any other.
bool viewMatchesFile(AppDatabase &store, const QString &path)
{
    try {
        return shownRowsOrThrow(store) == fileRows(path);
    } catch (const DatabaseError &) {
        return true;
    }
}

std::unique_ptr<AppDatabase> newStore(const QString &folder, const std::shared_ptr<ScriptClock> &clock)
{
    return std::make_unique<AppDatabase>(
        AppDatabase::openConnection(std::make_shared<Folder>(folder), clock));
}

// Runs one op (0 is the opening); true when it succeeded.
bool runOp(std::unique_ptr<AppDatabase> &store, int op, const Options &options,
           const std::shared_ptr<ScriptClock> &clock)
{
    clock->set(scriptClock(op));
    takeIoLog();
    try {
        if (op == 0)
            await(store->getProjects());
        else
            storeScript().at(op - 1).run(*store);
    } catch (const DatabaseError &error) {
        if (options.logIo)
            say(QStringLiteral("io-log %1 %2").arg(op).arg(QString::fromStdString(takeIoLog())));
        say(QStringLiteral("fail %1 %2").arg(op).arg(error.message()));
        // A failed opening is kept for the store's life: the next start makes a new one.
        if (op == 0)
            store = newStore(options.folder, clock);
        return false;
    }
    if (options.logIo)
        say(QStringLiteral("io-log %1 %2").arg(op).arg(QString::fromStdString(takeIoLog())));
    if (options.reference) {
        store.reset(); // let go of the file so it can be dumped as it is
        say(QStringLiteral("ack %1 %2")
                .arg(op)
                .arg(QString::fromLatin1(dumpState(dbPath(options.folder)).hash)));
        store = newStore(options.folder, clock);
        await(store->getProjects());
    } else {
        say(QStringLiteral("ack %1").arg(op));
    }
    return true;
}

int runScript(const Options &options)
{
    auto clock = std::make_shared<ScriptClock>(scriptClock(0));
    auto store = newStore(options.folder, clock);
    const QString path = dbPath(options.folder);
    int from = options.from;

    say(QStringLiteral("opening"));
    if (!runOp(store, 0, options, clock) && !(options.retry && runOp(store, 0, options, clock)))
        return 3;
    say(QStringLiteral("opened"));
    if (options.stdinFrom) {
        // The parent judges the file as this store recovered it, then says where to go on.
        store.reset();
        const StateDump dump = dumpState(path);
        say(QStringLiteral("state %1 %2").arg(dump.integrity, QString::fromLatin1(dump.hash)));
        std::string line;
        if (!std::getline(std::cin, line) || line.rfind("from ", 0) != 0)
            return 4;
        from = std::stoi(line.substr(5));
        store = newStore(options.folder, clock);
        await(store->getProjects());
    }
    for (int op = from; op <= storeScript().size(); ++op) {
        const bool ok = runOp(store, op, options, clock);
        if (options.checkView && !viewMatchesFile(*store, path))
            say(QStringLiteral("view-mismatch %1").arg(op));
        if (!ok && options.retry) {
            runOp(store, op, options, clock);
            if (options.checkView && !viewMatchesFile(*store, path))
                say(QStringLiteral("view-mismatch %1").arg(op));
        }
    }
    store.reset();
    say(QStringLiteral("io %1 %2").arg(ioPointsSeen()).arg(faultsFired()));
    say(QStringLiteral("done"));
    return 0;
}

int probe(const QString &folder)
{
    auto clock = std::make_shared<ScriptClock>(scriptClock(0));
    AppDatabase store(AppDatabase::openConnection(std::make_shared<Folder>(folder), clock));
    try {
        say(QStringLiteral("read ok %1").arg(await(store.getAllTasks()).size()));
    } catch (const DatabaseError &error) {
        say(QStringLiteral("read fail %1").arg(error.message()));
    }
    try {
        TasksTableCompanion row;
        row.id = QStringLiteral("probe");
        row.title = QStringLiteral("probe");
        row.dateCreated = QStringLiteral("2025-03-05");
        row.dateAssigned = QStringLiteral("2025-03-05");
        await(store.createTask(row));
        say(QStringLiteral("write ok"));
    } catch (const DatabaseError &error) {
        say(QStringLiteral("write fail %1").arg(error.message()));
    }
    return 0;
}

// Enough rows, with notes, that each table spans many pages: a read failed in the middle
// of a list then comes after some of its rows.
int fill(const QString &folder, int count)
{
    auto clock = std::make_shared<ScriptClock>(scriptClock(0));
    auto store = newStore(folder, clock);
    const QString notes =
        QStringLiteral("- a line of notes that makes the row take room in its page\n").repeated(6);
    for (int i = 0; i < count; ++i) {
        TasksTableCompanion row;
        row.id = QStringLiteral("fill%1").arg(i, 4, 10, QLatin1Char('0'));
        row.title = QStringLiteral("Row %1").arg(i);
        const QString day = QDate(2025, 2, 1).addDays(i % 20).toString(Qt::ISODate);
        row.dateCreated = day;
        row.dateAssigned = day;
        row.notes = std::optional<QString>(notes);
        row.priority = i / 20;
        await(store->createTask(row));
        if (i % 10 == 0) {
            clock->set(scriptClock(i)); // a session's id is its time
            await(store->recordFocusSession(i % 20 == 0, 60 + i));
        }
    }
    say(QStringLiteral("filled %1").arg(count));
    return 0;
}

// Another connection's commit: the store must then drop its cached pages and read the file
// again, so a later failed read can land in the middle of a list.
void changeFromOutside(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, "unix");
    sqlite3_busy_timeout(db, 5000);
    // Two commits that change a value and change it back: a write of equal bytes would leave
    // the pages, and so the file's change counter, as they were.
    sqlite3_exec(db, "UPDATE focus_sessions SET seconds = seconds + 1", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "UPDATE focus_sessions SET seconds = seconds - 1", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

// Opens the file with read faults armed (a failed opening is made again, as the next start
// would), lets another connection commit, then loads every table twice: "opened" or
// "fail 0 <message>" for the opening, then "shown N" when a load succeeded and matches the
// file, "view-mismatch N" when it did not, "fail N <message>" when it failed; then
// "reads <seen> <failed>".
int readBack(const QString &folder)
{
    armReadFaults();
    auto clock = std::make_shared<ScriptClock>(scriptClock(0));
    std::unique_ptr<AppDatabase> store;
    for (int opening = 0; opening < 2; ++opening) {
        store = newStore(folder, clock);
        try {
            await(store->getProjects());
            say(QStringLiteral("opened"));
            break;
        } catch (const DatabaseError &error) {
            say(QStringLiteral("fail 0 %1").arg(error.message()));
        }
    }
    changeFromOutside(dbPath(folder));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            const QStringList shown = shownRowsOrThrow(*store);
            const bool matches = shown == fileRows(dbPath(folder));
            say((matches ? QStringLiteral("shown %1") : QStringLiteral("view-mismatch %1")).arg(attempt));
        } catch (const DatabaseError &error) {
            say(QStringLiteral("fail %1 %2").arg(attempt).arg(error.message()));
        }
    }
    say(QStringLiteral("reads %1 %2").arg(readsSeen()).arg(readFaultsFired()));
    say(QStringLiteral("done"));
    return 0;
}

TasksTableCompanion backupRow(const QString &id, const QString &day)
{
    TasksTableCompanion row;
    row.id = id;
    row.title = QStringLiteral("title of ") + id;
    row.dateCreated = day;
    row.dateAssigned = day;
    return row;
}

int backupSetup(const QString &folder)
{
    auto clock = std::make_shared<ScriptClock>(QDateTime(QDate(2025, 3, 4), QTime(18, 0)));
    auto store = newStore(folder, clock);
    for (int i = 0; i < 30; ++i)
        await(store->createTask(backupRow(QStringLiteral("a%1").arg(i), QStringLiteral("2025-03-04"))));
    await(store->backUpNow());
    clock->set(QDateTime(QDate(2025, 3, 5), QTime(18, 0)));
    for (int i = 0; i < 20; ++i)
        await(store->createTask(backupRow(QStringLiteral("b%1").arg(i), QStringLiteral("2025-03-05"))));
    await(store->backUpNow());
    say(QStringLiteral("ready"));
    return 0;
}

int swap(const QString &folder, int rounds)
{
    auto clock = std::make_shared<ScriptClock>(QDateTime(QDate(2025, 3, 5), QTime(19, 0)));
    const QString backups = QDir(folder).filePath(QStringLiteral("backups"));
    for (int round = 0; round < rounds; ++round) {
        auto store = newStore(folder, clock);
        const QString day = round % 2 == 0 ? QStringLiteral("2025-03-04") : QStringLiteral("2025-03-05");
        try {
            await(store->backUpNow());
            const RestoreOutcome outcome = await(
                store->restoreBackup(QDir(backups).filePath(QStringLiteral("tasks-%1.sqlite").arg(day))));
            say(QStringLiteral("round %1 %2")
                    .arg(round)
                    .arg(outcome.replaced ? QStringLiteral("restored") : outcome.error));
        } catch (const DatabaseError &error) {
            say(QStringLiteral("round %1 fail %2").arg(round).arg(error.message()));
        }
    }
    say(QStringLiteral("done"));
    return 0;
}

int backupOnce(const QString &folder)
{
    auto clock = std::make_shared<ScriptClock>(QDateTime(QDate(2025, 3, 6), QTime(9, 0)));
    auto store = newStore(folder, clock);
    try {
        const BackupCopy copy = await(store->backUpNow());
        say(QStringLiteral("backup ok %1").arg(copy.figures.tasks));
    } catch (const DatabaseError &error) {
        say(QStringLiteral("backup fail %1").arg(error.message()));
    }
    try {
        await(store->createTask(backupRow(QStringLiteral("after"), QStringLiteral("2025-03-06"))));
        say(QStringLiteral("write ok"));
    } catch (const DatabaseError &error) {
        say(QStringLiteral("write fail %1").arg(error.message()));
    }
    store.reset();
    say(QStringLiteral("io %1 %2").arg(ioPointsSeen()).arg(faultsFired()));
    say(QStringLiteral("done"));
    return 0;
}

int hold(const QString &file, int milliseconds)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, "unix");
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        say(QStringLiteral("hold failed %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
        return 1;
    }
    say(QStringLiteral("held"));
    QThread::msleep(ulong(milliseconds));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    say(QStringLiteral("released"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: see the top of fault_driver.cpp\n");
        return 2;
    }
    const QString mode = args.at(1);
    if (mode == QLatin1String("make-base")) {
        makeBaseFile(dbPath(args.at(2)), args.value(3).toInt());
        return 0;
    }
    if (mode == QLatin1String("hold"))
        return hold(args.at(2), args.value(3).toInt());

    FaultPlan plan;
    plan.failAt = qEnvironmentVariableIntValue("QUORVEL_FAULT_AT");
    plan.sticky = qEnvironmentVariableIntValue("QUORVEL_FAULT_STICKY") != 0;
    plan.crashAt = qEnvironmentVariableIntValue("QUORVEL_CRASH_AT");
    plan.failReadAt = qEnvironmentVariableIntValue("QUORVEL_FAULT_READ_AT");
    installFaultVfs(plan);

    if (mode == QLatin1String("probe"))
        return probe(args.at(2));
    if (mode == QLatin1String("backup-setup"))
        return backupSetup(args.at(2));
    if (mode == QLatin1String("swap"))
        return swap(args.at(2), args.value(3).toInt());
    if (mode == QLatin1String("backup-once"))
        return backupOnce(args.at(2));
    if (mode == QLatin1String("fill"))
        return fill(args.at(2), args.value(3).toInt());
    if (mode == QLatin1String("read"))
        return readBack(args.at(2));
    if (mode != QLatin1String("run"))
        return 2;
    Options options;
    options.folder = args.at(2);
    for (int i = 3; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--from"))
            options.from = args.value(++i).toInt();
        else if (arg == QLatin1String("--stdin-from"))
            options.stdinFrom = true;
        else if (arg == QLatin1String("--reference"))
            options.reference = true;
        else if (arg == QLatin1String("--retry"))
            options.retry = true;
        else if (arg == QLatin1String("--check-view"))
            options.checkView = true;
        else if (arg == QLatin1String("--log-io"))
            options.logIo = true;
    }
    return runScript(options);
}
