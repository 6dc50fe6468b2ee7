/*
 * Arranges its items in rows of two or one. A single arrange routine both measures and places, so
 * heightForWidth, sizeHint and minimumSize report the same height setGeometry uses. Each row is as
 * tall as its tallest item at the tile width, with rowGap between rows.
 */
#include "onboarding/views/feature_flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace quorvel {

namespace {

// Two 262-wide tiles plus the 24 gap: 548.
constexpr int preferredWidth = 2 * 262 + FeatureFlowLayout::columnGap;
constexpr int narrowestWidth = 240;

} // namespace

int FeatureFlowLayout::tileWidth(int available)
{
    // At 500 or more, two tiles share the width minus the gap: 548 gives (548-24)/2 = 262 each.
    // Below 500 a single tile takes the full width.
    return available >= twoColumnWidth ? (available - columnGap) / 2 : available;
}

FeatureFlowLayout::FeatureFlowLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

FeatureFlowLayout::~FeatureFlowLayout()
{
    // Items still held are deleted here; items removed through takeAt belong to the caller.
    qDeleteAll(m_items);
}

void FeatureFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FeatureFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FeatureFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FeatureFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FeatureFlowLayout::sizeHint() const
{
    return {preferredWidth, heightForWidth(preferredWidth)};
}

QSize FeatureFlowLayout::minimumSize() const
{
    return {narrowestWidth, heightForWidth(narrowestWidth)};
}

void FeatureFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FeatureFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const int width = tileWidth(rect.width());
    // Two per row exactly when tileWidth split the width; at 500 or more the tile is always
    // narrower than the width.
    const int perRow = width < rect.width() ? 2 : 1;
    int y = rect.y();
    for (int first = 0; first < m_items.size(); first += perRow) {
        const int last = std::min<int>(first + perRow, int(m_items.size()));
        int rowHeight = 0;
        for (int i = first; i < last; ++i) {
            QLayoutItem *item = m_items.at(i);
            // Items without height-for-width fall back to the height of their size hint.
            rowHeight = std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(width)
                                                                      : item->sizeHint().height());
        }
        if (apply) {
            for (int i = first; i < last; ++i)
                m_items.at(i)->setGeometry(
                    QRect(rect.x() + (i - first) * (width + columnGap), y, width, rowHeight));
        }
        y += rowHeight;
        // The gap goes only between rows, so the returned height has no trailing gap; with no
        // items it is 0.
        if (last < m_items.size())
            y += rowGap;
    }
    return y - rect.y();
}

} // namespace quorvel
