/*
 * Compares an old and a new list of ids, sorts them into kept, inserted and removed, then picks
 * the fewest kept ids to move. The kept ids' old positions are listed in new order. A longest
 * strictly increasing subsequence of those positions marks the kept ids that can stay, and every
 * other kept id is moved.
 */
#include "workspace/id_reconciliation.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>

namespace quorvel {

namespace {

// Indices into `values` of one longest strictly increasing subsequence (patience sorting,
// n log n): the kept rows that can stay put.
QList<qsizetype> longestIncreasingRun(const QList<qsizetype> &values)
{
    QList<qsizetype> tails; // tails[k]: index of the smallest tail of a run of length k + 1
    QList<qsizetype> previous(values.size(), -1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        // lower_bound finds the first tail not below the value, so an equal value replaces that
        // tail instead of extending the run, which keeps the run strictly increasing.
        const auto at =
            std::lower_bound(tails.cbegin(), tails.cend(), values[i],
                             [&values](qsizetype index, qsizetype value) { return values[index] < value; });
        const qsizetype length = at - tails.cbegin();
        if (length > 0)
            previous[i] = tails[length - 1];
        if (length == tails.size())
            tails.append(i);
        else
            tails[length] = i;
    }
    QList<qsizetype> run(tails.size());
    // Walks back through previous from the end of the longest run and fills run from its last
    // slot, so the indices come out ascending.
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(), k = tails.size() - 1; i >= 0;
         i = previous[i], --k)
        run[k] = i;
    return run;
}

} // namespace

IdReconciliation reconcileIds(const QStringList &oldIds, const QStringList &newIds)
{
    QHash<QString, qsizetype> oldPosition;
    oldPosition.reserve(oldIds.size());
    for (qsizetype i = 0; i < oldIds.size(); ++i)
        oldPosition.insert(oldIds[i], i);

    IdReconciliation result;
    QList<qsizetype> keptOldPositions;
    QSet<QString> inNew;
    inNew.reserve(newIds.size());
    for (const QString &id : newIds) {
        inNew.insert(id);
        const auto found = oldPosition.constFind(id);
        if (found == oldPosition.constEnd()) {
            result.inserted.append(id);
        } else {
            result.kept.append(id);
            keptOldPositions.append(*found);
        }
    }
    for (const QString &id : oldIds) {
        if (!inNew.contains(id))
            result.removed.append(id);
    }

    // For old a, b, c and new c, a, b, the positions are 2, 0, 1; the run keeps indices 1 and 2,
    // so only c is moved.
    const QList<qsizetype> stays = longestIncreasingRun(keptOldPositions);
    qsizetype next = 0;
    for (qsizetype i = 0; i < result.kept.size(); ++i) {
        if (next < stays.size() && stays[next] == i)
            ++next;
        else
            result.moved.append(result.kept[i]);
    }
    return result;
}

} // namespace quorvel
