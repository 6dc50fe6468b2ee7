#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <array>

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
    static constexpr int shadeCount = 5;
    // One rounded, antialiased cell per shade, drawn once and stamped for every day: far
    // cheaper than rasterising hundreds of rounded rectangles on each repaint.
    const std::array<QPixmap, shadeCount> &stamps();

    const AnalyticsModel &m_model;
    const ThemeProvider &m_theme;
    std::array<QPixmap, shadeCount> m_stamps;
    QColor m_stampColor;
    qreal m_stampRatio = 0;
};

} // namespace quorvel
