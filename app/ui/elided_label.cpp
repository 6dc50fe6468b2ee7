/*
 * A QLabel that keeps the full text and elides only when painting, using the contents width, so
 * shownText() and paintEvent compute the same string.
 */
#include "ui/elided_label.h"

#include <QPainter>

namespace quorvel {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString ElidedLabel::shownText() const
{
    const QRect box = contentsRect();
    return fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour the style sheet gave the label.
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    // Replaces QLabel's own painting, keeping its alignment and forcing a single line.
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}

} // namespace quorvel
