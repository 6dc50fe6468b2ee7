/*
 * Paints each search result row from the model's roles. Each row gets a rounded fill for hover or
 * selection and a ring for focus. A blocker or task icon sits on the left and an arrow on the
 * right, with a title line over a subtitle line between them, each elided to fit. Colours and
 * fonts are read from the current theme on every paint, and glyphs come from the inherited glyph
 * cache at the painter's pixel ratio. sizeHint ignores the index and returns one fixed height,
 * which matches the list's uniform item sizes.
 */
#include "workspace/views/search_result_delegate.h"

#include <QPainter>

#include "settings/theme_provider.h"
#include "workspace/views/search_results_model.h"

namespace quorvel {

namespace {
constexpr int iconSize = 20;
constexpr int arrowSize = 18;
constexpr int padding = 12;
} // namespace

SearchResultDelegate::SearchResultDelegate(const ThemeProvider &theme, QObject *parent)
    : ThemedDelegate(theme, parent)
{
}

QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight};
}

void SearchResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const AppThemeData &theme = this->theme().current();
    const ColorScheme &s = theme.scheme;
    const qreal ratio = painter->device()->devicePixelRatioF();
    // Inset by 2 px on every side so that the fills of neighbouring rows do not touch.
    const QRectF box = QRectF(option.rect).adjusted(2, 2, -2, -2);
    const qreal radius = theme.metrics.listRowRadius;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Hovered and selected rows share the same faint fill: the text colour at 5 % alpha.
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
        QColor hover = s.onSurface;
        hover.setAlphaF(0.05f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(hover);
        painter->drawRoundedRect(box, radius, radius);
    }
    // The ring is inset one more pixel so that the 2 px pen, centred on the path, stays inside the
    // box.
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(s.accentText, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    }

    // A blocker gets the block glyph in the error colour; any other task gets the outlined check.
    const bool blocker = index.data(SearchResultsModel::IsBlockerRole).toBool();
    const QString icon = blocker ? QStringLiteral("block") : QStringLiteral("check_circle_outline");
    const int middle = option.rect.center().y();
    painter->drawPixmap(QPointF(option.rect.left() + padding, middle - iconSize / 2.0),
                        glyphs().get(icon, blocker ? s.error : s.onSurfaceVariant, iconSize, ratio));
    painter->drawPixmap(QPointF(option.rect.right() - padding - arrowSize, middle - arrowSize / 2.0),
                        glyphs().get(QStringLiteral("arrow_forward"), s.onSurfaceVariant, arrowSize, ratio));

    // The text starts after the icon and a 12 px gap, and ends 12 px before the arrow. For a row
    // 600 wide at x 0, textLeft is 44 and textWidth is 599 − 12 − 18 − 12 − 44 = 513.
    const int textLeft = option.rect.left() + padding + iconSize + 12;
    const int textWidth = option.rect.right() - padding - arrowSize - 12 - textLeft;
    const QFont titleFont = theme.text.bodyMedium.withWeight(QFont::Medium).font(option.font);
    const QFont lineFont = theme.text.bodySmall.font(option.font);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics lineMetrics(lineFont);
    // Centres the title, the 2 px gap and the subtitle as one block on the row's middle.
    const int top = middle - (titleMetrics.height() + 2 + lineMetrics.height()) / 2;

    painter->setFont(titleFont);
    painter->setPen(s.onSurface);
    // A long title ends in an ellipsis at the text width instead of running under the arrow.
    painter->drawText(
        QRect(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    painter->setFont(lineFont);
    painter->setPen(s.onSurfaceVariant);
    painter->drawText(QRect(textLeft, top + titleMetrics.height() + 2, textWidth, lineMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      lineMetrics.elidedText(index.data(SearchResultsModel::SubtitleRole).toString(),
                                             Qt::ElideRight, textWidth));
    // Restores the pen, brush, font and hints saved above, so the view's later painting is
    // unaffected.
    painter->restore();
}

} // namespace quorvel
