/*
 * Draws the focus countdown as a fixed-size ring with the clock text centred inside. setTime turns
 * the remaining and total seconds into the label's text and into a fill fraction clamped to 0..1.
 * It requests a repaint only when that fraction changes. paintEvent draws the whole track in the
 * divider colour, then the accent arc for the fraction. It reads the colours from the theme at
 * each paint, so a theme change only needs an update.
 */
#include "focus/views/focus_ring.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "focus/pomodoro_timer.h"
#include "settings/theme_provider.h"
#include "ui/style.h"

namespace quorvel {

FocusRing::FocusRing(const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_time(plainLabel(this))
{
    setObjectName(QStringLiteral("focusRing"));
    setFixedSize(diameter, diameter);
    m_time->setObjectName(QStringLiteral("focusTime"));
    m_time->setAccessibleName(QStringLiteral("Time left"));
    setTextStyle(m_time, TextStyleId::headlineMedium);
    setTextWeight(m_time, TextWeight::semibold);
    m_time->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    // Margins as wide as the stroke keep the label inside the ring.
    layout->setContentsMargins(thickness, thickness, thickness, thickness);
    layout->addWidget(m_time);
    // qOverload picks the argument-free update(), because QWidget::update is overloaded and the
    // connection needs one exact function.
    connect(&m_theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void FocusRing::setTime(qint64 remainingSeconds, qint64 lengthSeconds)
{
    const QString clock = pomodoroClockText(remainingSeconds);
    m_time->setText(clock);
    // The name says what the figure is; a screen reader reads the figure from here.
    m_time->setAccessibleDescription(clock);
    // Whatever pomodoroProgress returns, the clamp keeps the arc between empty and one full turn
    // and never lets it run backwards.
    const double fraction = std::clamp(pomodoroProgress(remainingSeconds, lengthSeconds), 0.0, 1.0);
    // The label repaints itself each second; the ring repaints only when its fill has moved.
    if (fraction != m_fraction) {
        m_fraction = fraction;
        update();
    }
}

QString FocusRing::timeText() const
{
    return m_time->text();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = m_theme.current().scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so insetting by half the pen width keeps the 8 px stroke
    // inside the 150 px widget: the path runs from 4 to 146.
    const QRectF ring =
        QRectF(rect()).adjusted(thickness / 2.0, thickness / 2.0, -thickness / 2.0, -thickness / 2.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(scheme.divider, thickness));
    painter.drawEllipse(ring);
    if (m_fraction <= 0)
        return;
    // From twelve o'clock, clockwise; angles in sixteenths of a degree.
    painter.setPen(QPen(scheme.accentText, thickness, Qt::SolidLine, Qt::RoundCap));
    // A full session is drawn as a closed ellipse rather than as an arc.
    if (m_fraction >= 1)
        painter.drawEllipse(ring);
    else
        painter.drawArc(ring, 90 * 16, -int(m_fraction * 360 * 16));
}

} // namespace quorvel
