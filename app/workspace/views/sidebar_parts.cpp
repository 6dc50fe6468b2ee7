/*
 * Paints two hand-drawn sidebar buttons: collapsible section headings and selectable entries. Both
 * repaint when the theme changes, track hover themselves through enter and leave events, turn an
 * unmodified Return or Enter into one click, and draw their background and focus ring through the
 * shared paintFrame. The heading is a checkable button that starts checked; each toggle turns its
 * chevron between 0 and 90 degrees, stepped by a QVariantAnimation that repaints on every value.
 * Icon pixmaps are requested from each widget's own GlyphCache by name, colour, size and device
 * pixel ratio.
 */
#include "workspace/views/sidebar_parts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "settings/theme_provider.h"
#include "ui/motion.h"

namespace quorvel {

namespace {
constexpr int chevronSize = 16;
constexpr int entryIconSize = 17;

// Enter is the keypad key; any modifier, such as Shift+Return, makes it not count. Space is left
// to QAbstractButton's own handling.
bool isPressKey(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           event->modifiers() == Qt::NoModifier;
}

// A tinted (selected) box takes the selected-row colour and wins over hover; hover alone gives
// onSurface at 5% alpha. Focus adds a 2 px accent ring on top of either.
void paintFrame(QPainter &painter, const QRectF &box, const AppThemeData &theme, bool tinted, bool hovered,
                bool focused)
{
    const qreal radius = theme.metrics.listRowRadius;
    if (tinted || hovered) {
        QColor fill = theme.scheme.onSurface;
        fill.setAlphaF(0.05f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tinted ? theme.selectedRowBackgroundOn(theme.scheme.surfaceContainerLowest) : fill);
        painter.drawRoundedRect(box, radius, radius);
    }
    if (focused) {
        painter.setPen(QPen(theme.scheme.accentText, 2));
        painter.setBrush(Qt::NoBrush);
        // A 2 px pen is centred on its path, so the ring is inset by 1 px to keep the whole stroke
        // inside box.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    }
}
} // namespace

SidebarHeader::SidebarHeader(const QString &title, const ThemeProvider &theme, QWidget *parent)
    : QAbstractButton(parent)
    , m_theme(theme)
    , m_row(new QHBoxLayout(this))
{
    setText(title);
    setAccessibleName(title);
    setCheckable(true);
    // Set before the toggled connection below, so no turn runs at construction; m_angle already
    // starts at 90, which matches open.
    setChecked(true);
    // Tab only: a mouse click toggles without taking keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // The stretch pushes every widget later passed to addTrailing to the right end, 6 px from the
    // edge.
    m_row->setContentsMargins(0, 0, 6, 0);
    m_row->addStretch(1);
    connect(this, &QAbstractButton::toggled, this, &SidebarHeader::turnChevron);
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void SidebarHeader::addTrailing(QWidget *widget)
{
    m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

QSize SidebarHeader::sizeHint() const
{
    // The height is fixed; 120 is only a nominal width that the layout widens.
    return {120, headerHeight};
}

void SidebarHeader::turnChevron(bool open)
{
    const qreal target = open ? 90 : 0;
    // A turn in progress stops where it is and the new one starts from m_angle: closing from 90
    // that reached 40, then reopened, animates 40 to 90.
    if (m_turn)
        m_turn->stop();
    const int duration = Motion::duration(chevronTurnMs);
    // With no duration the chevron jumps straight to its end angle.
    if (duration == 0) {
        m_angle = target;
        update();
        return;
    }
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(m_angle);
    m_turn->setEndValue(target);
    m_turn->setDuration(duration);
    m_turn->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
    m_turn->start(QAbstractAnimation::DeleteWhenStopped);
}

void SidebarHeader::paintEvent(QPaintEvent *)
{
    const AppThemeData &theme = m_theme.current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A heading is never tinted; its frame is inset 6 px at the sides and 2 px top and bottom.
    paintFrame(painter, QRectF(rect()).adjusted(6, 2, -6, -2), theme, false, m_hovered, hasFocus());

    const qreal middle = height() / 2.0;
    const QPixmap &chevron = m_glyphs.get(QStringLiteral("chevron_right"), theme.sectionTitleStyle.color,
                                          chevronSize, devicePixelRatioF());
    painter.save();
    // The origin moves to the chevron's centre (x = 16 + 8 = 24, vertical middle), so rotate()
    // turns it in place; drawing at (-8, -8) puts the pixmap back around that centre. With y
    // pointing down, 90 degrees points the arrow down.
    painter.translate(16 + chevronSize / 2.0, middle);
    painter.rotate(m_angle);
    painter.drawPixmap(QPointF(-chevronSize / 2.0, -chevronSize / 2.0), chevron);
    painter.restore();

    painter.setFont(theme.sectionTitleStyle.font(font()));
    painter.setPen(theme.sectionTitleStyle.color);
    // The title starts after the chevron and a 6 px gap: x = 16 + 16 + 6 = 38.
    painter.drawText(QRectF(16 + chevronSize + 6, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

void SidebarHeader::keyPressEvent(QKeyEvent *event)
{
    if (isPressKey(event)) {
        // A held Return clicks once; its repeats are still swallowed by the return below instead
        // of reaching the base class.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    // Every other key, Space included, gets the standard button handling.
    QAbstractButton::keyPressEvent(event);
}

void SidebarHeader::enterEvent(QEnterEvent *event)
{
    // The flag drives paintFrame's hover fill; update() repaints the change straight away.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarHeader::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

SidebarEntry::SidebarEntry(const QString &iconName, const QString &text, const ThemeProvider &theme,
                           QWidget *parent)
    : QAbstractButton(parent)
    , m_theme(theme)
    , m_iconName(iconName)
{
    setText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void SidebarEntry::setSelected(bool selected)
{
    // An unchanged value returns early, skipping the repaint and the accessibility update.
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Selection is exposed to assistive tools through the description, since the name stays the
    // entry's text.
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    update();
}

QSize SidebarEntry::sizeHint() const
{
    return {120, entryHeight};
}

void SidebarEntry::paintEvent(QPaintEvent *)
{
    const AppThemeData &theme = m_theme.current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An entry's frame is inset 6 px at the sides and only 1 px top and bottom, so neighbouring
    // entries sit closer together.
    paintFrame(painter, QRectF(rect()).adjusted(6, 1, -6, -1), theme, m_selected, m_hovered, hasFocus());

    const QColor iconColor = m_selected ? theme.scheme.accentText : theme.scheme.onSurfaceVariant;
    const QPixmap &icon = m_glyphs.get(m_iconName, iconColor, entryIconSize, devicePixelRatioF());
    // The icon is centred vertically: at a height of 30, y = (30 - 17) / 2 = 6.5.
    painter.drawPixmap(QPointF(16, (height() - entryIconSize) / 2.0), icon);

    QFont textFont = theme.text.bodyMedium.font(font());
    if (m_selected)
        textFont.setWeight(QFont::DemiBold);
    painter.setFont(textFont);
    painter.setPen(theme.scheme.onSurface);
    // The text starts after the icon and a 10 px gap, at 16 + 17 + 10 = 43, and keeps 12 px free
    // on the right: a 200 px entry leaves 145 px, and longer text ends in an ellipsis.
    const int left = 16 + entryIconSize + 10;
    const int width = this->width() - left - 12;
    painter.drawText(QRect(left, 0, width, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(textFont).elidedText(text(), Qt::ElideRight, width));
}

// Return and Enter are handled exactly as in SidebarHeader::keyPressEvent.
void SidebarEntry::keyPressEvent(QKeyEvent *event)
{
    if (isPressKey(event)) {
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SidebarEntry::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarEntry::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quorvel
