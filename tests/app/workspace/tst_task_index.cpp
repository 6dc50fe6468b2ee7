// The per-day lookups behind the workspace's derived lists and search: what is kept between
// lists that share days, text lowered elsewhere giving the same answers as text lowered on
// demand, and search over the lowered buffers giving exactly what the plain rule gives.

#include "workspace/task_index.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace quorvel;
using namespace Qt::StringLiterals;

namespace {

TasksTableData row(const QString &id, const QString &day, const QString &title, const QString &project,
                   std::optional<QString> notes = std::nullopt)
{
    TasksTableData r;
    r.id = id;
    r.title = title;
    r.dateCreated = day;
    r.dateAssigned = day;
    r.projectId = project;
    r.notes = std::move(notes);
    return r;
}

TaskList history()
{
    return TaskList({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), QStringLiteral("Write REPORT"),
                         QStringLiteral("work")),
                     row(QStringLiteral("b"), QStringLiteral("2025-03-05"), QStringLiteral("Lunch"),
                         QStringLiteral("side"), QStringLiteral("the Report is late")),
                     row(QStringLiteral("c"), QStringLiteral("2025-03-04"), QStringLiteral("Ärger melden"),
                         QStringLiteral("work")),
                     row(QStringLiteral("d"), QStringLiteral("2025-03-02"), QStringLiteral("report draft"),
                         QStringLiteral("side"))});
}

QStringList idsAt(const TaskIndex &index, const QString &query,
                  const std::optional<QString> &project = std::nullopt)
{
    QStringList ids;
    for (const TasksTableData &r : index.rowsAt(index.search(query, SearchScope::everything, project)))
        ids.append(r.id);
    return ids;
}

// The matching rule as written, row by row, for comparison: the query trimmed and
// lower-cased, a row kept when the project fits, its lowered title or notes contain the
// query, and the scope holds.
QList<qsizetype> plainRule(const TaskList &list, const QString &typed, SearchScope scope,
                           const std::optional<QString> &project)
{
    QList<qsizetype> kept;
    const QString query = typed.trimmed().toLower();
    if (query.isEmpty())
        return kept;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const TasksTableData &r = list.at(i);
        const bool inTitle = r.title.toLower().contains(query);
        const bool inNotes = r.notes.value_or(QString()).toLower().contains(query);
        bool scopeHolds = false;
        switch (scope) {
        case SearchScope::everything:
            scopeHolds = true;
            break;
        case SearchScope::tasks:
            scopeHolds = !r.isBlocker;
            break;
        case SearchScope::blockers:
            scopeHolds = r.isBlocker;
            break;
        case SearchScope::completed:
            scopeHolds = r.isCompleted;
            break;
        case SearchScope::open:
            scopeHolds = !r.isCompleted;
            break;
        case SearchScope::notes:
            scopeHolds = inNotes;
            break;
        }
        if ((!project || r.projectId == *project) && (inTitle || inNotes) && scopeHolds)
            kept.push_back(i);
    }
    return kept;
}

// Pieces of text that lowering and substring tests get wrong when done naively: letters whose
// lower case is longer or leaves ASCII or enters it, combining marks, characters outside the
// BMP (whose lower case is outside it too), emoji with modifiers, lone surrogates, NUL.
const QStringList &pieces()
{
    static const QStringList all{u"a"_s,
                                 u"b"_s,
                                 u"e"_s,
                                 u"r"_s,
                                 u"A"_s,
                                 u"B"_s,
                                 u"E"_s,
                                 u"R"_s,
                                 u" "_s,
                                 u"-"_s,
                                 u"\t"_s,
                                 u"\u00A0"_s,
                                 u"\u00E9"_s,
                                 u"\u00C9"_s,
                                 u"e\u0301"_s,
                                 u"\u0301"_s,
                                 u"\u0130"_s,
                                 u"i"_s,
                                 u"I"_s,
                                 u"\u0131"_s,
                                 u"\u00DF"_s,
                                 u"\u1E9E"_s,
                                 u"\u03A3"_s,
                                 u"\u03C3"_s,
                                 u"\u03C2"_s,
                                 u"\u212A"_s,
                                 u"k"_s,
                                 u"K"_s,
                                 u"\U0001F600"_s,
                                 u"\U0001F44D\U0001F3FD"_s,
                                 u"\U00010400"_s,
                                 u"\U00010428"_s,
                                 u"\u01C5"_s,
                                 u"\u216B"_s,
                                 u"\uFB00"_s,
                                 QString(QChar(0xD83D)),
                                 QString(QChar(0xDE00)),
                                 QString(QChar(u'\0')),
                                 u"\u00FF"_s,
                                 u"\u0178"_s};
    return all;
}

QString randomText(QRandomGenerator &random, int maxPieces)
{
    QString text;
    const int n = random.bounded(maxPieces + 1);
    for (int i = 0; i < n; ++i)
        text += pieces().at(random.bounded(pieces().size()));
    return text;
}

TaskList randomHistory(QRandomGenerator &random)
{
    QList<TasksTableData> rows;
    const int days = 1 + random.bounded(6);
    QDate day(2025, 3, 20);
    for (int d = 0; d < days; ++d) {
        day = day.addDays(-1 - random.bounded(3));
        const int count = 1 + random.bounded(8);
        for (int i = 0; i < count; ++i) {
            std::optional<QString> notes;
            if (const int kind = random.bounded(3); kind == 1)
                notes = QString();
            else if (kind == 2)
                notes = randomText(random, 30);
            TasksTableData r =
                row(QString::number(rows.size()), day.toString(Qt::ISODate), randomText(random, 12),
                    QStringList{u"work"_s, u"side"_s, u"x"_s}.at(random.bounded(3)), notes);
            r.isBlocker = random.bounded(4) == 0;
            r.isCompleted = random.bounded(2) == 0;
            r.priority = i;
            rows.append(r);
        }
    }
    return TaskList(rows);
}

// A query as a user might type it: a piece of a stored text (cut anywhere, even inside a
// surrogate pair), a few random pieces, or a single one.
QString randomQuery(QRandomGenerator &random, const TaskList &list, int kind)
{
    if (kind == 0) {
        const TasksTableData &r = list.at(random.bounded(list.size()));
        const QString source = random.bounded(2) ? r.title : r.notes.value_or(r.title);
        if (source.isEmpty())
            return source;
        const qsizetype from = random.bounded(source.size());
        return source.mid(from, 1 + random.bounded(source.size() - from));
    }
    if (kind == 1)
        return randomText(random, 3);
    return pieces().at(random.bounded(pieces().size()));
}

} // namespace

class TestTaskIndex : public QObject {
    Q_OBJECT

private slots:
    void daysAndSections()
    {
        const TaskList list = history();
        TaskIndex index;
        index.rebuild(&list);
        QCOMPARE(index.rowsFor(QStringLiteral("2025-03-05"), QStringLiteral("work"), false).size(), 1);
        QCOMPARE(index.rowsFor(QStringLiteral("2025-03-05"), QStringLiteral("work"), true).size(), 0);
        QCOMPARE(index.rowsFor(QStringLiteral("2025-03-03"), QStringLiteral("work"), false).size(), 0);
        QCOMPARE(index.datesOf(QStringLiteral("side"), QDate(2025, 3, 10)),
                 (QList<QDate>{QDate(2025, 3, 10), QDate(2025, 3, 5), QDate(2025, 3, 2)}));
        QCOMPARE(index.datesOf(QStringLiteral("none"), QDate(2025, 3, 10)), QList<QDate>{QDate(2025, 3, 10)});
    }

    // Text lowered on another thread and handed back gives the same answers as text lowered
    // on demand; a hand-back for a day that is no longer in the list is ignored.
    void loweredElsewhereAnswersTheSame()
    {
        const TaskList list = history();
        TaskIndex onDemand;
        onDemand.rebuild(&list);
        TaskIndex handedBack;
        handedBack.rebuild(&list);
        const QList<TaskList::Day> days = handedBack.daysToLower();
        QCOMPARE(days.size(), 3);
        for (const TaskList::Day &day : days)
            handedBack.addLowered(day, TaskIndex::lower(day));
        QVERIFY(handedBack.daysToLower().isEmpty());
        const TaskList::Day stranger{row(QStringLiteral("x"), QStringLiteral("2025-03-05"),
                                         QStringLiteral("x"), QStringLiteral("work"))};
        handedBack.addLowered(stranger, TaskIndex::lower(stranger));

        for (const QString &query : {QStringLiteral("report"), QStringLiteral("ärger"),
                                     QStringLiteral("late"), QStringLiteral("x")}) {
            QCOMPARE(idsAt(handedBack, query), idsAt(onDemand, query));
        }
        QCOMPARE(idsAt(handedBack, QStringLiteral("report")), (QStringList{"a", "b", "d"}));
        QCOMPARE(idsAt(handedBack, QStringLiteral("report"), QStringLiteral("side")),
                 (QStringList{"b", "d"}));
    }

    // Random histories and queries, every scope, with and without a project filter: the
    // search gives the rows the plain rule gives, in the same order. Text is lowered on
    // demand or handed back from elsewhere, and each query is also typed letter by letter,
    // which narrows the previous matches.
    void matchesThePlainRule_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("loweredElsewhere");
        for (quint32 seed : {1u, 2u, 3u, 4u}) {
            QTest::addRow("seed %u, lowered on demand", seed) << seed << false;
            QTest::addRow("seed %u, lowered elsewhere", seed) << seed << true;
        }
    }

    void matchesThePlainRule()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, loweredElsewhere);
        QRandomGenerator random(seed);
        for (int round = 0; round < 60; ++round) {
            const TaskList list = randomHistory(random);
            TaskIndex index;
            index.rebuild(&list);
            if (loweredElsewhere) {
                for (const TaskList::Day &day : index.daysToLower())
                    index.addLowered(day, TaskIndex::lower(day));
            }
            for (int q = 0; q < 12; ++q) {
                const QString typed = randomQuery(random, list, q % 3);
                const SearchScope scope =
                    allSearchScopes.at(size_t(random.bounded(int(allSearchScopes.size()))));
                const std::optional<QString> project =
                    random.bounded(3) == 0 ? std::optional<QString>(u"side"_s) : std::nullopt;
                for (qsizetype n = 1; n <= typed.size(); ++n) {
                    const QString prefix = typed.left(n);
                    const QList<qsizetype> found = index.search(prefix.trimmed().toLower(), scope, project);
                    if (found != plainRule(list, prefix, scope, project)) {
                        // The query as UTF-16 units: it may hold NUL or half a pair.
                        const QByteArray units(reinterpret_cast<const char *>(prefix.utf16()),
                                               prefix.size() * 2);
                        QFAIL(qPrintable(u"round %1, query units %2, scope %3"_s.arg(round)
                                             .arg(QString::fromLatin1(units.toHex(' ')))
                                             .arg(int(scope))));
                    }
                }
            }
        }
    }

    // The edges of the rule, one fixture each: what a buffer laid out row after row could get
    // wrong at the joins between texts and with text that is not plain UTF-8.
    void searchEdges_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("scopeIndex");
        QTest::addColumn<bool>("found");
        const int scope = int(SearchScope::everything);
        QTest::newRow("across title and notes") << u"abc"_s << u"def"_s << u"cd"_s << scope << false;
        QTest::newRow("title end then next title") << u"ab"_s << QString() << u"bx"_s << scope << false;
        QTest::newRow("whole title") << u"ab"_s << QString() << u"ab"_s << scope << true;
        QTest::newRow("notes scope, match in title only")
            << u"report"_s << u"other"_s << u"rep"_s << int(SearchScope::notes) << false;
        QTest::newRow("notes scope, match in both")
            << u"report"_s << u"a report"_s << u"rep"_s << int(SearchScope::notes) << true;
        QTest::newRow("dotted capital I lowers to two")
            << u"\u0130stanbul"_s << QString() << u"i\u0307s"_s << scope << true;
        QTest::newRow("Kelvin sign lowers to ASCII k")
            << u"\u212Aey"_s << QString() << u"key"_s << scope << true;
        QTest::newRow("Deseret capital, outside the BMP")
            << u"\U00010400x"_s << QString() << u"\U00010428x"_s << scope << true;
        QTest::newRow("combining mark is not folded")
            << u"cafe\u0301"_s << QString() << u"caf\u00E9"_s << scope << false;
        QTest::newRow("combining mark alone") << u"cafe\u0301"_s << QString() << u"\u0301"_s << scope << true;
        QTest::newRow("emoji") << u"Ship \U0001F680 today"_s << QString() << u"\U0001F680 t"_s << scope
                               << true;
        QTest::newRow("half an emoji, the high half")
            << u"\U0001F680"_s << QString() << QString(QChar(0xD83D)) << scope << true;
        QTest::newRow("half an emoji, the low half")
            << u"\U0001F680"_s << QString() << QString(QChar(0xDE80)) << scope << true;
        QTest::newRow("lone surrogate in text, whole query")
            << (u"a"_s + QChar(0xD83D) + u"b"_s) << QString() << u"b"_s << scope << true;
        QTest::newRow("lone surrogate is not a replacement character")
            << (u"a"_s + QChar(0xD83D)) << QString() << u"\uFFFD"_s << scope << false;
        QTest::newRow("NUL inside a title") << (u"a"_s + QChar(u'\0') + u"b"_s) << QString()
                                            << (u"a"_s + QChar(u'\0') + u"b"_s) << scope << true;
        QTest::newRow("y with diaeresis, one byte in Latin-1")
            << u"\u0178es"_s << QString() << u"\u00FFe"_s << scope << true;
    }

    void searchEdges()
    {
        QFETCH(QString, title);
        QFETCH(QString, notes);
        QFETCH(QString, query);
        QFETCH(int, scopeIndex);
        const auto scope = SearchScope(scopeIndex);
        QFETCH(bool, found);
        const TaskList list({row(u"a"_s, u"2025-03-05"_s, title, u"work"_s,
                                 notes.isNull() ? std::nullopt : std::optional<QString>(notes)),
                             row(u"b"_s, u"2025-03-05"_s, u"xyz"_s, u"work"_s)});
        TaskIndex index;
        index.rebuild(&list);
        const QList<qsizetype> expected = found ? QList<qsizetype>{0} : QList<qsizetype>{};
        QCOMPARE(plainRule(list, query, scope, std::nullopt), expected);
        QCOMPARE(index.search(query.toLower(), scope, std::nullopt), expected);
    }

    // The byte search that every full pass runs, against std::string_view::find, around the
    // 16-byte steps it reads in: matches at each offset of a long text, near misses whose
    // first and last bytes fit, a needle longer than what is left.
    void findBytesAgreesWithFind_data()
    {
        QTest::addColumn<QByteArray>("hay");
        QTest::addColumn<QByteArray>("needle");
        const QByteArray filler(70, 'x');
        for (int at : {0, 1, 15, 16, 17, 31, 33, 60, 63, 64, 66}) {
            QByteArray hay = filler;
            hay.replace(at, 4, "abcd");
            QTest::addRow("4 bytes at %d", at) << hay << QByteArray("abcd");
            QTest::addRow("2 bytes at %d", at) << hay << QByteArray("ab");
        }
        QTest::newRow("needle at the very end") << (filler + "needle") << QByteArray("needle");
        QTest::newRow("first and last byte fit, middle does not")
            << (filler + "abxd" + filler + "abyd") << QByteArray("abcd");
        QTest::newRow("longer than the text") << QByteArray("abc") << QByteArray("abcd");
        QTest::newRow("one byte, absent") << filler << QByteArray("y");
        QTest::newRow("one byte, last") << (filler + "y") << QByteArray("y");
        QTest::newRow("overlapping") << (filler + "aaaab") << QByteArray("aaab");
        QTest::newRow("bytes above 0x7f") << (filler + "\xc3\xa9\xff\xc3\xa9") << QByteArray("\xa9\xff\xc3");
    }

    void findBytesAgreesWithFind()
    {
        QFETCH(QByteArray, hay);
        QFETCH(QByteArray, needle);
        const std::string_view h(hay.constData(), size_t(hay.size()));
        const std::string_view n(needle.constData(), size_t(needle.size()));
        for (size_t from = 0; from <= h.size() + 1; ++from)
            QCOMPARE(findBytes(h, n, from), from > h.size() ? std::string_view::npos : h.find(n, from));
    }

    // After a write the new list shares all but the written day: only that day is lowered
    // again, and a renamed row is found by its new title, not its old one.
    void aNewListKeepsWhatItShares()
    {
        const TaskList before = history();
        TaskIndex index;
        index.rebuild(&before);
        QCOMPARE(idsAt(index, QStringLiteral("repo")), (QStringList{"a", "b", "d"}));
        QVERIFY(index.daysToLower().isEmpty());

        TaskList after = before;
        after.replace(3, after.at(3).copyWith(QStringLiteral("Invoice")));
        index.rebuild(&after);
        QCOMPARE(index.daysToLower().size(), 1);
        // "report" extends "repo", but the matches of the old list are not narrowed.
        QCOMPARE(idsAt(index, QStringLiteral("report")), (QStringList{"a", "b"}));
        QCOMPARE(idsAt(index, QStringLiteral("invoice")), (QStringList{"d"}));
    }
};

QTEST_GUILESS_MAIN(TestTaskIndex)
#include "tst_task_index.moc"
