/*
 * Checks that a notes document written into a QTextDocument by writeNotesDocument reads back
 * unchanged through readNotesDocument and toRichJson, across text, marks, line attributes, embeds
 * and odd characters. Other tests cover how broken surrogate pairs are read, how block formats
 * follow line attributes, and how readNotesSelection and insertNotesFragment carry a selection,
 * with its attributes, to another position or document. Each test builds its own QTextDocument, so
 * no test shares state with another.
 */
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "notes/notes_text_document.h"
#include "notes/notes_text_edits.h"
#include "notes_builders.h"

using namespace quorvel;

namespace {

// Reads the model back out of the editor document and serialises it, so a whole document can be
// compared as one string in the stored format.
QString jsonOf(const QTextDocument &document)
{
    return toRichJson(readNotesDocument(document));
}

} // namespace

// The notes document inside a QTextDocument: what the editor opens is what it saves.
class TestNotesTextDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Opening stored JSON in the editor's document and reading it back gives the same JSON,
    // byte for byte: everything the model holds survives, shown or not.
    void storedJsonSurvivesTheEditor_data()
    {
        QTest::addColumn<QString>("json");
        // Each row's JSON must parse with fromRichJson, or the test stops at its QVERIFY.
        const auto row = [](const char *name, const QString &json) { QTest::newRow(name) << json; };
        row("empty", R"([{"insert":"\n"}])");
        row("paragraphs and empty lines", R"([{"insert":"one\n\n\ntwo\n"}])");
        // Mixes a heading line, a bold run, a linked run and a ticked checklist line in one
        // document.
        row("the stored example",
            singleQuoted("[{'insert':'Plan'},{'insert':'\\n','attributes':{'heading':2}},{'insert':'Ask '},"
                         "{'insert':'first','attributes':{'b':true}},{'insert':' and read '},"
                         "{'insert':'the "
                         "doc','attributes':{'a':'https://example.com/doc'}},{'insert':'\\nSend report'},"
                         "{'insert':'\\n','attributes':{'block':'cl','checked':true}}]"));
        row("every inline mark",
            R"([{"insert":"b","attributes":{"b":true}},{"insert":"i","attributes":{"i":true}},)"
            R"({"insert":"u","attributes":{"u":true}},{"insert":"s","attributes":{"s":true}},)"
            R"({"insert":"c","attributes":{"c":true}},{"insert":"a","attributes":{"a":"mailto:x@y.z"}},)"
            R"({"insert":"\n"}])");
        // The same two marks appear in opposite orders on neighbouring runs; the JSON comparison
        // is exact, so each run must keep the order its marks were stored in.
        row("marks in either order",
            R"([{"insert":"x","attributes":{"i":true,"b":true}},{"insert":"y","attributes":{"b":true,"i":true}},)"
            R"({"insert":"\n"}])");
        // The colour values include one beyond the 32-bit signed range and a negative one; both
        // must come back exactly as written.
        row("colours", R"([{"insert":"red","attributes":{"fg":4294901760,"bg":-16711936}},{"insert":"\n"}])");
        row("headings 1 to 6",
            R"([{"insert":"1"},{"insert":"\n","attributes":{"heading":1}},{"insert":"2"},)"
            R"({"insert":"\n","attributes":{"heading":2}},{"insert":"3"},{"insert":"\n","attributes":{"heading":3}},)"
            R"({"insert":"4"},{"insert":"\n","attributes":{"heading":4}},{"insert":"5"},)"
            R"({"insert":"\n","attributes":{"heading":5}},{"insert":"6"},{"insert":"\n","attributes":{"heading":6}}])");
        row("every block kind",
            R"([{"insert":"o"},{"insert":"\n","attributes":{"block":"ol"}},{"insert":"u"},)"
            R"({"insert":"\n","attributes":{"block":"ul"}},{"insert":"c"},{"insert":"\n","attributes":{"block":"cl"}},)"
            R"({"insert":"q"},{"insert":"\n","attributes":{"block":"quote"}},{"insert":"x = 1"},)"
            R"({"insert":"\n","attributes":{"block":"code"}}])");
        // Right-to-left text, each non-default alignment, and indentation both alone and combined
        // with a list block.
        row("direction, alignment and indentation",
            R"([{"insert":"שלום"},{"insert":"\n","attributes":{"direction":"rtl","alignment":"right"}},)"
            R"({"insert":"mid"},{"insert":"\n","attributes":{"alignment":"center"}},{"insert":"full"},)"
            R"({"insert":"\n","attributes":{"alignment":"justify","indent":3}},{"insert":"deep"},)"
            R"({"insert":"\n","attributes":{"indent":8,"block":"ul"}}])");
        // Line attributes are listed in an arbitrary order, and the exact comparison requires that
        // order to be kept.
        row("line attributes in stored order",
            R"([{"insert":"x"},{"insert":"\n","attributes":{"checked":true,"indent":1,"block":"cl","heading":4}}])");
        // A block embed standing between lines, and an inline embed that carries a nested map and
        // a bold mark.
        row("embeds",
            R"([{"insert":"above\n"},{"insert":{"_type":"hr","_inline":false}},{"insert":"\nimg "},)"
            R"({"insert":{"_type":"image","_inline":true,"source":"a.png","size":{"w":2}},"attributes":{"b":true}},)"
            R"({"insert":" after\n"}])");
        // Carriage returns, a paragraph separator and characters given as raw UTF-8 bytes, some
        // inside a bold run; the editor cannot hold these as plain block text, yet they must come
        // back exactly.
        row("characters a block cannot hold", "[{\"insert\":\"a\\rb\\u2029c\xEF\xB7\x90"
                                              "d\xEF\xB7\x91"
                                              "e\\r\"},{\"insert\":\"\\r\\r\",\"attributes\":{\"b\":true}},"
                                              "{\"insert\":\"\\n\"}]");
        // A tab, an escaped NUL and further characters given as raw UTF-8 bytes, all on one plain
        // line.
        row("other odd characters", "[{\"insert\":\"tab\\there \xE2\x80\xA8 line \xEF\xBF\xBC object "
                                    "\xF0\x9F\x98\x80 \\u0000 nul\\n\"}]");
    }
    void storedJsonSurvivesTheEditor()
    {
        QFETCH(QString, json);
        // The comparisons below use the parsed model and its own serialisation, not the raw row
        // text.
        const std::optional<NotesDocument> stored = fromRichJson(json);
        QVERIFY(stored);
        QTextDocument edited;
        writeNotesDocument(*stored, edited);
        // Checks the model first, then its stored JSON form, against what was written.
        QCOMPARE(readNotesDocument(edited), *stored);
        QCOMPARE(jsonOf(edited), toRichJson(*stored));
        // One QTextBlock per model line; a line break turning into an extra block would make these
        // counts differ.
        QCOMPARE(edited.blockCount(), stored->lines.size());
        // Writing the document leaves no undo step, so a first undo in the editor cannot take the
        // loaded content away.
        QVERIFY(!edited.isUndoAvailable());
    }

    // Half of a character (a cut through a surrogate pair, a bad paste) cannot be stored:
    // it reads as U+FFFD, whole characters around it stay as they are.
    void halfCharactersReadAsReplacement()
    {
        QTextDocument edited;
        writeNotesDocument(NotesDocument{}, edited);
        QTextCursor cursor(&edited);
        const QString face = QStringLiteral("\U0001F600");
        // The inserted UTF-16 units are: a whole pair, a lone high surrogate, 'x', a lone low
        // surrogate, and a whole pair. Each half is therefore cut off from its partner by other
        // text.
        cursor.insertText(face + face.left(1) + QStringLiteral("x") + face.right(1) + face);
        const NotesDocument read = readNotesDocument(edited);
        // Each lone half becomes one U+FFFD, and the two whole pairs on the outside stay intact.
        QCOMPARE(read, document({line({run(face + QStringLiteral("\uFFFDx\uFFFD") + face)})}));
        // The repaired text must also survive a round trip through JSON.
        QCOMPARE(fromRichJson(toRichJson(read)), std::optional(read));
    }

    // The layout follows the line attributes; reading ignores it.
    void layoutFollowsTheLine()
    {
        QTextDocument edited;
        // Four lines: right-to-left with right alignment, right-to-left alone, a bullet item and a
        // code line.
        writeNotesDocument(document({line("r", {text("direction", "rtl"), text("alignment", "right")}),
                                     line("l", {text("direction", "rtl")}), line("i", block("ul")),
                                     line("c", block("code"))}),
                           edited);
        const QTextBlockFormat rtl = edited.findBlockByNumber(0).blockFormat();
        QCOMPARE(rtl.layoutDirection(), Qt::RightToLeft);
        // AlignAbsolute pins the side, so right stays right instead of flipping with the text
        // direction.
        QCOMPARE(rtl.alignment(), Qt::AlignRight | Qt::AlignAbsolute);
        // A right-to-left line with no alignment attribute is laid out at the absolute left.
        QCOMPARE(edited.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignLeft | Qt::AlignAbsolute);
        // List and code lines only need some left margin; the test does not fix its size.
        QVERIFY(edited.findBlockByNumber(2).blockFormat().leftMargin() > 0);
        QVERIFY(edited.findBlockByNumber(3).blockFormat().leftMargin() > 0);
    }

    // Copying a selection and pasting it elsewhere keeps its attributes; a copied line break
    // brings its line's attributes, the line pasted into keeps its own after the paste.
    void copyAndPaste_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("expected");
        const QString marked =
            QStringLiteral(R"([{"insert":"ab","attributes":{"b":true}},{"insert":"cd\n"}])");
        // Copies positions 1 to 3, which are bold "b" and plain "c", and pastes them at 4, just
        // before the line break. Each copied character keeps its own marks.
        QTest::newRow("part of a run") << marked << 1 << 3 << 4
                                       << R"([{"insert":"ab","attributes":{"b":true}},{"insert":"cd"},)"
                                          R"({"insert":"b","attributes":{"b":true}},{"insert":"c\n"}])";
        const QString lines = QStringLiteral(
            R"([{"insert":"head"},{"insert":"\n","attributes":{"heading":1}},{"insert":"item"},)"
            R"({"insert":"\n","attributes":{"block":"ul"}},{"insert":"plain\n"}])");
        // Positions 0 to 5 are "head" and its break. Pasted at 10, the start of "plain", the copy
        // adds a heading-1 line while "plain" stays plain.
        QTest::newRow("a whole line with its break")
            << lines << 0 << 5 << 10
            << R"([{"insert":"head"},{"insert":"\n","attributes":{"heading":1}},{"insert":"item"},)"
               R"({"insert":"\n","attributes":{"block":"ul"}},{"insert":"head"},)"
               R"({"insert":"\n","attributes":{"heading":1}},{"insert":"plain\n"}])";
        // Positions 2 to 7 are "ad", the heading's break and "it". Pasted at 7 inside "item", the
        // "it" before the caret joins "ad" under the copied heading 1, and "item" keeps its
        // bullet.
        QTest::newRow("across lines into a list item")
            << lines << 2 << 7 << 7
            << R"([{"insert":"head"},{"insert":"\n","attributes":{"heading":1}},{"insert":"itad"},)"
               R"({"insert":"\n","attributes":{"heading":1}},{"insert":"item"},)"
               R"({"insert":"\n","attributes":{"block":"ul"}},{"insert":"plain\n"}])";
        const QString embed =
            QStringLiteral(R"([{"insert":"x"},{"insert":{"_type":"hr","_inline":false}},{"insert":"\n"}])");
        // Positions 1 to 2 hold only the block embed; pasting it at 0 puts a copy before "x".
        QTest::newRow("an embed") << embed << 1 << 2 << 0
                                  << R"([{"insert":{"_type":"hr","_inline":false}},{"insert":"x"},)"
                                     R"({"insert":{"_type":"hr","_inline":false}},{"insert":"\n"}])";
    }
    void copyAndPaste()
    {
        QFETCH(QString, json);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, at);
        QFETCH(QString, expected);
        QTextDocument edited;
        writeNotesDocument(*fromRichJson(json), edited);
        QTextCursor selection(&edited);
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        // The copy is a NotesDocument taken from the selection, and the paste below inserts that
        // model at the target position.
        const NotesDocument copied = readNotesSelection(selection);
        QTextCursor target(&edited);
        target.setPosition(at);
        insertNotesFragment(target, copied);
        QCOMPARE(jsonOf(edited), expected);
    }

    // Everything selected and pasted into an empty document is the same document.
    void selectAllCopiesEverything()
    {
        // A checklist line with an italic run and an hr embed, a centred line whose whole text is
        // a carriage return, and a plain last line.
        const NotesDocument original =
            document({line({run("a", {flag("i")}), embedRun({QStringLiteral("hr"), false, {}})}, block("cl")),
                      line("\r", {text("alignment", "center")}), line("end")});
        QTextDocument source;
        writeNotesDocument(original, source);
        QTextCursor all(&source);
        all.select(QTextCursor::Document);
        // A selection over the whole document reads as the whole model, including the last line's
        // attributes.
        QCOMPARE(readNotesSelection(all), original);

        QTextDocument target;
        writeNotesDocument(NotesDocument{}, target);
        QTextCursor at(&target);
        // Pasting into the single empty line of a new document must leave no extra line and must
        // not keep that line's attributes.
        insertNotesFragment(at, readNotesSelection(all));
        QCOMPARE(readNotesDocument(target), original);
    }
};

QTEST_MAIN(TestNotesTextDocument)
#include "tst_notes_text_document.moc"
