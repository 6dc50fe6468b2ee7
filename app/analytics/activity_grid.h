#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace quorvel::analytics {

// Weeks in columns of seven, Sunday first, oldest column on the left.
struct ActivityGridLayout {
    int leadingEmptyCells = 0;
    int dayCount = 0;
    int cellCount = 0;
    int columnCount = 0;

    static constexpr int rowsPerColumn = 7;

    // The index into the day list of the cell in that column and row; none for an empty cell.
    std::optional<int> dayIndexAt(int column, int row) const;
};

// Sunday 0, Monday 1, ..., Saturday 6.
int leadingEmptyCells(QDate firstDay);
ActivityGridLayout layoutGrid(QDate firstDay, int dayCount);

// Opacity of the on-surface colour for a cell with `count` completed tasks (0 for empty cells).
double cellOpacity(int count);
// "4 Mar 2025 · 2 completed"; empty cells have an empty tooltip.
QString cellTooltip(QDate day, int count);

} // namespace quorvel::analytics
