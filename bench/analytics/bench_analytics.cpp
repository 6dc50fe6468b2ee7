// The analytics sheet recomputes its figures on every change of range or project. Measured
// on an in-memory history beside a floor: a plain loop counting completed rows by date key.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

#include "analytics/analytics_dates.h"
#include "analytics/analytics_model.h"
#include "database/date_key.h"
#include "quorvel/testing/fake_clock.h"

using namespace quorvel;

namespace {

struct History {
    QList<TasksTableData> tasks;
    TaskList list; // the same rows, as the store hands them out
    QList<FocusSession> sessions;
    QList<ProjectFolder> projects;
};

// About 27 rows a day over three projects, going back from the clock's day: a mix of open,
// completed and blocker rows as the store keeps them, plus two focus sessions a day.
const History &history(qsizetype rows)
{
    static std::map<qsizetype, History> cache;
    auto it = cache.find(rows);
    if (it != cache.end())
        return it->second;

    History h;
    h.projects = {{QStringLiteral("work"), QStringLiteral("Work"), {}},
                  {QStringLiteral("p_side"), QStringLiteral("Side"), {}},
                  {QStringLiteral("p_home"), QStringLiteral("Home"), {}}};
    const QStringList projectIds{QStringLiteral("work"), QStringLiteral("p_side"), QStringLiteral("p_home")};
    h.tasks.reserve(rows);
    QDate day(2025, 12, 15);
    quint32 seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    while (h.tasks.size() < rows) {
        const QString key = dateKeyOf(day);
        for (int i = 0; i < 27 && h.tasks.size() < rows; ++i) {
            TasksTableData t;
            t.id = key + QLatin1Char('_') + QString::number(i);
            t.title = QStringLiteral("Task ") + QString::number(i);
            t.dateCreated = key;
            t.dateAssigned = key;
            t.isCompleted = next() % 10 < 6;
            t.isBlocker = next() % 10 == 0;
            t.priority = i;
            t.projectId = projectIds.at(i % 3);
            h.tasks.append(std::move(t));
        }
        h.sessions.append(FocusSession{key + QStringLiteral("_a"), key, 1500, true});
        h.sessions.append(FocusSession{key + QStringLiteral("_b"), key, qint64(next() % 1500), false});
        day = day.addDays(-1);
    }
    h.list = TaskList(h.tasks);
    return cache.emplace(rows, std::move(h)).first->second;
}

// The floor: the least any count of completed rows in a range has to do.
void BM_Floor_CountCompletedByDateKey(benchmark::State &state)
{
    const History &h = history(state.range(0));
    const QString project = QStringLiteral("work");
    const QString fromKey = QStringLiteral("2025-01-01");
    const QString toKey = QStringLiteral("2025-12-31");
    for (auto _ : state) {
        int count = 0;
        for (const TasksTableData &t : h.tasks) {
            if (t.isCompleted && !t.isBlocker && t.projectId == project && t.dateAssigned >= fromKey &&
                t.dateAssigned <= toKey)
                ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    state.counters["rows"] = double(h.tasks.size());
}

// The figures of 12 months: per-day counts, completed count and focus totals.
void BM_Figures_12Months(benchmark::State &state)
{
    const History &h = history(state.range(0));
    for (auto _ : state) {
        auto figures = analytics::computeFigures(h.list, h.sessions, QStringLiteral("work"),
                                                 QDate(2025, 1, 1), QDate(2025, 12, 31));
        benchmark::DoNotOptimize(figures.completedCount);
    }
    state.counters["rows"] = double(h.tasks.size());
}

// What one redraw of the sheet costs after choosing "12 months": the recomputation plus
// every cell's shade and tooltip, the focus metrics and the range texts.
void BM_SheetRedraw_12Months(benchmark::State &state)
{
    const History &h = history(state.range(0));
    AnalyticsModel model(h.list, h.sessions, h.projects, QStringLiteral("work"),
                         std::make_shared<testing::FakeClock>(QDateTime(QDate(2025, 12, 15), QTime(10, 0))));
    for (auto _ : state) {
        model.setPreset(12);
        double shade = 0;
        qsizetype text = 0;
        const auto &layout = model.gridLayout();
        for (int column = 0; column < layout.columnCount; ++column) {
            for (int row = 0; row < analytics::ActivityGridLayout::rowsPerColumn; ++row) {
                const ActivityCell cell = model.cellAt(column, row);
                shade += cell.opacity;
                text += cell.tooltip.size();
            }
        }
        for (const auto &metric : model.focusMetrics())
            text += metric.figure.size();
        text += model.rangeStartText().size() + model.rangeEndText().size() + model.projectName().size();
        benchmark::DoNotOptimize(shade);
        benchmark::DoNotOptimize(text);
    }
    state.counters["rows"] = double(h.tasks.size());
}

} // namespace

BENCHMARK(BM_Floor_CountCompletedByDateKey)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Figures_12Months)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetRedraw_12Months)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
