/*
 * Places a range of days on a grid of seven-row columns and gives each cell its shade and tooltip.
 * layoutGrid builds a layout from the first day and the day count. dayIndexAt maps a column and
 * row back to an index into the day list, skipping the blank cells before the first day.
 */
#include "analytics/activity_grid.h"

#include "analytics/analytics_dates.h"

namespace quorvel::analytics {

std::optional<int> ActivityGridLayout::dayIndexAt(int column, int row) const
{
    if (column < 0 || row < 0 || row >= rowsPerColumn || column >= columnCount)
        return std::nullopt;
    // Cells fill each column from top to bottom. With a Wednesday as the first day there are 3
    // blank cells, so column 0, row 3 gives 0*7+3-3 = 0, the first day.
    const int index = column * rowsPerColumn + row - leadingEmptyCells;
    if (index < 0 || index >= dayCount)
        return std::nullopt;
    return index;
}

int leadingEmptyCells(QDate firstDay)
{
    // dayOfWeek() is Monday 1 to Sunday 7.
    return firstDay.dayOfWeek() % 7;
}

ActivityGridLayout layoutGrid(QDate firstDay, int dayCount)
{
    ActivityGridLayout layout;
    if (dayCount <= 0 || !firstDay.isValid())
        return layout;
    layout.leadingEmptyCells = leadingEmptyCells(firstDay);
    layout.dayCount = dayCount;
    layout.cellCount = layout.leadingEmptyCells + dayCount;
    // This rounds up. For example, 3 blank cells and 92 days make 95 cells, and (95+6)/7 = 14
    // columns.
    layout.columnCount =
        (layout.cellCount + ActivityGridLayout::rowsPerColumn - 1) / ActivityGridLayout::rowsPerColumn;
    return layout;
}

double cellOpacity(int count)
{
    // 0.18 × min(n, 4) + 0.18, capped at 0.9; written out to keep the exact figures.
    static constexpr double shades[] = {0.055, 0.36, 0.54, 0.72, 0.90};
    if (count <= 0)
        return shades[0];
    return shades[count >= 4 ? 4 : count];
}

QString cellTooltip(QDate day, int count)
{
    if (!day.isValid())
        return {};
    return dayText(day) + QStringLiteral(" \u00B7 ") + QString::number(count) + QStringLiteral(" completed");
}

} // namespace quorvel::analytics
