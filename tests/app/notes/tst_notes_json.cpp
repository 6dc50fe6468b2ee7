/*
 * Pins down the JSON form of a notes document: toRichJson writes a list of insert operations, each
 * a text or an embed with an optional attributes object, and fromRichJson reads that list back or
 * returns nullopt. Documents are built with the helpers from notes_builders.h, whose toString
 * overloads make QCOMPARE print mismatches as JSON. The slots check an exact worked example, round
 * trips, the written form character for character, tolerant reading of legacy and redundant input,
 * inputs that must be refused, and, through testing::growth, that reading time grows linearly with
 * input size.
 */
#include <QTest>

#include "notes/notes_json.h"
#include "notes_builders.h"
#include "quorvel/testing/growth.h"

using namespace quorvel;

namespace {

// Builds one document with the heading, block, checked, direction, alignment and indent line
// attributes, all eight character attributes and both a block and an inline embed, so a single
// round trip covers them together.
NotesDocument everyAttribute()
{
    NotesEmbed hr{QStringLiteral("hr"), false, {}};
    // Embed fields hold JSON text; the meta value nests an array with a fraction and a null inside
    // an object whose keys are out of order, and the round trip must return it unchanged.
    NotesEmbed mention{QStringLiteral("mention"),
                       true,
                       {{QStringLiteral("id"), QStringLiteral("42")},
                        {QStringLiteral("meta"), QStringLiteral(R"({"z":[1,2.5,null],"a":"x"})")}}};
    // bg is negative while fg is above 2^31, and the last line mixes non-ASCII text, quotes, a
    // backslash, a tab and a control character that the writer must escape and the reader must
    // restore.
    return document({
        line("Title", {number("heading", 1)}),
        line({run("b", {flag("b")}), run("i", {flag("i")}), run("u", {flag("u")}), run("s", {flag("s")}),
              run("c", {flag("c")}), run("link", {text("a", "https://example.org/a?b=c")}),
              run("fg", {number("fg", 0xFF174EA6LL)}), run("bg", {number("bg", -16777216)}),
              run("all", {flag("i"), flag("b"), flag("u"), flag("s"), flag("c"), text("a", "x"),
                          number("fg", 1), number("bg", 2)})}),
        line("one", block("ul")),
        line("two", block("ol")),
        line("todo", block("cl")),
        line("done", {text("block", "cl"), flag("checked")}),
        line("said", block("quote")),
        line("x = 1", block("code")),
        line("عربى", {text("direction", "rtl"), text("alignment", "right")}),
        line("c", {text("alignment", "center"), number("indent", 8)}),
        line("j", {number("indent", 1), text("alignment", "justify"), number("heading", 6)}),
        line({embedRun(hr)}),
        line({run("see "), embedRun(mention, {flag("b")}), run(" here")}),
        line("Fokus · täglich ✓ 日本 \"quoted\" back\\slash tab\t\x01"),
    });
}

} // namespace

class TestNotesJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The stored form of a heading, a paragraph with a bold word and a link, and a ticked
    // checklist line: eight operations.
    void workedExample()
    {
        // Three lines give eight operations: Plan, its heading break, four runs of the paragraph,
        // then the plain break after the paragraph joined with the next text as \nSend report, and
        // finally the checklist break.
        const NotesDocument doc = document({
            line("Plan", {number("heading", 2)}),
            line({run("Ask "), run("first", {flag("b")}), run(" and read "),
                  run("the doc", {text("a", "https://docs.example.com/x")})}),
            line("Send report", {text("block", "cl"), flag("checked")}),
        });
        const QString expected = QStringLiteral(
            R"([{"insert":"Plan"},{"insert":"\n","attributes":{"heading":2}},{"insert":"Ask "},)"
            R"({"insert":"first","attributes":{"b":true}},{"insert":" and read "},)"
            R"({"insert":"the doc","attributes":{"a":"https://docs.example.com/x"}},)"
            R"({"insert":"\nSend report"},{"insert":"\n","attributes":{"block":"cl","checked":true}}])");
        QCOMPARE(toRichJson(doc), expected);
        // Reading the exact expected text must give the same document, so this form is accepted as
        // well as written.
        QCOMPARE(fromRichJson(expected), std::optional(doc));
    }

    void emptyDocumentIsOneLineBreak()
    {
        // A document with no lines is still written as one bare line break, and that break reads
        // back as no lines, so the final break is implied rather than an extra empty line.
        QCOMPARE(toRichJson(NotesDocument{}), QStringLiteral(R"([{"insert":"\n"}])"));
        QCOMPARE(fromRichJson(QStringLiteral(R"([{"insert":"\n"}])")), std::optional(NotesDocument{}));
    }

    void documentRoundTrip_data()
    {
        QTest::addColumn<NotesDocument>("doc");
        QTest::newRow("empty") << NotesDocument{};
        QTest::newRow("every attribute") << everyAttribute();
        QTest::newRow("empty lines with attributes") << document(
            {line("", block("ul")), line("", block("ul")), line(""), line("", {number("heading", 3)})});
        // Attributes are given out of alphabetical order; the second write in documentRoundTrip
        // must reproduce the same text, so their order has to survive reading.
        QTest::newRow("attribute order kept") << document(
            {line({run("x", {flag("s"), flag("b"), flag("i")})}, {flag("checked"), text("block", "cl")})});
        // Neighbouring runs with different link targets must stay two runs and not merge.
        QTest::newRow("adjacent links")
            << document({line({run("a", {text("a", "u1")}), run("b", {text("a", "u2")})})});
    }
    void documentRoundTrip()
    {
        QFETCH(NotesDocument, doc);
        const QString json = toRichJson(doc);
        const std::optional<NotesDocument> back = fromRichJson(json);
        QVERIFY2(back, qPrintable(json));
        QCOMPARE(*back, doc);
        // Writing the read-back document again must reproduce the text, which catches a reader
        // that keeps equal content but loses grouping or order.
        QCOMPARE(toRichJson(*back), json);
    }

    void writtenForm_data()
    {
        QTest::addColumn<NotesDocument>("doc");
        QTest::addColumn<QString>("json");
        // Neighbouring runs with equal attributes are written as one insert, so a and b become ab.
        QTest::newRow("same attributes merge")
            << document({line({run("a", {flag("b")}), run("b", {flag("b")})})})
            << QStringLiteral(R"([{"insert":"ab","attributes":{"b":true}},{"insert":"\n"}])");
        // Unattributed line breaks join the text around them: three plain lines, the last one
        // empty, give a\nb\n\n in one insert.
        QTest::newRow("plain lines share one operation")
            << document({line("a"), line("b"), line("")}) << QStringLiteral(R"([{"insert":"a\nb\n\n"}])");
        QTest::newRow("line breaks with attributes stay apart")
            << document({line("a", block("ul")), line("b", block("ul"))})
            << QStringLiteral(R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"ul"}},)"
                              R"({"insert":"b"},{"insert":"\n","attributes":{"block":"ul"}}])");
        QTest::newRow("non-ASCII as is, controls escaped")
            << document({line("é ✓ \"q\" \\ / \x7f\x1f")})
            << QString::fromUtf8("[{\"insert\":\"é ✓ \\\"q\\\" \\\\ / \x7f\\u001f\\n\"}]");
        // The source field holds the JSON text of a string, so it is written as a plain JSON
        // string; _type and _inline come before the fields.
        QTest::newRow("embed fields after _type and _inline")
            << document({line({embedRun({QStringLiteral("image"),
                                         false,
                                         {{QStringLiteral("source"), QStringLiteral("\"a.png\"")}}})})})
            << QStringLiteral(
                   R"([{"insert":{"_type":"image","_inline":false,"source":"a.png"}},{"insert":"\n"}])");
    }
    void writtenForm()
    {
        QFETCH(NotesDocument, doc);
        QFETCH(QString, json);
        QCOMPARE(toRichJson(doc), json);
    }

    void reading_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<NotesDocument>("doc");
        // A missing final line break is supplied, so a\nb reads as two lines.
        QTest::newRow("final line break implied")
            << QStringLiteral(R"([{"insert":"a\nb"}])") << document({line("a"), line("b")});
        // In the legacy form an embed rides on a text insert as an embed attribute; its type
        // becomes the embed type, the inserted text is dropped, and its other keys become fields
        // holding their JSON text, so w:1 is stored as 1.
        QTest::newRow("legacy embed")
            << QStringLiteral(
                   R"([{"insert":"​","attributes":{"embed":{"type":"hr","w":1}}},{"insert":"\n"}])")
            << document({line(
                   {embedRun({QStringLiteral("hr"), false, {{QStringLiteral("w"), QStringLiteral("1")}}})})});
        QTest::newRow("legacy embed keeps other attributes")
            << QStringLiteral(
                   R"([{"insert":"x","attributes":{"b":true,"embed":{"type":"hr"}}},{"insert":"\n"}])")
            << document({line({embedRun({QStringLiteral("hr"), false, {}}, {flag("b")})})});
        // Attributes on an insert that contains a line break are split: heading goes to the break
        // and b goes to the text.
        QTest::newRow("line attributes go to the line breaks")
            << QStringLiteral(R"([{"insert":"Title\n","attributes":{"heading":1,"b":true}}])")
            << document({line({run("Title", {flag("b")})}, {number("heading", 1)})});
        // false and null are dropped as if absent, so only u and block remain.
        QTest::newRow("null and false mean not set")
            << QStringLiteral(
                   R"([{"insert":"a","attributes":{"b":false,"i":null,"u":true}},{"insert":"\n","attributes":{"checked":false,"block":"cl"}}])")
            << document({line({run("a", {flag("u")})}, block("cl"))});
        // Colours are read as unsigned 32-bit ARGB, so 4294967295 is accepted and one more is
        // refused further down.
        QTest::newRow("colour as unsigned ARGB")
            << QStringLiteral(R"([{"insert":"a","attributes":{"fg":4294967295}},{"insert":"\n"}])")
            << document({line({run("a", {number("fg", 4294967295LL)})})});
        // Empty inserts are skipped as long as other content follows.
        QTest::newRow("empty inserts ignored")
            << QStringLiteral(R"([{"insert":""},{"insert":"a\n"}])") << document({line("a")});
    }
    void reading()
    {
        QFETCH(QString, json);
        QFETCH(NotesDocument, doc);
        QCOMPARE(fromRichJson(json), std::optional(doc));
    }

    // Whatever we could not keep in full is refused, so the caller falls back to Markdown.
    void refused_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("empty text") << QString();
        QTest::newRow("malformed") << QStringLiteral(R"([{"insert":"a"})");
        QTest::newRow("trailing garbage") << QStringLiteral(R"([{"insert":"a\n"}] x)");
        QTest::newRow("object") << QStringLiteral(R"({"insert":"a\n"})");
        QTest::newRow("string") << QStringLiteral(R"("a")");
        QTest::newRow("empty array") << QStringLiteral("[]");
        // Empty inserts with nothing else leave no content, unlike the accepted row in which real
        // text follows.
        QTest::newRow("only empty inserts") << QStringLiteral(R"([{"insert":""}])");
        QTest::newRow("item not an object") << QStringLiteral(R"([{"insert":"a\n"},1])");
        QTest::newRow("no insert") << QStringLiteral(R"([{"attributes":{}}])");
        // Only insert operations are accepted; delete and retain make the whole document refused.
        QTest::newRow("delete") << QStringLiteral(R"([{"insert":"a\n"},{"delete":1}])");
        QTest::newRow("retain") << QStringLiteral(R"([{"retain":1},{"insert":"a\n"}])");
        // Unknown keys are refused, not ignored, on operations and on attributes alike.
        QTest::newRow("unknown operation key") << QStringLiteral(R"([{"insert":"a\n","meta":1}])");
        QTest::newRow("unknown attribute key")
            << QStringLiteral(R"([{"insert":"a","attributes":{"sup":true}},{"insert":"\n"}])");
        QTest::newRow("attributes not an object") << QStringLiteral(R"([{"insert":"a\n","attributes":[]}])");
        QTest::newRow("insert a number") << QStringLiteral(R"([{"insert":5}])");
        QTest::newRow("insert null") << QStringLiteral(R"([{"insert":null}])");
        QTest::newRow("embed without _type")
            << QStringLiteral(R"([{"insert":{"_inline":false}},{"insert":"\n"}])");
        QTest::newRow("embed without _inline")
            << QStringLiteral(R"([{"insert":{"_type":"hr"}},{"insert":"\n"}])");
        QTest::newRow("embed _inline not boolean")
            << QStringLiteral(R"([{"insert":{"_type":"hr","_inline":0}}])");
        QTest::newRow("legacy embed without type")
            << QStringLiteral(R"([{"insert":"x","attributes":{"embed":{"w":1}}}])");
        QTest::newRow("legacy embed not an object")
            << QStringLiteral(R"([{"insert":"x","attributes":{"embed":"hr"}}])");
        // Accepted rows in these tables use headings up to 6 and indents up to 8, so 7 and 9 fall
        // past the allowed range.
        QTest::newRow("heading 7") << QStringLiteral(R"([{"insert":"\n","attributes":{"heading":7}}])");
        QTest::newRow("heading as text")
            << QStringLiteral(R"([{"insert":"\n","attributes":{"heading":"2"}}])");
        QTest::newRow("indent 9") << QStringLiteral(R"([{"insert":"\n","attributes":{"indent":9}}])");
        QTest::newRow("unknown block")
            << QStringLiteral(R"([{"insert":"\n","attributes":{"block":"table"}}])");
        // left is refused, while center, right and justify appear in accepted rows.
        QTest::newRow("alignment left")
            << QStringLiteral(R"([{"insert":"\n","attributes":{"alignment":"left"}}])");
        QTest::newRow("bold as text") << QStringLiteral(R"([{"insert":"a","attributes":{"b":"yes"}}])");
        QTest::newRow("link not text") << QStringLiteral(R"([{"insert":"a","attributes":{"a":1}}])");
        // 4294967296 is 2^32, one past the unsigned 32-bit range; a fraction is refused even when
        // it lies inside that range.
        QTest::newRow("colour out of range")
            << QStringLiteral(R"([{"insert":"a","attributes":{"fg":4294967296}}])");
        QTest::newRow("colour fraction") << QStringLiteral(R"([{"insert":"a","attributes":{"fg":1.5}}])");
        // A high surrogate with no low one after it cannot form valid text, so the document is
        // refused.
        QTest::newRow("lone surrogate") << QStringLiteral(R"([{"insert":"\ud800\n"}])");
        // A field value nested a hundred thousand arrays deep must yield a refusal, not a
        // document.
        QTest::newRow("deep nesting") << (QStringLiteral(R"([{"insert":{"_type":"x","_inline":true,"f":)") +
                                          QString(100000, QLatin1Char('[')) +
                                          QString(100000, QLatin1Char(']')) + QStringLiteral("}}]"));
    }
    void refused()
    {
        QFETCH(QString, json);
        QVERIFY(!fromRichJson(json));
    }

    // Hundreds of thousands of operations: reading must stay linear in their number, so four
    // times the operations may cost about four times as much, never sixteen.
    void largeDocumentRoundTrip()
    {
        // The lambda receives a size n and a start callback; the document is built and written
        // before start() is called, so the intended measurement covers the read and the checks
        // after it.
        const testing::Growth growth = testing::growth(
            [](int n, const std::function<void()> &start) {
                QList<NotesLine> lines;
                for (int i = 0; i < n; ++i)
                    lines.append(line({run("item "), run(QString::number(i), {flag("b")})},
                                      block(i % 2 ? "ul" : "ol")));
                const NotesDocument doc = document(lines);
                const QString json = toRichJson(doc);
                start();
                const std::optional<NotesDocument> back = fromRichJson(json);
                QVERIFY(back);
                QVERIFY(*back == doc);
            },
            25000);
        // The description is logged even when the check passes, so the timings show up in the test
        // output.
        qInfo("%s", qPrintable(growth.describe()));
        QVERIFY2(growth.linear(), qPrintable(growth.describe()));
    }

    void wideEmbedObjectIsRefusedInLinearTime()
    {
        const testing::Growth growth = testing::growth(
            [](int n, const std::function<void()> &start) {
                QString fields;
                // One embed object with n numeric fields named k0 to kn-1 follows the required
                // _type and _inline keys.
                for (int i = 0; i < n; ++i)
                    fields += QStringLiteral(",\"k%1\":0").arg(i);
                const QString json = QStringLiteral(R"([{"insert":{"_type":"x","_inline":true)") + fields +
                                     QStringLiteral("}}]");
                start();
                // The reader must reach its refusal in time that grows linearly with the number of
                // fields.
                QVERIFY(!fromRichJson(json));
            },
            50000);
        qInfo("%s", qPrintable(growth.describe()));
        QVERIFY2(growth.linear(), qPrintable(growth.describe()));
    }
};

// QTEST_APPLESS_MAIN runs the tests without creating an application object, since they use no
// widgets or event loop.
QTEST_APPLESS_MAIN(TestNotesJson)
#include "tst_notes_json.moc"
