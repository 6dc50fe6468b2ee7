// The workspace's UI-thread work over a long history: deriving the day view and the sidebar
// after each reload, a write-reload-derive cycle, and a search keystroke, each beside a floor.
#include "quorvel/testing/await.h"
#include "quorvel/testing/fake_alert_sound.h"
#include "quorvel/testing/fake_clock.h"
#include "quorvel/testing/path_folder.h"
#include <benchmark/benchmark.h>

#include "ui_watch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <string.h>

#include <memory>
#include <set>
#include <unordered_map>

#include "database/date_key.h"
#include "history_generator.h"
#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "services/notification_service.h"
#include "settings/app_settings.h"
#include "workspace/task_index.h"
#include "workspace/task_selection.h"
#include "workspace/workspace_state.h"
#include "workspace/workspace_user.h"

using namespace quorvel;

namespace {

using Folder = testing::PathFolder;

class SilentUser final : public WorkspaceUser {
public:
    QCoro::Task<std::optional<QString>> askProjectName() override { co_return std::nullopt; }
    QCoro::Task<std::optional<RichNotesResult>> editNotes(QString, std::optional<QString>) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<bool> askToAllowNotifications() override { co_return false; }
    QCoro::Task<bool> askFocusNotifications(FocusPrompt) override { co_return false; }
    void showMessageBar(const QString &, const QString &, std::function<void()>) override {}
    void openFocusSheet() override {}
    void openAnalytics(const TaskList &, const QList<FocusSession> &, const QList<ProjectFolder> &,
                       const QString &) override
    {
    }
    void openSettings() override {}
};

qint64 sizeFromArg(const benchmark::State &state)
{
    return state.range(0);
}

// A workspace opened on a copy of a generated history, "today" being its last day.
struct Fixture {
    explicit Fixture(qint64 rows)
    {
        history = bench::cachedHistory(bench::HistoryShape{rows});
        bench::copyHistoryTo(history, dir.path());
        clock->set(dateOfKey(history.lastDay).startOfDay().addSecs(10 * 3600));
        preferences->setBool(PreferenceKeys::notificationOnboardingAsked, true);
        // The morning summary is switched off: its channel round trip is not the workspace's work.
        preferences->setBool(PreferenceKeys::notificationsEnabled, false);
        state = std::make_unique<WorkspaceState>(
            AppDatabase::openConnection(std::make_shared<Folder>(dir.path()), clock), clock, notifications,
            preferences, sound, user);
        state->start();
        while (!state->isHistoryLoaded() && state->loadError().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        bench::requireWholeHistory(history, state->tasks().size());
    }
    ~Fixture() { state.reset(); }

    bench::HistoryFile history;
    QTemporaryDir dir;
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    std::shared_ptr<toolkit::InMemoryPreferences> preferences =
        std::make_shared<toolkit::InMemoryPreferences>();
    toolkit::Messenger messenger;
    NotificationService notifications{messenger, *preferences};
    SilentUser user;
    testing::FakeAlertSound sound;
    std::unique_ptr<WorkspaceState> state;
};

std::map<qint64, std::unique_ptr<Fixture>> &fixtures()
{
    static std::map<qint64, std::unique_ptr<Fixture>> made;
    return made;
}

Fixture &fixtureFor(qint64 rows)
{
    auto &slot = fixtures()[rows];
    if (!slot)
        slot = std::make_unique<Fixture>(rows);
    return *slot;
}

using bench::UiWatch;

// The naive floor of deriving: one plain pass over the list that picks the day's rows of the
// project (what deriving on every read, without any index, would cost each time).
void BM_Floor_DeriveScan(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    const TaskList &tasks = f.state->tasks();
    const QString key = f.state->dateKey();
    const QString project = f.state->selectedProjectId();
    for (auto _ : state) {
        QList<TasksTableData> day;
        std::set<QString> dates;
        for (const TasksTableData &row : tasks) {
            if (row.projectId != project)
                continue;
            dates.insert(row.dateAssigned);
            if (row.dateAssigned == key)
                day.append(row);
        }
        benchmark::DoNotOptimize(day);
        benchmark::DoNotOptimize(dates);
    }
    state.counters["rows"] = double(tasks.size());
}

// The tight floor of deriving: the same work per day run as ours, done plainly. What is known
// of a day (its date, the projects present) is kept by the identity of the day's shared rows;
// the lists alternate between two that differ in one day, as after a write; the selected day
// is found by binary search and its rows picked; the project's days are collected.
void BM_Floor_DeriveDayRuns(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    const TaskList before = f.state->tasks();
    TaskList after = before;
    after.replace(0, after.at(0).copyWith(QStringLiteral("renamed")));
    const QString key = f.state->dateKey();
    const QString project = f.state->selectedProjectId();
    struct Known {
        QDate date;
        std::vector<QString> projects;
    };
    std::unordered_map<const void *, Known> known;
    bool flip = false;
    for (auto _ : state) {
        const TaskList &tasks = flip ? after : before;
        flip = !flip;
        std::unordered_map<const void *, Known> next;
        next.reserve(size_t(tasks.dayCount()));
        QList<QDate> dates;
        for (qsizetype d = 0; d < tasks.dayCount(); ++d) {
            const TaskList::Day &rows = tasks.day(d);
            auto it = known.find(rows.constData());
            Known facts;
            if (it != known.end()) {
                facts = std::move(it->second);
            } else {
                facts.date = dateOfKey(rows.constFirst().dateAssigned);
                for (const TasksTableData &row : rows) {
                    if (std::find(facts.projects.cbegin(), facts.projects.cend(), row.projectId) ==
                        facts.projects.cend())
                        facts.projects.push_back(row.projectId);
                }
            }
            if (std::find(facts.projects.cbegin(), facts.projects.cend(), project) != facts.projects.cend())
                dates.append(facts.date);
            next.emplace(rows.constData(), std::move(facts));
        }
        known = std::move(next);
        QList<TasksTableData> day;
        QList<TasksTableData> blockers;
        if (const qsizetype d = tasks.findDay(key); d >= 0) {
            for (const TasksTableData &row : tasks.day(d)) {
                if (row.projectId == project)
                    (row.isBlocker ? blockers : day).append(row);
            }
        }
        benchmark::DoNotOptimize(day);
        benchmark::DoNotOptimize(blockers);
        benchmark::DoNotOptimize(dates);
    }
}

// Ours from a fresh index every time: nothing known of any day beforehand.
void BM_Derive_FreshIndex(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    const TaskList &tasks = f.state->tasks();
    const QString key = f.state->dateKey();
    const QString project = f.state->selectedProjectId();
    const QDate today = f.clock->now().date();
    for (auto _ : state) {
        TaskIndex index;
        index.rebuild(&tasks);
        auto day = index.rowsFor(key, project, false);
        auto blockers = index.rowsFor(key, project, true);
        auto dates = index.datesOf(project, today);
        benchmark::DoNotOptimize(day);
        benchmark::DoNotOptimize(blockers);
        benchmark::DoNotOptimize(dates);
    }
}

// Ours: rebuilding the index for a new list, then both sections and the sidebar's dates. The
// lists alternate between two that differ in one day, as after a write.
void BM_Derive(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    const TaskList before = f.state->tasks();
    TaskList after = before;
    after.replace(0, after.at(0).copyWith(QStringLiteral("renamed")));
    const QString key = f.state->dateKey();
    const QString project = f.state->selectedProjectId();
    const QDate today = f.clock->now().date();
    TaskIndex index;
    bool flip = false;
    for (auto _ : state) {
        index.rebuild(flip ? &after : &before);
        flip = !flip;
        auto day = index.rowsFor(key, project, false);
        auto blockers = index.rowsFor(key, project, true);
        auto dates = index.datesOf(project, today);
        benchmark::DoNotOptimize(day);
        benchmark::DoNotOptimize(blockers);
        benchmark::DoNotOptimize(dates);
    }
    state.counters["day_rows"] = double(index.rowsFor(key, project, false).size());
}

// One toggle as the user makes it: the store write, the three reads, replacing the lists and
// deriving. Wall time includes the write on the store's thread; ui_max_gap_ms is what the
// UI thread could not draw meanwhile.
void BM_Cycle_ToggleReloadDerive(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    if (f.state->tasksForDate().isEmpty())
        state.SkipWithError("no rows today");
    UiWatch gaps;
    for (auto _ : state) {
        const TasksTableData row = f.state->tasksForDate().first();
        testing::await(f.state->toggleTask(row));
    }
    state.counters["ui_max_gap_ms"] = gaps.maxGapMs();
    state.counters["ui_max_busy_ms"] = gaps.maxBusyMs();
}

// The reload alone after a write (not timed): the reads answered from the store's snapshot,
// the lists replaced and derived, the change signals sent.
void BM_ReloadDerive(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    UiWatch gaps;
    for (auto _ : state) {
        state.PauseTiming();
        const TasksTableData row = f.state->tasksForDate().first();
        testing::await(f.state->database().updateTaskFields(row.id, {.isCompleted = !row.isCompleted}));
        state.ResumeTiming();
        testing::await(f.state->loadTasks());
    }
    state.counters["ui_max_gap_ms"] = gaps.maxGapMs();
    state.counters["ui_max_busy_ms"] = gaps.maxBusyMs();
}

// Floor of a keystroke: a plain loop over titles and notes lower-cased beforehand.
void BM_Floor_SearchPreLowered(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    std::vector<QString> titles;
    std::vector<QString> notes;
    for (const TasksTableData &row : f.state->tasks()) {
        titles.push_back(row.title.toLower());
        notes.push_back(row.notes.value_or(QString()).toLower());
    }
    const QString query = QStringLiteral("billing");
    for (auto _ : state) {
        qsizetype hits = 0;
        for (size_t i = 0; i < titles.size(); ++i)
            hits += titles[i].contains(query) || notes[i].contains(query);
        benchmark::DoNotOptimize(hits);
    }
}

// The tight floor of a keystroke: every title and note lowered beforehand into one contiguous
// UTF-8 buffer, and one memmem pass that counts the matches (no rows, no filters).
void BM_Floor_SearchOneBuffer(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    std::string buffer;
    for (const TasksTableData &row : f.state->tasks()) {
        buffer += row.title.toLower().toUtf8().toStdString();
        buffer += '\n';
        buffer += row.notes.value_or(QString()).toLower().toUtf8().toStdString();
        buffer += '\n';
    }
    const std::string query = "billing";
    qsizetype hits = 0;
    for (auto _ : state) {
        hits = 0;
        const char *p = buffer.data();
        const char *end = p + buffer.size();
        while (const void *hit = memmem(p, size_t(end - p), query.data(), query.size())) {
            ++hits;
            p = static_cast<const char *>(hit) + query.size();
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
    state.counters["buffer_mb"] = double(buffer.size()) / 1e6;
}

// Ours, worst case: every keystroke needs a full pass (the new text does not extend the old).
void BM_SearchKeystroke_Full(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    f.state->setSearchText(QStringLiteral("release"));
    (void)f.state->searchResults();
    bool flip = false;
    qsizetype results = 0;
    for (auto _ : state) {
        f.state->setSearchText(flip ? QStringLiteral("release") : QStringLiteral("billing"));
        flip = !flip;
        results = f.state->searchResults().size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["results"] = double(results);
    f.state->setSearchText(QString());
}

// Ours, typing "billing" letter by letter, over and over: each letter narrows the previous
// matches, and the first letter of each round starts over.
void BM_SearchKeystroke_Typing(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    const QString word = QStringLiteral("billing");
    qsizetype typed = 0;
    for (auto _ : state) {
        typed = typed % word.size() + 1;
        f.state->setSearchText(word.left(typed));
        benchmark::DoNotOptimize(f.state->searchResults().size());
    }
    f.state->setSearchText(QString());
}

// The first keystroke after a write and its reload: rows whose text did not change keep
// their lower-cased form, the written one is lowered again.
void BM_SearchFirstAfterReload(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    f.state->setSearchText(QStringLiteral("billing"));
    (void)f.state->searchResults();
    for (auto _ : state) {
        state.PauseTiming();
        f.state->setSearchText(QString());
        const TasksTableData row = f.state->tasksForDate().first();
        testing::await(f.state->toggleTask(row));
        state.ResumeTiming();
        f.state->setSearchText(QStringLiteral("billing"));
        benchmark::DoNotOptimize(f.state->searchResults().size());
    }
    f.state->setSearchText(QString());
}

// The very first search of a run when it comes before the text was lowered in the background:
// every title and note is lower-cased once, on the UI thread.
void BM_SearchFirstEver(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    const TaskList tasks = f.state->tasks();
    for (auto _ : state) {
        TaskIndex index;
        index.rebuild(&tasks);
        auto results =
            index.rowsAt(index.search(QStringLiteral("billing"), SearchScope::everything, std::nullopt));
        benchmark::DoNotOptimize(results);
    }
}

// The first search of a run as it usually comes: after the load, the text was lowered on a
// pool thread (not timed), so the first keystroke costs what any other full pass costs.
// Results are held as the workspace holds them, by position.
void BM_SearchFirstAfterBackgroundLowering(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    const TaskList tasks = f.state->tasks();
    for (auto _ : state) {
        state.PauseTiming();
        TaskIndex index;
        index.rebuild(&tasks);
        // On a pool thread, as the workspace does: where the strings are allocated matters.
        const QList<TaskList::Day> days = index.daysToLower();
        std::vector<SearchText> lowered = QtConcurrent::run([days] {
                                              std::vector<SearchText> out;
                                              for (const TaskList::Day &day : days)
                                                  out.push_back(TaskIndex::lower(day));
                                              return out;
                                          }).result();
        for (qsizetype d = 0; d < days.size(); ++d)
            index.addLowered(days[d], std::move(lowered[size_t(d)]));
        state.ResumeTiming();
        const TaskSelection results(
            tasks, index.search(QStringLiteral("billing"), SearchScope::everything, std::nullopt));
        benchmark::DoNotOptimize(results.size());
    }
}

// Ours, one letter: "e" is in most rows, so nearly every row is a result. Alternates with
// "a" so that each keystroke is a full pass.
void BM_SearchKeystroke_OneLetter(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    bool flip = false;
    qsizetype results = 0;
    for (auto _ : state) {
        f.state->setSearchText(flip ? QStringLiteral("e") : QStringLiteral("a"));
        flip = !flip;
        results = f.state->searchResults().size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["results"] = double(results);
    f.state->setSearchText(QString());
}

// Building the search text of the whole history, as the pool thread does once per run
// (here on this thread). Floor: the same titles and notes copied into one buffer as UTF-8,
// without lowering or row offsets.
void BM_Floor_CopyTextOnce(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    const TaskList tasks = f.state->tasks();
    for (auto _ : state) {
        std::string buffer;
        for (const TasksTableData &row : tasks) {
            buffer += row.title.toUtf8().toStdString();
            if (row.notes)
                buffer += row.notes->toUtf8().toStdString();
        }
        benchmark::DoNotOptimize(buffer);
    }
}

void BM_SearchTextBuild(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    const TaskList tasks = f.state->tasks();
    size_t bytes = 0;
    for (auto _ : state) {
        TaskIndex index;
        index.rebuild(&tasks);
        for (const TaskList::Day &day : index.daysToLower())
            index.addLowered(day, TaskIndex::lower(day));
        bytes = index.loweredBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["search_text_mb"] = double(bytes) / 1e6;
}

// Keeping the search text up to date after a write: the index rebuilt for a list that differs
// in one day, and that day lowered again (the rest is kept).
void BM_SearchTextUpdate(benchmark::State &state)
{
    Fixture &f = fixtureFor(sizeFromArg(state));
    const TaskList before = f.state->tasks();
    TaskList after = before;
    after.replace(0, after.at(0).copyWith(QStringLiteral("renamed")));
    TaskIndex index;
    index.rebuild(&before);
    for (const TaskList::Day &day : index.daysToLower())
        index.addLowered(day, TaskIndex::lower(day));
    bool flip = false;
    for (auto _ : state) {
        index.rebuild(flip ? &before : &after);
        flip = !flip;
        for (const TaskList::Day &day : index.daysToLower())
            index.addLowered(day, TaskIndex::lower(day));
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    const QByteArray env = qgetenv("QUORVEL_BENCH_SIZES");
    const QList<QByteArray> parts = env.isEmpty() ? QList<QByteArray>{"10000", "100000"} : env.split(',');
    for (const QByteArray &p : parts)
        b->Arg(p.toLongLong());
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Floor_DeriveScan)->Apply(sizes);
BENCHMARK(BM_Floor_DeriveDayRuns)->Apply(sizes);
BENCHMARK(BM_Derive)->Apply(sizes);
BENCHMARK(BM_Derive_FreshIndex)->Apply(sizes);
BENCHMARK(BM_ReloadDerive)->Apply(sizes);
BENCHMARK(BM_Cycle_ToggleReloadDerive)->Apply(sizes)->Iterations(20);
BENCHMARK(BM_Floor_SearchPreLowered)->Apply(sizes);
BENCHMARK(BM_Floor_SearchOneBuffer)->Apply(sizes);
BENCHMARK(BM_SearchKeystroke_Full)->Apply(sizes);
BENCHMARK(BM_SearchKeystroke_OneLetter)->Apply(sizes);
BENCHMARK(BM_SearchKeystroke_Typing)->Apply(sizes);
BENCHMARK(BM_SearchFirstAfterReload)->Apply(sizes)->Iterations(20);
BENCHMARK(BM_SearchFirstEver)->Apply(sizes)->Iterations(5);
BENCHMARK(BM_SearchFirstAfterBackgroundLowering)->Apply(sizes)->Iterations(5);
BENCHMARK(BM_Floor_CopyTextOnce)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_SearchTextBuild)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_SearchTextUpdate)->Apply(sizes);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Before the application: a store result still queued to it would be dropped while its
    // event list is locked, and dropping a result posts an event.
    fixtures().clear();
    benchmark::Shutdown();
    return 0;
}
