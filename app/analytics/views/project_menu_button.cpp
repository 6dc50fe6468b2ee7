/*
 * Draws a flat button and drives the QMenu it is given, popping the menu up below the button with
 * the right edges aligned. Left presses and the listed keys open the menu directly. The event
 * filter on the menu records the timestamp of a press that closes the menu over the button, and
 * mousePressEvent swallows the replayed press carrying that timestamp, so the menu does not
 * reopen. Painting reads the theme on each paint, and a theme change redoes the geometry and
 * repaints.
 */
#include "analytics/views/project_menu_button.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "settings/icons.h"
#include "settings/theme_provider.h"

namespace quorvel {

namespace {

constexpr int glyphSize = 16;
constexpr int padding = 10;
constexpr int spacing = 6;
constexpr int buttonHeight = 32;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

ProjectMenuButton::ProjectMenuButton(QMenu *menu, const ThemeProvider &theme, QWidget *parent)
    : QAbstractButton(parent)
    , m_theme(theme)
    , m_menu(menu)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The button filters its menu's events, so eventFilter sees the presses the open menu takes,
    // including presses that fall outside the menu.
    m_menu->installEventFilter(this);
    // Presses and keys open the menu themselves; a click comes only from a screen reader's press.
    connect(this, &QAbstractButton::clicked, this, &ProjectMenuButton::showMenu);
    // Repaints on open and close, because paintEvent fills the pressed layer only while the menu
    // is visible.
    connect(m_menu, &QMenu::aboutToShow, this, qOverload<>(&QWidget::update));
    connect(m_menu, &QMenu::aboutToHide, this, qOverload<>(&QWidget::update));
    connect(&m_theme, &ThemeProvider::changed, this, [this] {
        updateGeometry();
        update();
    });
}

QSize ProjectMenuButton::sizeHint() const
{
    QFont font = m_theme.current().text.labelLarge.font(this->font());
    const int text = QFontMetrics(font).horizontalAdvance(this->text());
    // Padding, a glyph and a gap on each side frame the text. The total is 4 less, matching the
    // arrow drawn 4 pixels nearer the right edge in paintEvent. For example, text 60 wide gives
    // 10+16+6+60+6+16+10-4 = 120.
    return {padding + glyphSize + spacing + text + spacing + glyphSize + padding - 4, buttonHeight};
}

bool ProjectMenuButton::eventFilter(QObject *watched, QEvent *event)
{
    // A press outside the open menu closes it; when it falls on this button, the press
    // replayed to the button afterwards must not open the menu again.
    // The type first: a menu being destroyed still sends events, and comparing reads it as a QMenu.
    if (event->type() == QEvent::MouseButtonPress && watched == m_menu) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const QPoint global = press->globalPosition().toPoint();
        // Outside the menu's rect but inside the button's: the menu closes on this press, and Qt
        // then replays the press to the button.
        if (!m_menu->rect().contains(m_menu->mapFromGlobal(global)) && rect().contains(mapFromGlobal(global)))
            m_closingPress = press->timestamp();
    }
    return QAbstractButton::eventFilter(watched, event);
}

void ProjectMenuButton::mousePressEvent(QMouseEvent *event)
{
    // The replayed closing press is consumed once and forgotten, so the next press opens the menu
    // again.
    if (m_closingPress && *m_closingPress == event->timestamp()) {
        m_closingPress.reset();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        event->accept();
        showMenu();
        return;
    }
    // Other mouse buttons get the default handling.
    QAbstractButton::mousePressEvent(event);
}

void ProjectMenuButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        showMenu();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void ProjectMenuButton::showMenu()
{
    // Does nothing while the menu shows, so a repeated key cannot pop it twice. m_menu is a
    // QPointer, so a destroyed menu reads as null.
    if (!m_menu || m_menu->isVisible())
        return;
    // Emitted here because a left press is accepted without QAbstractButton's own press handling.
    Q_EMIT pressed();
    m_menu->popup(mapToGlobal(QPoint(width() - m_menu->sizeHint().width(), height() + 4)));
}

void ProjectMenuButton::paintEvent(QPaintEvent *)
{
    const AppThemeData &theme = m_theme.current();
    const ColorScheme &scheme = theme.scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With antialiasing on, the extra half-pixel inset at drawing keeps a focus stroke 2 pixels
    // wide inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = theme.metrics.buttonRadius;
    const bool open = m_menu && m_menu->isVisible();
    painter.setPen(QPen(hasFocus() ? withAlpha(scheme.primary, 0.7) : scheme.divider, hasFocus() ? 2 : 1));
    painter.setBrush(open           ? theme.choicePressedLayer()
                     : underMouse() ? theme.choiceHoverLayer()
                                    : QColor(Qt::transparent));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const qreal top = (height() - glyphSize) / 2.0;
    painter.drawPixmap(QPointF(padding, top), icons::pixmap(QStringLiteral("folder"), scheme.onSurfaceVariant,
                                                            glyphSize, devicePixelRatioF()));
    painter.drawPixmap(QPointF(width() - padding + 4 - glyphSize, top),
                       icons::pixmap(QStringLiteral("expand_more"), scheme.onSurfaceVariant, glyphSize,
                                     devicePixelRatioF()));
    const QFont label = theme.text.labelLarge.font(font());
    painter.setFont(label);
    painter.setPen(scheme.onSurface);
    // The span between the folder glyph and the arrow; its width mirrors sizeHint's sum, and text
    // wider than it is elided at the right.
    const QRect area(padding + glyphSize + spacing, 0,
                     width() - 2 * padding - 2 * glyphSize - 2 * spacing + 4, height());
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(label).elidedText(text(), Qt::ElideRight, area.width()));
}

} // namespace quorvel
