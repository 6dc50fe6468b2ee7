/*
 * Draws Panel and PressablePanel with one painter routine: an optional lowest-surface fill, a
 * hover layer, then either a 2 px focus ring in the accent text colour or the divider outline.
 * Panel always paints the resting look. PressablePanel passes its hover and focus state, sizes
 * itself from its layout as a plain widget would, and makes each child widget transparent to the
 * mouse so presses land on the panel. Both repaint at every theme change.
 */
#include "ui/panel.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>

#include "settings/theme_provider.h"

namespace quorvel {

namespace {

void paintPanel(QWidget &panel, const AppThemeData &theme, const PanelLook &look, bool hovered, bool focused)
{
    const ColorScheme &s = theme.scheme;
    QPainter painter(&panel);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset half a pixel on each side so that a one-pixel outline falls on whole pixels instead of
    // being smeared across two.
    const QRectF box = QRectF(panel.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    if (look.outlined) {
        painter.setBrush(s.surfaceContainerLowest);
        painter.drawRoundedRect(box, look.radius, look.radius);
    }
    if (hovered) {
        painter.setBrush(theme.panelHoverLayer());
        painter.drawRoundedRect(box, look.radius, look.radius);
    }
    painter.setBrush(Qt::NoBrush);
    // The focus ring replaces the outline rather than adding to it. It is inset another half
    // pixel, so its 2 px pen spans from the widget's edge to 2 px inside it.
    if (focused) {
        painter.setPen(QPen(s.accentText, 2));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), look.radius, look.radius);
    } else if (look.outlined) {
        painter.setPen(QPen(s.divider, theme.metrics.borderWidth));
        painter.drawRoundedRect(box, look.radius, look.radius);
    }
}

} // namespace

Panel::Panel(const ThemeProvider &theme, PanelLook look, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_look(look)
{
    connect(&m_theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void Panel::paintEvent(QPaintEvent *)
{
    paintPanel(*this, m_theme.current(), m_look, false, false);
}

PressablePanel::PressablePanel(const ThemeProvider &theme, PanelLook look, QWidget *parent)
    : HeldStateButton(parent)
    , m_theme(theme)
    , m_look(look)
{
    // Reached by Tab; a click does not take focus (nor draw the focus ring).
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&m_theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

// A button does not size itself by its layout: ask the layout, as a plain widget does.
QSize PressablePanel::sizeHint() const
{
    return layout() ? layout()->sizeHint() : HeldStateButton::sizeHint();
}

QSize PressablePanel::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : HeldStateButton::minimumSizeHint();
}

bool PressablePanel::hasHeightForWidth() const
{
    return layout() && layout()->hasHeightForWidth();
}

int PressablePanel::heightForWidth(int width) const
{
    // -1 is what Qt takes as "no height-for-width answer", matching hasHeightForWidth returning
    // false when there is no layout.
    return layout() ? layout()->totalHeightForWidth(width) : -1;
}

void PressablePanel::paintEvent(QPaintEvent *)
{
    paintPanel(*this, m_theme.current(), m_look, underMouse(), hasFocus());
}

void PressablePanel::keyPressEvent(QKeyEvent *event)
{
    // Enter presses it too, as it does a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Consumed here and not passed to the base class, so the key produces exactly one press.
        click();
        return;
    }
    HeldStateButton::keyPressEvent(event);
}

void PressablePanel::childEvent(QChildEvent *event)
{
    // Each widget child is changed as it is added, including any added later. A press on a label
    // or icon inside therefore reaches the panel itself.
    if (event->added() && event->child()->isWidgetType())
        static_cast<QWidget *>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
    HeldStateButton::childEvent(event);
}

} // namespace quorvel
