/*
 * Paints a QToolButton as a rounded state fill plus one centred glyph from the icon font, rendered
 * again on every paint from the current theme. The fill follows the checked, hover and pressed
 * states; the glyph colour follows the checked and enabled states. setGlyphSize also updates the
 * geometry because sizeHint depends on it.
 */
#include "ui/glyph_tool_button.h"

#include <QPainter>

#include "settings/icons.h"
#include "settings/theme_provider.h"

namespace quorvel {

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

GlyphToolButton::GlyphToolButton(const QString &iconName, const QString &toolTip, const ThemeProvider &theme,
                                 QWidget *parent)
    : QToolButton(parent)
    , m_theme(theme)
    , m_iconName(iconName)
{
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    connect(&m_theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void GlyphToolButton::setIconName(const QString &name)
{
    if (name == m_iconName)
        return;
    m_iconName = name;
    update();
}

void GlyphToolButton::setGlyphSize(int pixels)
{
    m_glyphSize = pixels;
    updateGeometry();
    update();
}

QSize GlyphToolButton::sizeHint() const
{
    // 12 pixels of room around the glyph: the default 18 gives a 30-pixel square.
    const int side = m_glyphSize + 12;
    return {side, side};
}

void GlyphToolButton::paintEvent(QPaintEvent *)
{
    const AppThemeData &theme = m_theme.current();
    const ColorScheme &scheme = theme.scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = theme.metrics.buttonRadius;

    QColor fill = Qt::transparent;
    if (isChecked())
        fill = theme.glyphCheckedLayer();
    // When enabled, hover and press replace the checked layer rather than blend with it.
    if (isEnabled() && (isDown() || underMouse()))
        fill = isDown() ? theme.glyphPressedLayer() : theme.glyphHoverLayer();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(withAlpha(scheme.primary, 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, radius, radius);
    }

    QColor ink = isChecked() ? scheme.accentText : scheme.onSurfaceVariant;
    // A disabled button drops the checked accent too.
    if (!isEnabled())
        ink = withAlpha(scheme.onSurface, 0.3);
    const QPixmap glyph = icons::pixmap(m_iconName, ink, m_glyphSize, devicePixelRatioF());
    // The pixmap is in device pixels; dividing by its ratio gives the logical size to centre, so
    // 36 device pixels at ratio 2 become 18.
    const QSizeF size = QSizeF(glyph.size()) / glyph.devicePixelRatio();
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), glyph);
}

} // namespace quorvel
