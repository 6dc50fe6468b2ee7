#pragma once

#include <QWidget>

namespace quorvel {

class AnalyticsModel;
class ThemeProvider;

// The days of the range in columns of seven, one column per week, shaded by the tasks
// completed that day; hovering a day shows its date and count. One widget paints every
// cell, and only the columns a repaint needs.
class ActivityGrid final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cellSize = 13;
    static constexpr int gap = 4;
    static constexpr qreal cellRadius = 2.5;

    ActivityGrid(const AnalyticsModel &model, const ThemeProvider &theme, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where a cell is drawn, and the cell at a point (column, row; -1 outside any cell).
    static QRect cellRect(int column, int row);
    static QPoint cellAt(QPoint point);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    const AnalyticsModel &m_model;
    const ThemeProvider &m_theme;
};

} // namespace quorvel
