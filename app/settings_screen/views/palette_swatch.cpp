/*
 * Paints a fixed-size disc filled with the colour given at construction and ringed in the current
 * theme's outline variant, repainting whenever the theme changes.
 */
#include "settings_screen/views/palette_swatch.h"

#include <QPainter>

#include "settings/theme_provider.h"

namespace quorvel {

PaletteSwatch::PaletteSwatch(QColor color, const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_theme(theme)
{
    setFixedSize(diameter, diameter);
    connect(&m_theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void PaletteSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_theme.current().scheme.outlineVariant, 1));
    painter.setBrush(m_color);
    // Inset by half a pixel so the 1-pixel ring stays inside the 18-pixel widget instead of being
    // clipped at its edges.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace quorvel
