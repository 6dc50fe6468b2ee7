/*
 * Checks that reconcileIds splits the change from an old id list to a new one into kept, inserted,
 * removed and moved ids. A table of fixed cases compares each list exactly. Five hundred random
 * reloads check properties instead: replaying the result on the old list through applyTo gives the
 * new list, and the moved count equals fewestMoves. Kept plus inserted must match the new length,
 * and kept plus removed the old one.
 */
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

#include "workspace/id_reconciliation.h"

using namespace quorvel;

namespace {

// Each character becomes a one-letter id, so ids("abc") gives a, b, c and ids("") gives an empty
// list.
QStringList ids(const char *letters)
{
    QStringList out;
    for (const char *c = letters; *c; ++c)
        out.append(QString(QLatin1Char(*c)));
    return out;
}

// What a view does with the result: drop the removed rows, then put every moved or inserted
// row at its place in the new list. The rows left untouched keep their relative order.
QStringList applyTo(QStringList rows, const QStringList &newIds, const IdReconciliation &changes)
{
    for (const QString &id : changes.removed)
        rows.removeOne(id);
    // Moved rows are taken out with the removed ones so that the loop below can put them back at
    // their new index.
    for (const QString &id : changes.moved)
        rows.removeOne(id);
    // Inserting in rising new index works because what is left after the removals keeps the new
    // list's relative order. By the time index i is reached, the rows before it already equal the
    // first i new ids.
    for (qsizetype i = 0; i < newIds.size(); ++i) {
        const QString &id = newIds[i];
        if (changes.moved.contains(id) || changes.inserted.contains(id))
            rows.insert(i, id);
    }
    return rows;
}

// The fewest rows that must move: the kept ones off a longest run in old order (plain n²).
qsizetype fewestMoves(const QStringList &oldIds, const QStringList &newIds)
{
    // Old index of each surviving id, taken in new order; new ids are skipped.
    QList<qsizetype> positions;
    for (const QString &id : newIds) {
        if (const qsizetype at = oldIds.indexOf(id); at >= 0)
            positions.append(at);
    }
    // best[i] is the length of the longest strictly rising run of positions that ends at i.
    QList<qsizetype> best(positions.size(), 1);
    qsizetype longest = 0;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (positions[j] < positions[i])
                best[i] = std::max(best[i], best[j] + 1);
        }
        longest = std::max(longest, best[i]);
    }
    // For old abc and new bca the positions are 1, 2, 0; the longest run is 1, 2, so one row (a)
    // must move.
    return positions.size() - longest;
}

} // namespace

class TestIdReconciliation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reconciles_data()
    {
        QTest::addColumn<QStringList>("oldIds");
        QTest::addColumn<QStringList>("newIds");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("inserted");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("moved");

        QTest::newRow("both empty") << ids("") << ids("") << ids("") << ids("") << ids("") << ids("");
        QTest::newRow("unchanged") << ids("abc") << ids("abc") << ids("abc") << ids("") << ids("") << ids("");
        QTest::newRow("first load") << ids("") << ids("abc") << ids("") << ids("abc") << ids("") << ids("");
        QTest::newRow("all gone") << ids("abc") << ids("") << ids("") << ids("") << ids("abc") << ids("");
        QTest::newRow("added at the end")
            << ids("ab") << ids("abc") << ids("ab") << ids("c") << ids("") << ids("");
        // The rows after a new one shift down but keep their order: nothing moves.
        QTest::newRow("added at the top")
            << ids("ab") << ids("zab") << ids("ab") << ids("z") << ids("") << ids("");
        QTest::newRow("deleted in the middle")
            << ids("abc") << ids("ac") << ids("ac") << ids("") << ids("b") << ids("");
        QTest::newRow("first dragged to the end")
            << ids("abc") << ids("bca") << ids("bca") << ids("") << ids("") << ids("a");
        QTest::newRow("last dragged to the top")
            << ids("abc") << ids("cab") << ids("cab") << ids("") << ids("") << ids("c");
        QTest::newRow("two swapped") << ids("ab") << ids("ba") << ids("ba") << ids("") << ids("") << ids("b");
        // The positions are 3, 2, 1, 0, so no run is longer than one and three of the four ids
        // move.
        QTest::newRow("reversed") << ids("abcd") << ids("dcba") << ids("dcba") << ids("") << ids("")
                                  << ids("dcb");
        QTest::newRow("all replaced (another day)")
            << ids("abc") << ids("xyz") << ids("") << ids("xyz") << ids("abc") << ids("");
        // The positions of d, a, b, e are 3, 0, 1, 4; a, b, e form the longest run, so only d
        // moves, and kept follows the new order.
        QTest::newRow("deleted, added and moved at once")
            << ids("abcde") << ids("dfabe") << ids("dabe") << ids("f") << ids("c") << ids("d");
    }
    void reconciles()
    {
        QFETCH(QStringList, oldIds);
        QFETCH(QStringList, newIds);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, inserted);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, moved);

        const IdReconciliation changes = reconcileIds(oldIds, newIds);
        QCOMPARE(changes.kept, kept);
        QCOMPARE(changes.inserted, inserted);
        QCOMPARE(changes.removed, removed);
        QCOMPARE(changes.moved, moved);
        // Kept ids alone never make a result non-empty.
        QCOMPARE(changes.isEmpty(), inserted.isEmpty() && removed.isEmpty() && moved.isEmpty());
        QCOMPARE(applyTo(oldIds, newIds, changes), newIds);
    }

    // Random reloads of a section: applying the result always gives the new list, and no
    // more rows move than must.
    void randomReloadsMoveTheFewestRows()
    {
        // A fixed seed makes every run draw the same lists.
        QRandomGenerator random(20250305);
        for (int round = 0; round < 500; ++round) {
            QStringList pool;
            for (int i = 0; i < 16; ++i)
                pool.append(QStringLiteral("t%1").arg(i));
            std::shuffle(pool.begin(), pool.end(), random);
            // Sizes run from 0 to 11 out of a shared pool of 16, so empty lists, overlaps and
            // disjoint lists all occur.
            const QStringList oldIds = pool.mid(0, random.bounded(12));
            std::shuffle(pool.begin(), pool.end(), random);
            const QStringList newIds = pool.mid(0, random.bounded(12));

            const IdReconciliation changes = reconcileIds(oldIds, newIds);
            QCOMPARE(applyTo(oldIds, newIds, changes), newIds);
            QCOMPARE(changes.moved.size(), fewestMoves(oldIds, newIds));
            QCOMPARE(changes.kept.size() + changes.inserted.size(), newIds.size());
            QCOMPARE(changes.kept.size() + changes.removed.size(), oldIds.size());
        }
    }
};

QTEST_GUILESS_MAIN(TestIdReconciliation)
#include "tst_id_reconciliation.moc"
