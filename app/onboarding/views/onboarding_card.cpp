/*
 * Paints the welcome page's card frame and the card's badge by hand. OnboardingPage draws nothing
 * until setCard gives it the card widget; after that, each paint reads the card's geometry and
 * lays a stacked shadow, a fill and a one-pixel border beneath that child. CheckBadge paints a
 * rounded square with a check glyph centred in it. Both keep a reference to the ThemeProvider,
 * repaint whenever it signals a change, and read the current scheme at each paint.
 */
#include "onboarding/views/onboarding_card.h"

#include <QPainter>
#include <QPainterPath>

#include "settings/icons.h"
#include "settings/theme_provider.h"

namespace quorvel {

OnboardingPage::OnboardingPage(const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("onboardingPage"));
    // Repaints on each theme change; qOverload picks the no-argument update() out of QWidget's
    // overloads.
    connect(&m_theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

QSize OnboardingPage::minimumSizeHint() const
{
    return {QWidget::minimumSizeHint().width(), 0};
}

void OnboardingPage::paintEvent(QPaintEvent *)
{
    // Before setCard there is nothing to frame, so nothing is painted.
    if (!m_card)
        return;
    const ColorScheme &scheme = m_theme.current().scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card is a child of this page, so its geometry is already in the page's coordinates.
    const QRectF card = QRectF(m_card->geometry());

    // Soft shadow: a few widening, fading outlines, a little lower than the card.
    const bool dark = scheme.brightness == Brightness::dark;
    constexpr int layers = 14;
    // Rings are painted from widest (i = 14) to narrowest, each shifted 6 px down. Alpha grows as
    // i shrinks: in light mode i = 14 gets 0.012 × 1/14 and i = 1 gets 0.012. The overlapping
    // rings therefore darken toward the card's edge.
    for (int i = layers; i >= 1; --i) {
        QColor shade = scheme.shadow;
        shade.setAlphaF(float((dark ? 0.05 : 0.012) * (layers - i + 1) / layers));
        QPainterPath path;
        path.addRoundedRect(card.adjusted(-i, -i + 6, i, i + 6), cardRadius + i, cardRadius + i);
        painter.fillPath(path, shade);
    }

    QPainterPath path;
    // Inset by half a pixel so the 1 px border lands on whole pixels inside the card's rectangle.
    path.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
    painter.fillPath(path, scheme.surfaceContainerLowest);
    painter.setPen(QPen(scheme.divider, 1));
    painter.drawPath(path);
}

CheckBadge::CheckBadge(const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("checkBadge"));
    // Pins the widget to its 44 × 44 hint so layouts never stretch the badge.
    setFixedSize(sizeHint());
    connect(&m_theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void CheckBadge::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = m_theme.current().scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(square, scheme.primaryContainer);
    constexpr int glyph = 26;
    // A 26 px glyph centred in 44 px sits at (9, 9); passing the device pixel ratio keeps it sharp
    // on high-density screens.
    painter.drawPixmap(
        (width() - glyph) / 2, (height() - glyph) / 2,
        icons::pixmap(QStringLiteral("check_circle"), scheme.onPrimaryContainer, glyph, devicePixelRatioF()));
}

} // namespace quorvel
