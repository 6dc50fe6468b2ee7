/*
 * Paints the model's activity grid as one widget and shows a tooltip for the day under the
 * pointer. Geometry comes from pitch, which is a cell plus its gap. cellRect and cellAt convert
 * between grid positions and widget points, and sizeHint sizes the widget to the layout's columns.
 * Painting stamps one of five cached pixmaps per cell; stamps() rebuilds them only when the theme
 * colour or the pixel ratio changes. The model's changed signal resizes and repaints the widget,
 * while a theme change only repaints it.
 */
#include "analytics/views/activity_grid.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <array>

#include "analytics/analytics_model.h"
#include "settings/theme_provider.h"

namespace quorvel {

namespace {

constexpr int pitch = ActivityGrid::cellSize + ActivityGrid::gap;
constexpr int rows = analytics::ActivityGridLayout::rowsPerColumn;

// The shades of the cells, by count: 0, 1, 2, 3 and 4 or more.
int shadeOf(int count, int shadeCount)
{
    // Counts of 4 and more share the last shade, as in cellOpacity; blank cells arrive with count
    // 0.
    return std::clamp(count, 0, shadeCount - 1);
}

} // namespace

ActivityGrid::ActivityGrid(const AnalyticsModel &model, const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("analyticsGrid"));
    setAccessibleName(QStringLiteral("Completed tasks per day"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The range may change the column count, so the size is refreshed before the repaint.
    connect(&model, &AnalyticsModel::changed, this, [this] {
        updateGeometry();
        adjustSize();
        update();
    });
    connect(&m_theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

QSize ActivityGrid::sizeHint() const
{
    const int columns = m_model.gridLayout().columnCount;
    // Pitch is 17, so 14 columns give 14*17-4 = 234 wide and 7 rows give 115 high; no gap follows
    // the last cell.
    return {std::max(columns * pitch - gap, 0), rows * pitch - gap};
}

QRect ActivityGrid::cellRect(int column, int row)
{
    return {column * pitch, row * pitch, cellSize, cellSize};
}

QPoint ActivityGrid::cellAt(QPoint point)
{
    // Points in a gap map to no cell. For example, x 30 gives 30%17 = 13, which lies outside the
    // 13-pixel cell, while (36, 52) gives column 2, row 3.
    if (point.x() < 0 || point.y() < 0 || point.x() % pitch >= cellSize || point.y() % pitch >= cellSize)
        return {-1, -1};
    return {point.x() / pitch, point.y() / pitch};
}

bool ActivityGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QPoint at = cellAt(help->pos());
        // Both (-1, -1) and blank cells yield an empty tooltip, which hides any tooltip already
        // shown.
        const ActivityCell cell = m_model.cellAt(at.x(), at.y());
        if (cell.tooltip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), cell.tooltip, this, cellRect(at.x(), at.y()));
        // The event is taken either way, so the base widget shows no tooltip of its own.
        return true;
    }
    return QWidget::event(event);
}

const std::array<QPixmap, ActivityGrid::shadeCount> &ActivityGrid::stamps()
{
    const QColor color = m_theme.current().scheme.onSurface;
    const qreal ratio = devicePixelRatioF();
    // m_stampRatio starts at 0, which no screen reports, so the first call draws the stamps.
    if (color == m_stampColor && ratio == m_stampRatio)
        return m_stamps;
    m_stampColor = color;
    m_stampRatio = ratio;
    for (int shade = 0; shade < shadeCount; ++shade) {
        // The pixmap is sized in device pixels and tagged with the ratio, so the 13-pixel cell
        // stays sharp on high-density screens.
        QPixmap stamp(QSize(cellSize, cellSize) * ratio);
        stamp.setDevicePixelRatio(ratio);
        stamp.fill(Qt::transparent);
        QPainter painter(&stamp);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor shaded = color;
        // Shade 0 uses the empty-cell opacity, so blank cells look the same as days with nothing
        // completed.
        shaded.setAlphaF(float(analytics::cellOpacity(shade)));
        painter.setBrush(shaded);
        painter.drawRoundedRect(QRectF(0, 0, cellSize, cellSize), cellRadius, cellRadius);
        m_stamps[std::size_t(shade)] = stamp;
    }
    return m_stamps;
}

void ActivityGrid::paintEvent(QPaintEvent *event)
{
    const analytics::ActivityGridLayout &layout = m_model.gridLayout();
    const std::vector<int> &counts = m_model.figures().dayCounts;
    const std::array<QPixmap, shadeCount> &shades = stamps();
    // Only the columns the dirty rectangle touches are drawn: left 40 and right 100 give columns 2
    // to 5. For an empty layout last is -1, so nothing is drawn.
    const int first = std::max(event->rect().left() / pitch, 0);
    const int last = std::min(event->rect().right() / pitch, layout.columnCount - 1);
    QPainter painter(this);
    for (int column = first; column <= last; ++column) {
        for (int row = 0; row < rows; ++row) {
            const std::optional<int> day = layout.dayIndexAt(column, row);
            const int count = day ? counts[std::size_t(*day)] : 0;
            painter.drawPixmap(cellRect(column, row).topLeft(),
                               shades[std::size_t(shadeOf(count, shadeCount))]);
        }
    }
}

} // namespace quorvel
