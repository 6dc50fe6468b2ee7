/*
 * Draws a fixed-size on/off switch in theme colours and turns a click into a request rather than a
 * change of what it shows. The widget holds a reference to the theme provider, so the provider
 * must outlive it, and it repaints whenever the theme reports a change. Painting reads only
 * isChecked, isEnabled and hasFocus, so a change to any of them shows on the next paint.
 */
#include "ui/toggle_switch.h"

#include <QPainter>

#include "settings/theme_provider.h"

namespace quorvel {

namespace {
constexpr int trackWidth = 38;
constexpr int trackHeight = 22;
constexpr int knobInset = 3;
} // namespace

ToggleSwitch::ToggleSwitch(const ThemeProvider &theme, QWidget *parent)
    : HeldStateButton(parent)
    , m_theme(theme)
{
    setCheckable(true);
    // Reached by Tab; a click does not take focus (nor draw the focus ring).
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The request carries the opposite of the checked state read when clicked is emitted, so a
    // click on a switch shown as on asks for off.
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT toggleRequested(!isChecked()); });
    connect(&m_theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

QSize ToggleSwitch::sizeHint() const
{
    // Room around the track for the focus ring.
    return {trackWidth + 4, trackHeight + 4};
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const ColorScheme &s = m_theme.current().scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 38 by 22 track is centred in the widget: at the 42 by 26 size hint it spans x 2 to 40
    // and y 2 to 24.
    const QRectF bar(QRectF(rect()).center() - QPointF(trackWidth / 2.0, trackHeight / 2.0),
                     QSizeF(trackWidth, trackHeight));
    const qreal radius = trackHeight / 2.0;

    QColor fill = isChecked() ? s.primary : s.surfaceContainerHighest;
    QColor knob = isChecked() ? s.onPrimary : s.outline;
    if (!isEnabled()) {
        fill.setAlphaF(0.38f);
        knob.setAlphaF(0.38f);
    }
    painter.setPen(isChecked() ? Qt::NoPen : QPen(s.outline, 1));
    painter.setBrush(fill);
    // Insetting by half a pixel keeps the 1-pixel outline of an off switch inside the track's
    // bounds.
    painter.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const qreal diameter = trackHeight - 2 * knobInset;
    // With that track, the 16-pixel knob sits at x 5 when off and at x 21 when on.
    const qreal x = isChecked() ? bar.right() - knobInset - diameter : bar.left() + knobInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(knob);
    painter.drawEllipse(QRectF(x, bar.top() + knobInset, diameter, diameter));

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(s.accentText, 2));
        painter.drawRoundedRect(bar.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    }
}

} // namespace quorvel
