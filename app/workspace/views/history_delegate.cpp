/*
 * Sizes and paints the history list's rows from the roles HistoryModel exposes. sizeHint scales
 * each row's full height by RevealRole, so changing the reveal values in the model makes rows grow
 * and shrink. paint clips to that shortened rect but lays the row out at its full height. Day rows
 * get a dot and group rows a chevron turned by ChevronRole, and each label is elided to the width
 * that is left.
 */
#include "workspace/views/history_delegate.h"

#include <QPainter>

#include "settings/theme_provider.h"
#include "workspace/views/history_model.h"

namespace quorvel {

namespace {
constexpr int leftPadding = 10;
constexpr int chevronSize = 16;
constexpr int dotSize = 9;
} // namespace

HistoryDelegate::HistoryDelegate(const ThemeProvider &theme, QObject *parent)
    : ThemedDelegate(theme, parent)
{
}

QSize HistoryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Example: a day row with reveal 0.5 asks for round(28 × 0.5) = 14 pixels; a fully shown group
    // row asks for 30.
    const auto kind = HistoryModel::Kind(index.data(HistoryModel::KindRole).toInt());
    const int full = kind == HistoryModel::Kind::day ? dayHeight : groupHeight;
    const qreal reveal = index.data(HistoryModel::RevealRole).toReal();
    return {option.rect.width(), qRound(full * reveal)};
}

void HistoryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    // A fully hidden row, at reveal 0, has nothing to draw.
    if (option.rect.height() <= 0)
        return;
    const AppThemeData &theme = this->theme().current();
    const ColorScheme &s = theme.scheme;
    const auto kind = HistoryModel::Kind(index.data(HistoryModel::KindRole).toInt());
    const bool selected = index.data(HistoryModel::SelectedRole).toBool();
    const int indent = index.data(HistoryModel::IndentRole).toInt();
    const int full = kind == HistoryModel::Kind::day ? dayHeight : groupHeight;
    // A row that is growing or shrinking shows its top part.
    const QRect row(option.rect.left(), option.rect.top(), option.rect.width(), full);

    painter->save();
    // Clipping to the real rect hides the lower part of a row that is only partly revealed.
    painter->setClipRect(option.rect);
    painter->setRenderHint(QPainter::Antialiasing);
    // The background box is inset 6 pixels at the sides and 1 at top and bottom, which leaves gaps
    // between neighbouring rows.
    const QRectF box = QRectF(row).adjusted(6, 1, -6, -1);
    const qreal radius = theme.metrics.listRowRadius;
    // Selection takes precedence over hover; the focus ring is drawn on top of either.
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme.selectedRowBackgroundOn(s.surfaceContainerLowest));
        painter->drawRoundedRect(box, radius, radius);
    } else if (option.state & QStyle::State_MouseOver) {
        QColor hover = s.onSurface;
        hover.setAlphaF(0.05f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(hover);
        painter->drawRoundedRect(box, radius, radius);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(s.accentText, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    }

    // Marks start after the padding and the model's indent: 10 + 18 = 28 for a day of a month in
    // the current year, and 10 + 10 + 18 = 38 for a day under a year header.
    int x = row.left() + leftPadding + indent;
    const int middle = row.top() + full / 2;
    const QString text = index.data(Qt::DisplayRole).toString();
    QFont font = theme.text.bodyMedium.font(option.font);
    if (kind == HistoryModel::Kind::day) {
        // The dot starts 4 pixels in and is centred vertically; it is inset by half the 1.5 pixel
        // pen so the stroke stays inside its 9 pixel box.
        const QRectF dot(x + 4, middle - dotSize / 2.0, dotSize, dotSize);
        painter->setPen(QPen(selected ? s.accentText : s.outline, 1.5));
        painter->setBrush(selected ? QBrush(s.accentText) : QBrush(Qt::NoBrush));
        painter->drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
        // The text then starts 4 + 9 + 10 = 23 pixels further right.
        x += 4 + dotSize + 10;
        if (selected)
            font.setWeight(QFont::DemiBold);
    } else {
        const qreal angle = index.data(HistoryModel::ChevronRole).toReal();
        const QPixmap &chevron = glyphs().get(QStringLiteral("chevron_right"), s.onSurfaceVariant,
                                              chevronSize, painter->device()->devicePixelRatioF());
        painter->save();
        // Rotates about the chevron's centre: 0 degrees points right when closed, 90 points down
        // when open, and angles in between show the turn.
        painter->translate(x + chevronSize / 2.0, middle);
        painter->rotate(angle);
        painter->drawPixmap(QPointF(-chevronSize / 2.0, -chevronSize / 2.0), chevron);
        painter->restore();
        x += chevronSize + 6;
        font.setWeight(QFont::DemiBold);
    }
    painter->setFont(font);
    painter->setPen(s.onSurface);
    const QFontMetrics metrics(font);
    // The text width stops 10 pixels short of the row's right edge; longer labels end in an
    // ellipsis.
    const int width = row.right() - 10 - x;
    painter->drawText(QRect(x, row.top(), width, full), Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(text, Qt::ElideRight, width));
    painter->restore();
}

} // namespace quorvel
