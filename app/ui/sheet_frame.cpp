/*
 * Runs a window-modal sheet painted over a picture of the window beneath it. An event filter keeps
 * the dialog's geometry on the window's client area through moves and resizes. The same filter
 * marks the backdrop stale when the window repaints or changes size, and the next paint grabs it
 * again. cardRect places the card from the size limits, the content's wanted height and the intro
 * progress m_shown. Layout requests, resizes and animation steps place it again. On close, focus
 * returns to the widget that held it when the sheet was built.
 */
#include "ui/sheet_frame.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

#include "settings/theme_provider.h"
#include "ui/motion.h"

namespace quorvel {

namespace {

// How far the card travels down while it comes in.
constexpr int introTravel = 24;

QColor withAlpha(QColor color, double alpha)
{
    // Clamped because callers pass products such as 0.035 times the intro progress. Any alpha
    // outside 0 to 1 is pinned to that range.
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

} // namespace

SheetFrame::SheetFrame(QWidget *anchor, const ThemeProvider &theme, QSize maximumCardSize, bool fillHeight)
    : QDialog(anchor, Qt::Dialog | Qt::FramelessWindowHint)
    , m_theme(theme)
    , m_window(anchor ? anchor->window() : nullptr)
    , m_card(new QWidget(this))
    , m_maximumCardSize(maximumCardSize)
    , m_fillHeight(fillHeight)
{
    // The root view's font reaches child windows only when asked to. (Its palette does not
    // reach them under a style sheet: what the sheet draws itself comes from the theme.)
    setAttribute(Qt::WA_WindowPropagation);
    // Each paint starts by filling the whole rect with the surface colour, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_card->setObjectName(QStringLiteral("sheetCard"));
    m_card->installEventFilter(this);

    if (m_window) {
        QWidget *focused = QApplication::focusWidget();
        // Prefers the application's focus widget when it lies in the covered window; otherwise
        // uses the focus child that window remembers.
        m_returnFocus = focused && focused->window() == m_window ? focused : m_window->focusWidget();
        m_window->installEventFilter(this);
        followWindow();
    }
    connect(&m_theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

SheetFrame::~SheetFrame() = default;

void SheetFrame::done(int result)
{
    // Guarded copies taken before QDialog::done, so a window or target destroyed during it reads
    // as null rather than dangling.
    const QPointer<QWidget> window = m_window;
    const QPointer<QWidget> target = m_returnFocus;
    QDialog::done(result);
    if (!window || !window->isVisible())
        return;
    window->activateWindow();
    if (target && target->isVisible() && target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
}

bool SheetFrame::event(QEvent *event)
{
    // A control in the card asked for another size: place the card again.
    if (event->type() == QEvent::LayoutRequest)
        placeCard();
    return QDialog::event(event);
}

bool SheetFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            followWindow();
            break;
        case QEvent::UpdateRequest:
            // Something beneath repainted: show it as it is now.
            m_backdropStale = true;
            update();
            break;
        default:
            break;
        }
    } else if (watched == m_card && event->type() == QEvent::LayoutRequest) {
        placeCard();
    }
    return QDialog::eventFilter(watched, event);
}

void SheetFrame::showEvent(QShowEvent *event)
{
    followWindow();
    if (m_initialFocus)
        m_initialFocus->setFocus(Qt::PopupFocusReason);
    QDialog::showEvent(event);
    activateWindow();
    // Started last, once the sheet is visible. startIntro then sets the progress back to 0 and
    // places the card before the first frame.
    startIntro();
}

void SheetFrame::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeCard();
}

void SheetFrame::paintEvent(QPaintEvent *)
{
    if (m_backdropStale && m_window) {
        // The window is rendered into a pixmap at most once per stale mark, not on every paint of
        // the sheet.
        m_backdrop = m_window->grab();
        m_backdropStale = false;
    }
    const ColorScheme &scheme = m_theme.current().scheme;
    QPainter painter(this);
    painter.fillRect(rect(), scheme.surface);
    painter.drawPixmap(0, 0, m_backdrop);
    // Example: in the dark theme halfway through the intro (m_shown 0.5), the scrim alpha is 0.5 ×
    // 0.5 = 0.25. In a light theme, fully shown, it is 0.32.
    const double scrim = m_theme.current().brightness() == Brightness::dark ? 0.5 : 0.32;
    painter.fillRect(rect(), withAlpha(scheme.scrim, scrim * m_shown));

    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(m_card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = m_theme.current().metrics.menuRadius;
    // A soft shadow: a few widening rings, faint each.
    painter.setPen(Qt::NoPen);
    // Eight rings, each 1 px wider on every side than the last and shifted 3 px down, at alpha
    // 0.035 each. Near the card they overlap most, so the shadow is darkest there and fades toward
    // the outer ring.
    for (int i = 1; i <= 8; ++i) {
        painter.setBrush(withAlpha(scheme.shadow, 0.035 * m_shown));
        painter.drawRoundedRect(card.adjusted(-i, -i + 3, i, i + 3), radius + i, radius + i);
    }
    painter.setBrush(scheme.surface);
    painter.setPen(QPen(scheme.menuBorder, 1));
    painter.drawRoundedRect(card, radius, radius);
}

void SheetFrame::mousePressEvent(QMouseEvent *event)
{
    // The event position and the card's geometry are both in the sheet's coordinates, since the
    // card is a direct child of the sheet.
    if (!m_card->geometry().contains(event->position().toPoint())) {
        event->accept();
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void SheetFrame::followWindow()
{
    if (!m_window)
        return;
    // The window's origin mapped to the screen, together with its size, gives its client area in
    // global coordinates. The top-level sheet is set to exactly that rectangle.
    const QRect covered(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
    // Only a size change forces a new grab; a plain move keeps the picture already taken.
    if (covered.size() != size())
        m_backdropStale = true;
    setGeometry(covered);
}

QRect SheetFrame::cardRect() const
{
    // Example: a 500×400 sheet less a 16 px margin on each side leaves 468×368. A maximum card of
    // 560×600 then gives a width of 468, and with fillHeight a height of 368. expandedTo keeps a
    // tiny window from yielding negative sizes.
    const QSize available = (size() - QSize(2 * windowMargin, 2 * windowMargin)).expandedTo(QSize(0, 0));
    const int width = std::min(m_maximumCardSize.width(), available.width());
    int height = m_maximumCardSize.height();
    if (!m_fillHeight) {
        // Uses the content's height at the chosen width when its layout can give one. A result of
        // 0 or -1 falls back to the size hint.
        const int wanted = m_card->hasHeightForWidth() ? m_card->heightForWidth(width) : -1;
        height = wanted > 0 ? wanted : m_card->sizeHint().height();
    }
    height = std::min({height, m_maximumCardSize.height(), available.height()});
    QRect card(0, 0, width, height);
    card.moveCenter(rect().center());
    // The card starts 24 px above centre at m_shown 0 and reaches centre at 1. Example: at 0.5 it
    // is (1 − 0.5) × 24 = 12 px up.
    card.translate(0, -int((1 - m_shown) * introTravel));
    return card;
}

void SheetFrame::placeCard()
{
    const QRect card = cardRect();
    // This runs on every layout request and animation step, so the card is moved and the sheet
    // repainted only when the rectangle actually changes.
    if (card != m_card->geometry()) {
        m_card->setGeometry(card);
        update();
    }
}

void SheetFrame::startIntro()
{
    // A second show restarts the intro from the beginning. Stopping the old animation also deletes
    // it, because it was started with DeleteWhenStopped.
    if (m_intro)
        m_intro->stop();
    const int duration = Motion::duration(introDuration);
    // With motion off, no animation is created: the card goes straight to its final, centred
    // place.
    if (duration <= 0) {
        m_shown = 1;
        placeCard();
        update();
        return;
    }
    m_shown = 0;
    auto *intro = new QVariantAnimation(this);
    intro->setStartValue(0.0);
    intro->setEndValue(1.0);
    intro->setDuration(duration);
    intro->setEasingCurve(QEasingCurve::OutCubic);
    connect(intro, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        placeCard();
        update();
    });
    m_intro = intro;
    placeCard();
    // The animation frees itself when it ends. Because m_intro is a QPointer, it becomes null at
    // that point.
    intro->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace quorvel
