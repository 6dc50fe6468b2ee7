// The analytics sheet paints its activity grid as one widget. Measured beside a floor: the
// same cells filled as plain squares, without rounding or antialiasing, into the same image.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

#include "analytics/analytics_model.h"
#include "analytics/views/activity_grid.h"
#include "quorvel/testing/fake_clock.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "settings/appearance_source.h"
#include "settings/settings_provider.h"
#include "settings/theme_provider.h"

using namespace quorvel;

namespace {

// Up to five completed tasks a day of 2025, so every shade occurs.
TaskList history()
{
    QList<TasksTableData> tasks;
    for (QDate day(2025, 1, 1); day.year() == 2025; day = day.addDays(1)) {
        for (int i = 0; i < day.dayOfYear() % 6; ++i) {
            TasksTableData t;
            t.id = day.toString(Qt::ISODate) + QString::number(i);
            t.dateAssigned = day.toString(Qt::ISODate);
            t.isCompleted = true;
            t.projectId = QStringLiteral("work");
            tasks.append(t);
        }
    }
    return TaskList(tasks);
}

struct Sheet {
    toolkit::InMemoryPreferences preferences;
    SettingsProvider settings{preferences};
    FixedAppearanceSource appearance;
    ThemeProvider theme{settings, appearance};
    AnalyticsModel model{history(),
                         {},
                         {},
                         QStringLiteral("work"),
                         std::make_shared<testing::FakeClock>(QDateTime(QDate(2025, 12, 15), QTime(10, 0)))};
    ActivityGrid grid{model, theme};

    Sheet()
    {
        model.setPreset(12);
        grid.resize(grid.sizeHint());
    }
};

// The least a grid of squares costs: one cell drawn beforehand per shade, then stamped once
// per square, with nothing worked out while painting.
void BM_Floor_StampCells_12Months(benchmark::State &state)
{
    Sheet sheet;
    QImage image(sheet.grid.size(), QImage::Format_ARGB32_Premultiplied);
    const auto &layout = sheet.model.gridLayout();
    const QSize cellSize = ActivityGrid::cellRect(0, 0).size();
    std::vector<QImage> cells;
    for (int row = 0; row < analytics::ActivityGridLayout::rowsPerColumn; ++row) {
        QImage cell(cellSize, QImage::Format_ARGB32_Premultiplied);
        cell.fill(QColor(0, 0, 0, 40 + row * 20));
        cells.push_back(cell);
    }
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        for (int column = 0; column < layout.columnCount; ++column) {
            for (int row = 0; row < analytics::ActivityGridLayout::rowsPerColumn; ++row)
                painter.drawImage(ActivityGrid::cellRect(column, row).topLeft(), cells[size_t(row)]);
        }
    }
    state.counters["cells"] = double(layout.columnCount * analytics::ActivityGridLayout::rowsPerColumn);
}

// One whole repaint of the grid, as after a change of range or project.
void BM_GridPaint_12Months(benchmark::State &state)
{
    Sheet sheet;
    QImage image(sheet.grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        sheet.grid.render(&image);
    }
    state.counters["cells"] =
        double(sheet.model.gridLayout().columnCount * analytics::ActivityGridLayout::rowsPerColumn);
}

} // namespace

BENCHMARK(BM_Floor_StampCells_12Months)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPaint_12Months)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
