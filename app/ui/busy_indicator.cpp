/*
 * Draws a fixed-size loading ring whose arc spins while the widget is shown and Motion::enabled()
 * allows it. showEvent builds a looping animation that feeds m_angle and repaints. hideEvent stops
 * it, and because it was started with DeleteWhenStopped the QPointer clears, so the next show
 * builds a fresh one.
 */
#include "ui/busy_indicator.h"

#include <QPainter>
#include <QVariantAnimation>

#include "settings/theme_provider.h"
#include "ui/motion.h"

namespace quorvel {

BusyIndicator::BusyIndicator(const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
{
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("Loading"));
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

bool BusyIndicator::isTurning() const
{
    return m_turn && m_turn->state() == QAbstractAnimation::Running;
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // With motion off, m_angle keeps its last value and the arc stays still; a running animation
    // is never doubled.
    if (!Motion::enabled() || m_turn)
        return;
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toDouble();
        update();
    });
    m_turn->start(QAbstractAnimation::DeleteWhenStopped);
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    if (m_turn)
        m_turn->stop();
    QWidget::hideEvent(event);
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = m_theme.current().scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An inset of 3 matches the pen width, so the centred stroke stays inside the widget.
    const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
    painter.setPen(QPen(scheme.divider, 3));
    painter.drawEllipse(ring);
    // At m_angle 0 the arc starts at twelve o'clock and runs 100 degrees clockwise, since the span
    // is negative; at 90 it starts at three o'clock.
    QPen arc(scheme.accentText, 3);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt counts sixteenths of a degree, counter-clockwise from three o'clock.
    painter.drawArc(ring, int((90 - m_angle) * 16), -100 * 16);
}

} // namespace quorvel
