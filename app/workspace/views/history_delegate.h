#pragma once

#include "ui/themed_delegate.h"

namespace quorvel {

class ThemeProvider;

// Draws the HISTORY rows: month and year entries with their chevron, day entries with a dot
// (filled for the selected day) and "Today" or "Tue, 6 May". A row that is opening or
// closing is drawn at its share of its height.
class HistoryDelegate final : public ThemedDelegate {
    Q_OBJECT
public:
    static constexpr int groupHeight = 30;
    static constexpr int dayHeight = 28;

    explicit HistoryDelegate(const ThemeProvider &theme, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

} // namespace quorvel
