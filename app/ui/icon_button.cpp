/*
 * Paints a flat glyph button whose look follows the theme, its tint role, and its hover, press,
 * checked and enabled states. The glyph comes from icons::pixmap and is kept in a one-entry cache
 * keyed on icon, colour, size and pixel ratio, so repaints reuse it until one of these changes.
 * Setters return early on an unchanged value. Enter and leave track hover by hand, and Return or
 * Enter without modifiers click the button.
 */
#include "ui/icon_button.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include "settings/icons.h"
#include "settings/theme_provider.h"

namespace quorvel {

IconButton::IconButton(const QString &iconName, const QString &toolTip, const ThemeProvider &theme,
                       QWidget *parent)
    : QAbstractButton(parent)
    , m_theme(theme)
    , m_iconName(iconName)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTipText(toolTip);
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void IconButton::setIconName(const QString &name)
{
    if (name == m_iconName)
        return;
    m_iconName = name;
    update();
}

void IconButton::setTint(Tint tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void IconButton::setGlyphSize(int pixels)
{
    if (pixels == m_glyphSize)
        return;
    m_glyphSize = pixels;
    updateGeometry();
    update();
}

void IconButton::setToolTipText(const QString &text)
{
    // An unchanged text returns early, so a visible tooltip is not shown again.
    if (text == toolTip())
        return;
    setToolTip(text);
    setAccessibleName(text);
    // A tooltip already on screen for this button would otherwise keep the old words.
    if (QToolTip::isVisible() && underMouse())
        QToolTip::showText(QCursor::pos(), text, this);
}

QSize IconButton::sizeHint() const
{
    // Never below 30: the default 18-pixel glyph gives 30, a 24-pixel glyph gives 36.
    const int side = std::max(defaultSize, m_glyphSize + 12);
    return {side, side};
}

QColor IconButton::glyphColor() const
{
    const ColorScheme &s = m_theme.current().scheme;
    switch (m_tint) {
    case Tint::secondary:
        return s.onSurfaceVariant;
    case Tint::normal:
        return s.onSurface;
    case Tint::accent:
        return s.accentText;
    case Tint::error:
        return s.error;
    }
    // Reached only for a value outside the four named tints.
    return s.onSurface;
}

const QPixmap &IconButton::glyph() const
{
    QColor color = glyphColor();
    // The dimming happens before the key is built, so enabling or disabling changes the key and
    // the glyph is drawn again.
    if (!isEnabled())
        color.setAlphaF(0.38f);
    const qreal ratio = devicePixelRatioF();
    const QString key = m_iconName + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|') +
                        QString::number(m_glyphSize) + QLatin1Char('|') + QString::number(ratio);
    if (key != m_glyphKey) {
        m_glyph = icons::pixmap(m_iconName, color, m_glyphSize, ratio);
        m_glyphKey = key;
    }
    return m_glyph;
}

void IconButton::paintEvent(QPaintEvent *)
{
    const AppThemeData &theme = m_theme.current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = theme.metrics.buttonRadius;
    // A disabled button gets no fill; pressed shows onSurface at 0.12 alpha, hovered or checked at
    // 0.06.
    if (isEnabled() && (isDown() || m_hovered || isChecked())) {
        QColor fill = theme.scheme.onSurface;
        fill.setAlphaF(isDown() ? 0.12f : 0.06f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, radius, radius);
    }
    const QPixmap &image = glyph();
    const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
    painter.drawPixmap(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), image);
    if (hasFocus()) {
        QPen ring(theme.scheme.accentText, 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, radius, radius);
    }
}

void IconButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // Holding the key clicks only once, yet each repeat is accepted so it does not reach the
        // parent.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void IconButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void IconButton::changeEvent(QEvent *event)
{
    // Repaints because the glyph alpha and the fill both depend on isEnabled().
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

} // namespace quorvel
