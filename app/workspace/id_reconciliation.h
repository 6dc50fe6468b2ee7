#pragma once

#include <QStringList>

namespace quorvel {

// How a list of rows shown by id turns into a new one. A view applies it to its row widgets
// so that a reload keeps each row's widget (and with it a caret, a selection or a drag) and
// touches only what changed: drop the removed, make the inserted, and move the moved to
// their place in the new list. Each id appears at most once in each list.
struct IdReconciliation {
    QStringList kept;     // in both lists, in the new order
    QStringList inserted; // only in the new list, in the new order
    QStringList removed;  // only in the old list, in the old order
    // Kept ids whose place among the other kept ids changed, in the new order: as few as
    // possible, so the longest run that kept its order stays where it is.
    QStringList moved;

    // True when the rows stay as they are: nothing inserted, removed or moved.
    bool isEmpty() const { return inserted.isEmpty() && removed.isEmpty() && moved.isEmpty(); }

    friend bool operator==(const IdReconciliation &, const IdReconciliation &) = default;
};

IdReconciliation reconcileIds(const QStringList &oldIds, const QStringList &newIds);

} // namespace quorvel
