/*
 * A line edit that paints a magnifier glyph on its left and keeps one icon button on its right.
 * The button's icon, tooltip and action follow the text: with text it clears it and keeps focus,
 * and without text it emits closeRequested. Text margins leave room for both, resizeEvent
 * re-centres the button, and paintEvent draws the cached glyph over the base painting. Escape goes
 * through the same button, and Down is sent out as downPressed.
 */
#include "workspace/views/search_field.h"

#include <QKeyEvent>
#include <QPainter>

#include "settings/icons.h"
#include "settings/theme_provider.h"
#include "ui/icon_button.h"

namespace quorvel {

namespace {
// Sizes in pixels: the magnifier glyph, the room before the text, and the square trailing button.
constexpr int glyphSize = 16;
constexpr int leadingSpace = 26;
constexpr int trailingSide = 24;
} // namespace

SearchField::SearchField(const ThemeProvider &theme, QWidget *parent)
    : QLineEdit(parent)
    , m_theme(theme)
    , m_trailing(new IconButton(QStringLiteral("close"), QString(), theme, this))
{
    setObjectName(QStringLiteral("searchField"));
    setPlaceholderText(QStringLiteral("Search"));
    setAccessibleName(QStringLiteral("Search"));
    // The left margin of 18 (26 − 8) and the right margin of 20 (24 − 4) keep the text between the
    // glyph and the button.
    setTextMargins(leadingSpace - 8, 0, trailingSide - 4, 0);

    m_trailing->setObjectName(QStringLiteral("searchTrailingButton"));
    m_trailing->setGlyphSize(15);
    m_trailing->setFixedSize(trailingSide, trailingSide);
    // Clearing gives the field focus again so typing can go on. Only an already empty field asks
    // to close.
    connect(m_trailing, &IconButton::clicked, this, [this] {
        if (text().isEmpty()) {
            Q_EMIT closeRequested();
        } else {
            clear();
            setFocus(Qt::OtherFocusReason);
        }
    });
    connect(this, &QLineEdit::textChanged, this, &SearchField::updateTrailing);
    // A theme change only repaints; paintEvent then notices the new colour and rebuilds the glyph.
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
    // Sets the first icon and tooltip, because textChanged has not fired yet.
    updateTrailing();
}

void SearchField::updateTrailing()
{
    // Untrimmed: a field of spaces still has something to clear.
    if (text().isEmpty()) {
        m_trailing->setIconName(QStringLiteral("close"));
        m_trailing->setToolTipText(QStringLiteral("Close search"));
    } else {
        // Uses the close glyph when the icon set has no cancel glyph.
        m_trailing->setIconName(icons::has(QStringLiteral("cancel")) ? QStringLiteral("cancel")
                                                                     : QStringLiteral("close"));
        m_trailing->setToolTipText(QStringLiteral("Clear search"));
    }
}

void SearchField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // Three pixels in from the right edge and centred vertically. For example, a field 220 wide
    // and 32 high puts the button at (193, 4).
    m_trailing->move(width() - trailingSide - 3, (height() - trailingSide) / 2);
}

void SearchField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    const QColor color = m_theme.current().scheme.onSurfaceVariant;
    // The glyph is rebuilt only on the first paint, when the colour changes, or when the widget's
    // pixel ratio no longer matches the pixmap's, as after a move to a screen with a different
    // scale.
    if (m_glyph.isNull() || m_glyphColor != color || m_glyph.devicePixelRatio() != devicePixelRatioF()) {
        m_glyph = icons::pixmap(QStringLiteral("search"), color, glyphSize, devicePixelRatioF());
        m_glyphColor = color;
    }
    QPainter painter(this);
    // Dividing by 2.0 keeps the half pixel when the leftover height is odd.
    painter.drawPixmap(QPointF(8, (height() - glyphSize) / 2.0), m_glyph);
}

void SearchField::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape is handled here; with modifiers the key goes to QLineEdit.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // As the trailing button: the text goes first, then the search.
        m_trailing->click();
        event->accept();
        return;
    }
    // Accepted so the line edit does not also act on Down.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        Q_EMIT downPressed();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace quorvel
