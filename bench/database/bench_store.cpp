// The store's reads and writes on generated histories, each beside the floor: a raw
// prepared-statement loop reading the same rows into plain structs, once as a straightforward
// implementation would (SQLite's sorter, default settings) and once doing what the store does.
//
// Counters: ui_max_gap_ms is the longest the UI thread went without running its event loop
// during the case (a 1 ms timer watches it), ui_max_busy_ms the most CPU time it spent
// between two runs of that timer; peak_rss_mb is the process's peak so far.

#include "database/app_database.h"
#include "database/date_key.h"
#include "history_generator.h"
#include "quorvel/testing/await.h"
#include "quorvel/testing/path_folder.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "ui_watch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

using namespace quorvel;

namespace {

using Folder = testing::PathFolder;

using bench::UiWatch;
using testing::await;

void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

const bench::HistoryFile &history(qint64 rows)
{
    static std::map<qint64, bench::HistoryFile> histories;
    auto it = histories.find(rows);
    if (it == histories.end())
        it = histories.emplace(rows, bench::cachedHistory({rows, 20250305})).first;
    return it->second;
}

// A fresh copy of the history in a temp folder with a store on it, the way the workspace
// holds one: it keeps the last task list it received.
struct Workspace {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> store;
    TaskList tasks;

    explicit Workspace(qint64 rows)
    {
        bench::copyHistoryTo(history(rows), dir.path());
        store = std::make_unique<AppDatabase>(AppDatabase::openConnection(
            std::make_shared<Folder>(dir.path()), std::make_shared<toolkit::SystemClock>()));
    }
    void reload() { tasks = await(store->getAllTasks()); }
};

struct PlainTask {
    std::string id, title, dateCreated, dateAssigned, dateWorkedOn;
    bool isCompleted, isLocked, isBlocker;
    std::string notes, richNotes;
    long long priority;
    std::string projectId;
};

std::string column(sqlite3_stmt *s, int i)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
    return text ? std::string(text, size_t(sqlite3_column_bytes(s, i))) : std::string();
}

// The naive floor: what a straightforward read costs, SQLite sorting with default settings.
void BM_Floor_RawRead(benchmark::State &state)
{
    const auto &file = history(state.range(0));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(
            db,
            "SELECT id, title, date_created, date_assigned, date_worked_on, is_completed, is_locked, "
            "is_blocker, notes, rich_notes, priority, project_id FROM tasks_table "
            "ORDER BY date_assigned DESC, priority ASC, rowid ASC",
            -1, &s, nullptr);
        std::vector<PlainTask> rows;
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.push_back({column(s, 0), column(s, 1), column(s, 2), column(s, 3), column(s, 4),
                            sqlite3_column_int(s, 5) != 0, sqlite3_column_int(s, 6) != 0,
                            sqlite3_column_int(s, 7) != 0, column(s, 8), column(s, 9),
                            sqlite3_column_int64(s, 10), column(s, 11)});
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(rows.data());
        state.counters["rows"] = double(rows.size());
    }
    sqlite3_close(db);
    state.counters["peak_rss_mb"] = peakRssMb();
}

// The tight floor: what the store's read does, done plainly. The same connection settings
// (64 MB cache, no memory map), the same untimed warm-up (a quick check through the same
// connection, as the opening runs), a scan in rowid order and a stable sort of positions by
// day (newest first) and priority; ties keep rowid order. Plain structs of std::string.
void BM_Floor_RowidScanSorted(benchmark::State &state)
{
    const auto &file = history(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3 *db = nullptr;
        sqlite3_open_v2(file.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        for (const char *pragma : {"PRAGMA temp_store = MEMORY", "PRAGMA cache_size = -65536",
                                   "PRAGMA mmap_size = 0", "PRAGMA quick_check(1)"})
            sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT id, title, date_created, date_assigned, date_worked_on, is_completed, "
                           "is_locked, is_blocker, notes, rich_notes, priority, project_id FROM tasks_table "
                           "ORDER BY rowid",
                           -1, &s, nullptr);
        // The store's own work, done plainly: each row goes straight into its day as it is read
        // (rows of one day mostly come together), then each day is sorted by priority and the
        // days newest first; no global sort of every row by its date string.
        std::vector<PlainTask> rows;
        rows.reserve(size_t(state.range(0)) + size_t(state.range(0)) / 4);
        std::unordered_map<std::string, size_t> dayOf;
        std::vector<std::vector<quint32>> days;
        size_t last = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            rows.push_back({column(s, 0), column(s, 1), column(s, 2), column(s, 3), column(s, 4),
                            sqlite3_column_int(s, 5) != 0, sqlite3_column_int(s, 6) != 0,
                            sqlite3_column_int(s, 7) != 0, column(s, 8), column(s, 9),
                            sqlite3_column_int64(s, 10), column(s, 11)});
            const std::string &day = rows.back().dateAssigned;
            if (days.empty() || rows[days[last].front()].dateAssigned != day) {
                const auto [it, added] = dayOf.try_emplace(day, days.size());
                if (added)
                    days.emplace_back();
                last = it->second;
            }
            days[last].push_back(quint32(rows.size() - 1));
        }
        sqlite3_finalize(s);
        for (std::vector<quint32> &day : days)
            std::stable_sort(day.begin(), day.end(),
                             [&rows](quint32 a, quint32 b) { return rows[a].priority < rows[b].priority; });
        std::vector<quint32> dayOrder(days.size());
        for (size_t i = 0; i < dayOrder.size(); ++i)
            dayOrder[i] = quint32(i);
        std::sort(dayOrder.begin(), dayOrder.end(), [&rows, &days](quint32 a, quint32 b) {
            return rows[days[a].front()].dateAssigned > rows[days[b].front()].dateAssigned;
        });
        benchmark::DoNotOptimize(dayOrder.data());
        state.PauseTiming();
        state.counters["rows"] = double(rows.size());
        rows.clear();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["peak_rss_mb"] = peakRssMb();
}

// The first read of a store: the rows as the app holds them, delivered on the UI thread.
// Opening (lock, checks, migrations) is done by an earlier operation and not timed.
void BM_GetAllTasks_Cold(benchmark::State &state)
{
    double maxGap = 0;
    double maxBusy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ws = std::make_unique<Workspace>(state.range(0));
        await(ws->store->getProjects());
        UiWatch watch;
        state.ResumeTiming();
        ws->reload();
        state.PauseTiming();
        maxGap = std::max(maxGap, watch.maxGapMs());
        maxBusy = std::max(maxBusy, watch.maxBusyMs());
        state.counters["rows"] = double(ws->tasks.size());
        ws.reset();
        state.ResumeTiming();
    }
    state.counters["ui_max_gap_ms"] = maxGap;
    state.counters["ui_max_busy_ms"] = maxBusy;
    state.counters["peak_rss_mb"] = peakRssMb();
}

// Opening itself: lock, header and quick check, migration check, before-open step.
void BM_Open(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto ws = std::make_unique<Workspace>(state.range(0));
        state.ResumeTiming();
        await(ws->store->getProjects());
        state.PauseTiming();
        ws.reset();
        state.ResumeTiming();
    }
}

// What the workspace does after every change: the write, then the full list again. Only the
// read is timed here; the writes have their own cases below.
void BM_GetAllTasks_AfterWrite(benchmark::State &state)
{
    Workspace ws(state.range(0));
    ws.reload();
    const QString id = ws.tasks.at(ws.tasks.size() / 2).id;
    UiWatch watch;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        await(ws.store->updateTaskFields(id, {.title = QStringLiteral("renamed %1").arg(++n)}));
        state.ResumeTiming();
        ws.reload();
    }
    state.counters["ui_max_gap_ms"] = watch.maxGapMs();
    state.counters["ui_max_busy_ms"] = watch.maxBusyMs();
    state.counters["peak_rss_mb"] = peakRssMb();
}

// The daily copy beside two floors: the plain byte copy of the file with one fsync (the
// least any copy costs), and a bare VACUUM INTO with the same sync and nothing checked.
void BM_Floor_CopyFileSynced(benchmark::State &state)
{
    Workspace ws(state.range(0));
    const QString source = QDir(ws.dir.path()).filePath(QStringLiteral("tasks.sqlite"));
    const QString target = QDir(ws.dir.path()).filePath(QStringLiteral("plain-copy.sqlite"));
    for (auto _ : state) {
        QFile::remove(target);
        if (!QFile::copy(source, target))
            state.SkipWithError("copy failed");
        syncFile(target);
    }
    state.counters["file_mb"] = double(QFileInfo(source).size()) / (1024.0 * 1024.0);
}

void BM_Floor_VacuumIntoSynced(benchmark::State &state)
{
    Workspace ws(state.range(0));
    const QString source = QDir(ws.dir.path()).filePath(QStringLiteral("tasks.sqlite"));
    const QString target = QDir(ws.dir.path()).filePath(QStringLiteral("vacuum-copy.sqlite"));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(source.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::string sql = "VACUUM INTO '" + target.toStdString() + "'";
    for (auto _ : state) {
        QFile::remove(target);
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("VACUUM INTO failed");
        syncFile(target);
    }
    sqlite3_close_v2(db);
}

// Where the time of ours goes: the integrity_check of a copy alone, read-only.
void BM_Floor_IntegrityCheck(benchmark::State &state)
{
    Workspace ws(state.range(0));
    const QString source = QDir(ws.dir.path()).filePath(QStringLiteral("tasks.sqlite"));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(source.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        if (sqlite3_exec(db, "PRAGMA integrity_check(1)", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("integrity_check failed");
    }
    sqlite3_close_v2(db);
}

// Ours: copy, sync, verify (integrity_check, version, counts), checksum, rename, rotation,
// through the store's queue, with the UI thread watched.
void BM_BackUpNow(benchmark::State &state)
{
    Workspace ws(state.range(0));
    ws.reload();
    UiWatch watch;
    for (auto _ : state) {
        const BackupCopy copy = await(ws.store->backUpNow());
        benchmark::DoNotOptimize(copy.size);
    }
    state.counters["ui_max_gap_ms"] = watch.maxGapMs();
    state.counters["ui_max_busy_ms"] = watch.maxBusyMs();
    state.counters["peak_rss_mb"] = peakRssMb();
}

void BM_ProjectsAndFocus(benchmark::State &state)
{
    Workspace ws(state.range(0));
    await(ws.store->getProjects());
    for (auto _ : state) {
        auto projects = await(ws.store->getProjects());
        auto sessions = await(ws.store->getFocusSessions());
        benchmark::DoNotOptimize(projects.size() + sessions.size());
    }
}

// One day of carry-forward, with the workspace holding the list as it would.
void BM_RollOpenItemsForward(benchmark::State &state)
{
    Workspace ws(state.range(0));
    ws.reload();
    QDate from = dateOfKey(history(state.range(0)).lastDay);
    UiWatch watch;
    for (auto _ : state) {
        const QDate to = from.addDays(1);
        await(ws.store->rollOpenItemsForward(dateKeyOf(from), dateKeyOf(to)));
        state.PauseTiming();
        ws.reload();
        from = to;
        state.ResumeTiming();
    }
    state.counters["ui_max_gap_ms"] = watch.maxGapMs();
    state.counters["ui_max_busy_ms"] = watch.maxBusyMs();
}

void BM_UpdateTaskPriorities20(benchmark::State &state)
{
    Workspace ws(state.range(0));
    ws.reload();
    QStringList ids;
    for (int i = 0; i < 20; ++i)
        ids.append(ws.tasks.at(i).id);
    UiWatch watch;
    for (auto _ : state) {
        std::reverse(ids.begin(), ids.end());
        await(ws.store->updateTaskPriorities(ids));
        state.PauseTiming();
        ws.reload();
        state.ResumeTiming();
    }
    state.counters["ui_max_gap_ms"] = watch.maxGapMs();
    state.counters["ui_max_busy_ms"] = watch.maxBusyMs();
}

void BM_CreateTask(benchmark::State &state)
{
    Workspace ws(state.range(0));
    ws.reload();
    const QString day = history(state.range(0)).lastDay;
    int n = 0;
    UiWatch watch;
    for (auto _ : state) {
        TasksTableCompanion row;
        row.id = QStringLiteral("bench%1").arg(++n);
        row.title = QString();
        row.dateCreated = day;
        row.dateAssigned = day;
        row.dateWorkedOn = std::optional<QString>(day);
        row.notes = std::optional<QString>(QString());
        row.priority = 9999;
        row.projectId = QStringLiteral("work");
        row.isBlocker = false;
        await(ws.store->createTask(row));
        state.PauseTiming();
        ws.reload();
        state.ResumeTiming();
    }
    state.counters["ui_max_gap_ms"] = watch.maxGapMs();
    state.counters["ui_max_busy_ms"] = watch.maxBusyMs();
}

// The floor of ui_max_gap_ms: the UI thread's event loop with the 1 ms timer while another
// thread only spins on the CPU, as the store's thread does during a long read. On a small
// virtual machine, wake-ups of the idle thread are then late by themselves.
void BM_Floor_UiGapWhileAThreadSpins(benchmark::State &state)
{
    double maxGap = 0;
    double maxBusy = 0;
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::thread spinner([&stop] {
            volatile quint64 sum = 0;
            while (!stop.load(std::memory_order_relaxed))
                sum = sum + 1;
        });
        UiWatch watch;
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        maxGap = std::max(maxGap, watch.maxGapMs());
        maxBusy = std::max(maxBusy, watch.maxBusyMs());
        stop = true;
        spinner.join();
    }
    state.counters["ui_max_gap_ms"] = maxGap;
    state.counters["ui_max_busy_ms"] = maxBusy;
}

void sizes(benchmark::internal::Benchmark *b)
{
    const QByteArray env = qgetenv("QUORVEL_BENCH_SIZES");
    const QList<QByteArray> list = (env.isEmpty() ? QByteArray("10000,100000,1000000") : env).split(',');
    for (const QByteArray &size : list)
        b->Arg(size.toLongLong());
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_Floor_UiGapWhileAThreadSpins)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Floor_RawRead)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_Floor_RowidScanSorted)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_GetAllTasks_Cold)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_Open)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_GetAllTasks_AfterWrite)->Apply(sizes)->Iterations(10);
BENCHMARK(BM_Floor_CopyFileSynced)->Apply(sizes)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Floor_VacuumIntoSynced)
    ->Apply(sizes)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Floor_IntegrityCheck)->Apply(sizes)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackUpNow)->Apply(sizes)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProjectsAndFocus)->Apply(sizes);
BENCHMARK(BM_RollOpenItemsForward)->Apply(sizes)->Iterations(10);
BENCHMARK(BM_UpdateTaskPriorities20)->Apply(sizes)->Iterations(10);
BENCHMARK(BM_CreateTask)->Apply(sizes)->Iterations(10);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
