/*
 * Sizes and paints the notes document's object characters for Qt's document layout. install
 * registers this one handler for both object types. The layout then asks intrinsicSize for each
 * object's box and calls drawObject to paint it. Both read the embed from the character format,
 * and a format with no embed gets a zero box and no paint.
 */
#include "notes/views/notes_text_objects.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

#include "notes/notes_text_document.h"
#include "settings/theme_provider.h"

namespace quorvel {

namespace {

constexpr qreal ruleHeight = 18;

QString chipText(const NotesEmbed &embed)
{
    return QLatin1Char('[') + embed.type + QLatin1Char(']');
}

} // namespace

NotesTextObjects::NotesTextObjects(const ThemeProvider &theme, QObject *parent)
    : QObject(parent)
    , m_theme(theme)
{
}

void NotesTextObjects::install(QTextDocument *document)
{
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    layout->registerHandler(notes_text::embedObject, this);
    layout->registerHandler(notes_text::keptCharacterObject, this);
}

QSizeF NotesTextObjects::intrinsicSize(QTextDocument *document, int position, const QTextFormat &format)
{
    const std::optional<NotesEmbed> embed = embedOf(format);
    if (!embed)
        return {0, 0};
    if (embed->type == u"hr") {
        const QTextBlockFormat line = document->findBlock(position).blockFormat();
        // The rule spans the text width less both document margins, the block's side margins and 2
        // more pixels. A 400 px width with a 4 px margin and no block margins gives 390. The floor
        // of 8 also covers a negative (unset) text width.
        const qreal width = document->textWidth() - 2 * document->documentMargin() - line.leftMargin() -
                            line.rightMargin() - 2;
        return {std::max<qreal>(width, 8), ruleHeight};
    }
    const QFontMetricsF metrics(document->defaultFont());
    // The box is the label's width plus 8 pixels of room, one line of the default font high.
    return {metrics.horizontalAdvance(chipText(*embed)) + 8, metrics.height()};
}

void NotesTextObjects::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                  const QTextFormat &format)
{
    const std::optional<NotesEmbed> embed = embedOf(format);
    if (!embed)
        return;
    const ColorScheme &scheme = m_theme.current().scheme;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (embed->type == u"hr") {
        painter->setPen(QPen(scheme.outlineVariant, 1));
        // Rounding and adding half a pixel puts the 1 px line on one pixel row instead of across
        // two.
        const qreal y = std::round(rect.center().y()) + 0.5;
        painter->drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    } else {
        painter->setPen(QPen(scheme.outlineVariant, 1));
        painter->setBrush(Qt::NoBrush);
        // Half a pixel in on each side keeps the 1 px outline inside the rect.
        painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter->setPen(scheme.onSurfaceVariant);
        painter->drawText(rect, Qt::AlignCenter, chipText(*embed));
    }
    painter->restore();
}

} // namespace quorvel
