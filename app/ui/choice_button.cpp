/*
 * Paints a checkable rounded choice whose checked state is set only by its owner, through
 * setSelected. m_selecting marks those owner-made changes. Any other toggle is reverted and
 * replayed as a click, and nextCheckState does nothing, so a click never changes the state by
 * itself. Painting and the label weight follow isChecked, m_hovered and the current theme.
 */
#include "ui/choice_button.h"

#include <QPainter>

#include "settings/theme_provider.h"

namespace quorvel {

namespace {

constexpr int horizontalPadding = 14;
constexpr int buttonHeight = 30;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

ChoiceButton::ChoiceButton(const QString &text, Tint tint, const ThemeProvider &theme, QWidget *parent)
    : QAbstractButton(parent)
    , m_theme(theme)
    , m_tint(tint)
{
    setText(text);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The label font comes from the theme, so the size hint is recomputed as well as the paint.
    connect(&m_theme, &ThemeProvider::changed, this, [this] {
        updateGeometry();
        update();
    });
    // A screen reader's toggle flips the check mark without a click: the view decides the
    // selection, so the flip is undone and reported as the click it stands for.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_selecting)
            return;
        // setSelected(!on) emits toggled again, but m_selecting is true by then, so this handler
        // returns at once instead of looping.
        setSelected(!on);
        click();
    });
}

void ChoiceButton::setSelected(bool selected)
{
    m_selecting = true;
    setChecked(selected);
    m_selecting = false;
}

QFont ChoiceButton::labelFont() const
{
    QFont font = m_theme.current().text.labelLarge.font(this->font());
    if (isChecked())
        font.setWeight(QFont::DemiBold);
    return font;
}

QSize ChoiceButton::sizeHint() const
{
    // Measured in the selected weight, so that selecting never clips the label.
    QFont font = labelFont();
    // Example: a label 60 pixels wide in DemiBold gives a hint of 88 by 30.
    font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text()) + 2 * horizontalPadding, buttonHeight};
}

void ChoiceButton::paintEvent(QPaintEvent *)
{
    const AppThemeData &theme = m_theme.current();
    const ColorScheme &scheme = theme.scheme;
    // The accent as drawn marks can show it: the primary colour vanishes on some surfaces.
    const QColor tint = m_tint == Tint::accent ? scheme.accentText : scheme.onSurface;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = theme.metrics.buttonRadius;
    const bool selected = isChecked();
    const qreal border = selected ? 1.5 : 1.0;
    // Inset by half the border plus one, so the whole stroke stays 1 pixel inside the edge where
    // the focus ring goes; a selected 1.5 border gives 1.75 on each side.
    const QRectF box =
        QRectF(rect()).adjusted(border / 2 + 1, border / 2 + 1, -border / 2 - 1, -border / 2 - 1);

    QColor fill = Qt::transparent;
    // Selection wins over hover and press; an unselected button is filled only while hovered or
    // down, with pressed taking its own layer.
    if (selected)
        fill = theme.choiceSelectedLayer(m_tint == Tint::accent);
    else if (m_hovered || isDown())
        fill = isDown() ? theme.choicePressedLayer() : theme.choiceHoverLayer();
    const QColor line =
        selected ? (m_tint == Tint::accent ? tint : withAlpha(scheme.onSurface, 0.72)) : scheme.divider;
    painter.setPen(QPen(line, border));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);

    if (hasFocus()) {
        painter.setPen(QPen(withAlpha(scheme.primary, 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius + 1, radius + 1);
    }

    painter.setFont(labelFont());
    painter.setPen(selected && m_tint == Tint::accent ? scheme.accentText : scheme.onSurface);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void ChoiceButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ChoiceButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quorvel
