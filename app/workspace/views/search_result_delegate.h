#pragma once

#include "ui/themed_delegate.h"

namespace quorvel {

class ThemeProvider;

// Draws one search result: the kind's icon, the title, "d MMM yyyy  •  Open" below it and
// an arrow at the end. Every entry has the same height, so a view of thousands lays out at
// once.
class SearchResultDelegate final : public ThemedDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 54;

    explicit SearchResultDelegate(const ThemeProvider &theme, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

} // namespace quorvel
