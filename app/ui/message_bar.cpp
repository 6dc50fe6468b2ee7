/*
 * Builds a rounded, shadowed bar from an optional error icon, a selectable word-wrapped text, an
 * optional text button and a close IconButton, and paints its own background from the theme. The
 * action button leads to trigger and the close button to dismiss; both end in close(). close()
 * acts once: it hides the bar, emits closed, schedules deletion, then runs the action if asked.
 * Text changes and each showing are announced to accessibility.
 */
#include "ui/message_bar.h"

#include <QAccessible>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "settings/icons.h"
#include "settings/theme_provider.h"
#include "ui/icon_button.h"
#include "ui/style.h"

namespace quorvel {

MessageBar::MessageBar(Kind kind, const QString &text, const QString &actionLabel,
                       std::function<void()> onAction, const ThemeProvider &theme, QWidget *parent)
    : QFrame(parent)
    , m_theme(theme)
    , m_kind(kind)
    , m_onAction(std::move(onAction))
{
    setObjectName(kind == Kind::error ? QStringLiteral("errorBar") : QStringLiteral("messageBar"));
    setAccessibleName(text);
    // The background is drawn in paintEvent, not by the style sheet.
    setAttribute(Qt::WA_StyledBackground, false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 6, 6, 6);
    layout->setSpacing(8);
    if (kind == Kind::error) {
        auto *icon = plainLabel(this);
        icon->setObjectName(QStringLiteral("messageBarIcon"));
        icon->setFixedSize(20, 20);
        // Rendered again on each theme change; the connection uses the icon as its context, so it
        // ends when the icon is destroyed.
        const auto tint = [icon, &theme] {
            icon->setPixmap(icons::pixmap(QStringLiteral("error_outline"), theme.current().scheme.error, 20,
                                          icon->devicePixelRatioF()));
        };
        tint();
        connect(&theme, &ThemeProvider::changed, icon, tint);
        layout->addWidget(icon);
    }
    m_text = plainLabel(text, this);
    m_text->setObjectName(QStringLiteral("messageBarText"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextStyle(m_text, TextStyleId::bodyMedium);
    layout->addWidget(m_text, 1);
    if (!actionLabel.isEmpty()) {
        m_action = new QPushButton(actionLabel, this);
        m_action->setObjectName(QStringLiteral("messageBarAction"));
        setButtonStyle(m_action, ButtonStyle::text);
        // Not auto-default, so Return in a surrounding dialog does not press the action.
        m_action->setAutoDefault(false);
        m_action->setCursor(Qt::PointingHandCursor);
        connect(m_action, &QPushButton::clicked, this, &MessageBar::trigger);
        layout->addWidget(m_action);
    }
    m_close = new IconButton(QStringLiteral("close"), QStringLiteral("Dismiss"), theme, this);
    m_close->setObjectName(QStringLiteral("messageBarClose"));
    m_close->setGlyphSize(16);
    connect(m_close, &IconButton::clicked, this, &MessageBar::dismiss);
    layout->addWidget(m_close);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

QString MessageBar::text() const
{
    return m_text->text();
}

void MessageBar::setText(const QString &text)
{
    if (text == m_text->text())
        return;
    m_text->setText(text);
    setAccessibleName(text);
    // The accessible name mirrors the text, so screen readers are told that it changed.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void MessageBar::trigger()
{
    close(true);
}

void MessageBar::dismiss()
{
    close(false);
}

void MessageBar::close(bool runAction)
{
    // Later calls, such as a second click arriving after trigger, do nothing, so closed is emitted
    // once and the action runs at most once.
    if (m_closed)
        return;
    m_closed = true;
    hide();
    // Taken out first: the action may show another bar, or end what owns this one.
    std::function<void()> action = std::move(m_onAction);
    m_onAction = nullptr;
    Q_EMIT closed();
    // deleteLater rather than delete: this can run inside the bar's own button signal, and the
    // action below still runs while the object is alive.
    deleteLater();
    if (runAction && action)
        action();
}

void MessageBar::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Read out by screen readers as it appears, like any alert.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void MessageBar::paintEvent(QPaintEvent *)
{
    const AppThemeData &theme = m_theme.current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.scheme.menuBorder, theme.metrics.borderWidth));
    painter.setBrush(theme.scheme.surfaceContainerHigh);
    const qreal radius = theme.metrics.cardRadius;
    // The half-pixel inset keeps a thin border inside the widget and on pixel centres.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace quorvel
