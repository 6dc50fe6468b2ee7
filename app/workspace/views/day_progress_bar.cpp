/*
 * Paints a fraction between 0 and 1 as a filled rounded bar over a faint track, and repaints when
 * the theme changes or the fraction moves. setFraction clamps its input and updates the accessible
 * description before asking for a repaint. paintEvent reads the current scheme on every paint, so
 * no colours are kept between theme changes.
 */
#include "workspace/views/day_progress_bar.h"

#include <QPainter>

#include <algorithm>

#include "settings/theme_provider.h"

namespace quorvel {

DayProgressBar::DayProgressBar(const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("progressBar"));
    setFixedHeight(3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Tasks complete"));
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void DayProgressBar::setFraction(double fraction)
{
    // Out-of-range values are pinned, so 1.4 shows a full bar and a negative value an empty one;
    // the equality check then skips repaints that would change nothing.
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    // The description rounds to whole percent: 0.456 becomes "46 %".
    setAccessibleDescription(QStringLiteral("%1 %").arg(qRound(fraction * 100)));
    update();
}

void DayProgressBar::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = m_theme.current().scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Half of the 3 pixel height, 1.5, gives both the track and the fill fully round ends.
    const qreal radius = height() / 2.0;
    QColor track = scheme.onSurface;
    track.setAlphaF(0.08);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    if (m_fraction <= 0)
        return;
    // The accent as it reads on this surface: the seed itself can vanish on dark.
    painter.setBrush(scheme.accentText);
    painter.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), radius, radius);
}

} // namespace quorvel
