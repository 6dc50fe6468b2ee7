/*
 * Drives the editor's edit functions on a QTextDocument filled by writeNotesDocument, and compares
 * the result as stored JSON. The run helper turns a '|'-separated script into calls on one cursor,
 * so each data row only states a start document, the steps and the expected JSON. The edit test
 * then undoes every step and expects the start again. Further tests type into empty documents to
 * check prefix, autolink and direction rules, inspect formatStateAt, and apply seeded random
 * edits, checking after each one that the document round-trips through JSON and through a fresh
 * editor document.
 */
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "notes/notes_markdown.h"
#include "notes/notes_text_document.h"
#include "notes/notes_text_edits.h"
#include "notes_builders.h"

using namespace quorvel;

namespace {

// Serialises what the editor document holds, in the same form the expected strings are written in.
QString jsonOf(const QTextDocument &document)
{
    return toRichJson(readNotesDocument(document));
}

// Runs '|'-separated steps on the cursor: bold, italic, underline, strike, code, heading:N,
// block:KIND, checked, link:ADDRESS (empty unlinks), type:TEXT, select:FROM-TO, caret:N.
void run(QTextCursor &cursor, const QString &script)
{
    // SkipEmptyParts drops empty steps, so a trailing or doubled '|' is harmless; a literal '|'
    // can never be typed through a script.
    for (const QString &step : script.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString name = step.section(QLatin1Char(':'), 0, 0);
        const QString arg = step.section(QLatin1Char(':'), 1);
        // An unknown step name fails the test through QFAIL, which only returns from run, not from
        // the calling test.
        if (name == QLatin1String("bold"))
            toggleInline(cursor, u"b");
        else if (name == QLatin1String("italic"))
            toggleInline(cursor, u"i");
        else if (name == QLatin1String("underline"))
            toggleInline(cursor, u"u");
        else if (name == QLatin1String("strike"))
            toggleInline(cursor, u"s");
        else if (name == QLatin1String("code"))
            toggleInline(cursor, u"c");
        else if (name == QLatin1String("heading"))
            setHeading(cursor, arg.toInt());
        else if (name == QLatin1String("block"))
            toggleBlock(cursor, arg);
        else if (name == QLatin1String("checked"))
            toggleChecked(cursor);
        else if (name == QLatin1String("link"))
            setLink(cursor, arg);
        else if (name == QLatin1String("type"))
            typeText(cursor, arg);
        else if (name == QLatin1String("select")) {
            // FROM becomes the anchor and TO the position, so "select:6-11" selects the five
            // characters between 6 and 11.
            cursor.setPosition(arg.section(QLatin1Char('-'), 0, 0).toInt());
            cursor.setPosition(arg.section(QLatin1Char('-'), 1, 1).toInt(), QTextCursor::KeepAnchor);
        } else if (name == QLatin1String("caret"))
            cursor.setPosition(arg.toInt());
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

} // namespace

// The editor's edits on its document: each changes exactly the attributes it names, in
// the stored form, and can be undone.
class TestNotesTextEdits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a start document, a script for run, and the JSON expected afterwards.
    void edits_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        const QString hello = QStringLiteral(R"([{"insert":"hello world\n"}])");
        QTest::newRow("bold a word")
            << hello << "select:0-5|bold"
            << R"([{"insert":"hello","attributes":{"b":true}},{"insert":" world\n"}])";
        // Marks applied one after another are stored in that order: italic, bold, underline.
        QTest::newRow("marks keep the order they were given")
            << hello << "select:0-5|italic|bold|underline"
            << R"([{"insert":"hello","attributes":{"i":true,"b":true,"u":true}},{"insert":" world\n"}])";
        // Positions 0 to 5 span plain "he" and italic-bold "llo". Because not all of it is bold,
        // bold is added where it is missing, and "llo" keeps its existing order i, b.
        QTest::newRow("bold over partly bold makes all bold")
            << R"([{"insert":"he"},{"insert":"llo","attributes":{"i":true,"b":true}},{"insert":"\n"}])"
            << "select:0-5|bold"
            << R"([{"insert":"he","attributes":{"b":true}},)"
               R"({"insert":"llo","attributes":{"i":true,"b":true}},{"insert":"\n"}])";
        // Every selected character is already bold here, so the toggle removes b and leaves the
        // italic.
        QTest::newRow("bold over all bold takes it off")
            << R"([{"insert":"he","attributes":{"b":true}},{"insert":"llo","attributes":{"i":true,"b":true}},)"
               R"({"insert":"\n"}])"
            << "select:0-5|bold"
            << R"([{"insert":"he"},{"insert":"llo","attributes":{"i":true}},{"insert":"\n"}])";
        QTest::newRow("strike and code")
            << hello << "select:6-11|strike|code"
            << R"([{"insert":"hello "},{"insert":"world","attributes":{"s":true,"c":true}},)"
               R"({"insert":"\n"}])";
        // Bold at a collapsed caret changes no text; it applies only to what is typed next, here
        // "!" after "hello".
        QTest::newRow("bold at the caret, then typed")
            << hello << "caret:5|bold|type:!"
            << R"([{"insert":"hello"},{"insert":"!","attributes":{"b":true}},)"
               R"({"insert":" world\n"}])";
        QTest::newRow("link the selection")
            << hello << "select:6-11|link:https://example.com"
            << singleQuoted("[{'insert':'hello '},"
                            "{'insert':'world','attributes':{'a':'https://example.com'}},"
                            "{'insert':'\\n'}]");
        // An empty link argument removes the a attribute and keeps the other marks.
        QTest::newRow("unlink") << R"([{"insert":"x","attributes":{"b":true,"a":"u"}},{"insert":"\n"}])"
                                << "select:0-1|link:"
                                << R"([{"insert":"x","attributes":{"b":true}},{"insert":"\n"}])";
        // At position 1 the caret is at the end of the linked run, and text typed there is not
        // linked.
        QTest::newRow("typing after a link is not linked")
            << R"([{"insert":"x","attributes":{"a":"u"}},{"insert":"\n"}])"
            << "caret:1|type:y"
            << R"([{"insert":"x","attributes":{"a":"u"}},{"insert":"y\n"}])";
        // At position 1, between "x" and "z", both neighbours are linked, so "y" joins the link.
        QTest::newRow("typing inside a link is")
            << R"([{"insert":"xz","attributes":{"a":"u"}},{"insert":"\n"}])"
            << "caret:1|type:y"
            << R"([{"insert":"xyz","attributes":{"a":"u"}},{"insert":"\n"}])";
        const QString two = QStringLiteral(R"([{"insert":"one\ntwo\n"}])");
        // Positions 1 to 5 reach from the first line into the second, so both lines get heading 2.
        QTest::newRow("heading on two lines")
            << two << "select:1-5|heading:2"
            << R"([{"insert":"one"},{"insert":"\n","attributes":{"heading":2}},)"
               R"({"insert":"two"},{"insert":"\n","attributes":{"heading":2}}])";
        // Heading 0 removes only the heading; the bullet block stays.
        QTest::newRow("Normal takes the heading off")
            << R"([{"insert":"one"},{"insert":"\n","attributes":{"heading":2,"block":"ul"}}])"
            << "caret:0|heading:0"
            << R"([{"insert":"one"},{"insert":"\n","attributes":{"block":"ul"}}])";
        // Mixed lines under a list toggle all become the requested kind instead of being toggled
        // off.
        QTest::newRow("list over mixed lines")
            << R"([{"insert":"one"},{"insert":"\n","attributes":{"block":"ul"}},{"insert":"two\n"}])"
            << "select:0-5|block:ol"
            << R"([{"insert":"one"},{"insert":"\n","attributes":{"block":"ol"}},)"
               R"({"insert":"two"},{"insert":"\n","attributes":{"block":"ol"}}])";
        // The only selected line is already a bullet, so the toggle removes the block and keeps
        // the indent.
        QTest::newRow("list over a list takes it off")
            << R"([{"insert":"one"},{"insert":"\n","attributes":{"indent":1,"block":"ul"}}])"
            << "caret:1|block:ul"
            << R"([{"insert":"one"},{"insert":"\n","attributes":{"indent":1}}])";
        // Leaving the checklist drops checked along with cl.
        QTest::newRow("a ticked item becoming a bullet is not ticked")
            << R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"cl","checked":true}}])"
            << "caret:0|block:ul"
            << R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"ul"}}])";
        // Positions 0 to 5 reach all three lines. Each checklist line's tick flips on its own, and
        // plain "c" gets no tick.
        QTest::newRow("tick and untick")
            << R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"cl"}},{"insert":"b"},)"
               R"({"insert":"\n","attributes":{"block":"cl","checked":true}},{"insert":"c\n"}])"
            << "select:0-5|checked"
            << R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"cl","checked":true}},{"insert":"b"},)"
               R"({"insert":"\n","attributes":{"block":"cl"}},{"insert":"c\n"}])";
        // Return at position 0 inserts a plain empty line above, and the heading stays on the line
        // holding "T".
        QTest::newRow("Return at the start of a heading keeps the heading below")
            << R"([{"insert":"T"},{"insert":"\n","attributes":{"heading":1}}])"
            << "caret:0|type:\n"
            << R"([{"insert":"\nT"},{"insert":"\n","attributes":{"heading":1}}])";
        // On a ticked checklist item, the new line above is still a checklist item but starts
        // unticked.
        QTest::newRow("Return at the start of a ticked item adds an unticked one above")
            << R"([{"insert":"T"},{"insert":"\n","attributes":{"block":"cl","checked":true}}])"
            << "caret:0|type:\n"
            << R"([{"insert":"\n","attributes":{"block":"cl"}},{"insert":"T"},)"
               R"({"insert":"\n","attributes":{"block":"cl","checked":true}}])";
        // Position 5 is inside "two", so the second toggle changes only that line.
        QTest::newRow("quote and code")
            << two << "caret:0|block:quote|caret:5|block:code"
            << R"([{"insert":"one"},{"insert":"\n","attributes":{"block":"quote"}},)"
               R"({"insert":"two"},{"insert":"\n","attributes":{"block":"code"}}])";
    }
    void edits()
    {
        QFETCH(QString, start);
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QTextDocument edited;
        // The script then runs on one cursor that starts at position 0.
        writeNotesDocument(*fromRichJson(start), edited);
        QTextCursor cursor(&edited);
        run(cursor, script);
        QCOMPARE(jsonOf(edited), expected);
        // Every edit must be undoable: undoing until nothing is left must give back the start,
        // compared in its re-serialised form.
        while (edited.isUndoAvailable())
            edited.undo();
        QCOMPARE(jsonOf(edited), toRichJson(*fromRichJson(start)));
    }

    // Typing rules, typed into an empty document.
    void typingRules_data()
    {
        // Each row types its whole text in one typeText call into an empty document.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *typed, const QString &expected) {
            QTest::newRow(name) << QString::fromUtf8(typed) << expected;
        };
        // At the start of a line, "- " or "* " turns the line into a bullet and removes the prefix
        // itself.
        row("dash", "- milk", R"([{"insert":"milk"},{"insert":"\n","attributes":{"block":"ul"}}])");
        row("star", "* milk", R"([{"insert":"milk"},{"insert":"\n","attributes":{"block":"ul"}}])");
        // Return continues a numbered list, so the new line is also an ol item.
        row("numbered, continued by Return", "1. one\ntwo",
            R"([{"insert":"one"},{"insert":"\n","attributes":{"block":"ol"}},{"insert":"two"},)"
            R"({"insert":"\n","attributes":{"block":"ol"}}])");
        row("checklist, new items unticked", "[] a\nb",
            R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"cl"}},{"insert":"b"},)"
            R"({"insert":"\n","attributes":{"block":"cl"}}])");
        row("quote", "> said", R"([{"insert":"said"},{"insert":"\n","attributes":{"block":"quote"}}])");
        // Return after a heading gives a plain line.
        row("heading 1, not continued by Return", "# Title\nbody",
            R"([{"insert":"Title"},{"insert":"\n","attributes":{"heading":1}},{"insert":"body\n"}])");
        row("heading 2", "## A", R"([{"insert":"A"},{"insert":"\n","attributes":{"heading":2}}])");
        row("heading 3", "### A", R"([{"insert":"A"},{"insert":"\n","attributes":{"heading":3}}])");
        // Only one to three hashes make a heading; four stay as typed text.
        row("four hashes stay text", "#### A", R"([{"insert":"#### A\n"}])");
        row("backticks", "```x = 1", R"([{"insert":"x = 1"},{"insert":"\n","attributes":{"block":"code"}}])");
        // Three apostrophes start a code line just as three backticks do; two backticks are not
        // enough.
        row("apostrophes", "'''x", R"([{"insert":"x"},{"insert":"\n","attributes":{"block":"code"}}])");
        row("two backticks stay text", "``x", R"([{"insert":"``x\n"}])");
        row("not at the start of a line", "a - b", R"([{"insert":"a - b\n"}])");
        // Once the line is code, a following "- " is kept as text.
        row("no rules inside code", "```- x",
            R"([{"insert":"- x"},{"insert":"\n","attributes":{"block":"code"}}])");
        // The second Return, on the empty bullet item, turns that item into a plain line instead
        // of adding another item, and "b" lands there.
        row("Return on an empty item ends the list", "- a\n\nb",
            R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"ul"}},{"insert":"b\n"}])");
        row("after a heading the new line is plain", "# T\n",
            R"([{"insert":"T"},{"insert":"\n","attributes":{"heading":1}},{"insert":"\n"}])");
        // An address is linked once a following space or Return ends it, and the address itself
        // becomes the link target.
        row("a web address", "see https://example.com/x now",
            singleQuoted("[{'insert':'see "
                         "'},{'insert':'https://example.com/x','attributes':{'a':'https://example.com/x'}},"
                         "{'insert':' now\\n'}]"));
        // A www address gets an https scheme for its target, and the full stop before the space is
        // left out of the link.
        row("www, before the full stop", "go www.example.org. ",
            singleQuoted(
                "[{'insert':'go '},{'insert':'www.example.org','attributes':{'a':'https://www.example.org'}},"
                "{'insert':'. \\n'}]"));
        // Return also ends an address; the JSON shows the new empty line after it.
        row("an address ended by Return", "http://a.b\n",
            singleQuoted("[{'insert':'http://a.b','attributes':{'a':'http://a.b'}},{'insert':'\\n\\n'}]"));
        row("no link in code", "```https://a.b c",
            singleQuoted("[{'insert':'https://a.b c'},{'insert':'\\n','attributes':{'block':'code'}}]"));
        row("not an address", "www. and https:// ", singleQuoted("[{'insert':'www. and https:// \\n'}]"));
        // A line whose first strong letters are right-to-left gets rtl direction and right
        // alignment.
        row("right-to-left line", "שלום עולם",
            R"([{"insert":"שלום עולם"},{"insert":"\n","attributes":{"direction":"rtl","alignment":"right"}}])");
        // Digits do not decide the direction, so the right-to-left word after 42 decides it.
        row("right-to-left after a number", "42 مرحبا",
            R"([{"insert":"42 مرحبا"},{"insert":"\n","attributes":{"direction":"rtl","alignment":"right"}}])");
        // A left-to-right first word keeps the line plain, even with right-to-left text later in
        // the line.
        row("left-to-right first", "abc שלום", R"([{"insert":"abc שלום\n"}])");
    }
    void typingRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QTextDocument edited;
        writeNotesDocument(NotesDocument{}, edited);
        QTextCursor cursor(&edited);
        typeText(cursor, typed);
        QCOMPARE(jsonOf(edited), expected);
    }

    // "1." then a space at the start of an empty line: the first item of a numbered list,
    // without the "1.".
    void numberedPrefixIsRemoved()
    {
        QTextDocument edited;
        // The last line is empty, and moving to End puts the cursor on that line's only position.
        writeNotesDocument(document({line("above"), line("")}), edited);
        QTextCursor cursor(&edited);
        cursor.movePosition(QTextCursor::End);
        // The prefix is consumed as soon as the space is typed, leaving the line empty but already
        // an ol item.
        typeText(cursor, QStringLiteral("1. "));
        QCOMPARE(edited.lastBlock().text(), QString());
        QCOMPARE(lineAttributesOf(edited.lastBlock()), block("ol"));
        // The toolbar state at the caret already reports the numbered list.
        QCOMPARE(formatStateAt(cursor).block, QStringLiteral("ol"));
    }

    // What the toolbar shows for a caret and for selections.
    void formatState()
    {
        // Positions: "a" 0 and "b" 1 (both bold and linked), "c" 2 (bold), break 3 of a heading-3
        // bullet line, "d" 4, break 5 of a plain bullet line.
        QTextDocument edited;
        writeNotesDocument(
            *fromRichJson(QStringLiteral(
                R"([{"insert":"ab","attributes":{"b":true,"a":"u"}},{"insert":"c","attributes":{"b":true}},)"
                R"({"insert":"\n","attributes":{"heading":3,"block":"ul"}},{"insert":"d"},)"
                R"({"insert":"\n","attributes":{"block":"ul"}}])")),
            edited);
        QTextCursor cursor(&edited);
        // With the caret at 1, between the two linked bold characters, the state is bold, link
        // "u", heading 3 and bullet.
        cursor.setPosition(1);
        QCOMPARE(formatStateAt(cursor),
                 (NotesFormatState{{QStringLiteral("b")}, QStringLiteral("u"), 3, QStringLiteral("ul")}));
        cursor.setPosition(0);
        // Selecting 0 to 3 covers "abc": all of it is bold, but "c" is not linked, so the link is
        // reported empty.
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        QCOMPARE(formatStateAt(cursor),
                 (NotesFormatState{{QStringLiteral("b")}, QString(), 3, QStringLiteral("ul")}));
        // Extending to 5 adds "d", which is not bold, so no mark is common; heading 3 and bullet
        // are still reported.
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        QCOMPARE(formatStateAt(cursor), (NotesFormatState{{}, QString(), 3, QStringLiteral("ul")}));
        // With the caret at 5, the end of the second line, there are no marks and no heading, only
        // the bullet.
        cursor.setPosition(5);
        QCOMPARE(formatStateAt(cursor), (NotesFormatState{{}, QString(), 0, QStringLiteral("ul")}));
    }

    // Random edits, typing and pastes, each followed by a check that the document reads
    // back through its stored JSON to itself and that a fresh editor document holds it the
    // same way; at the end, undoing everything gives the document it started from.
    void randomEditsAlwaysSave_data()
    {
        // Fixed seeds make each row reproducible, so a failing row replays the same edits.
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 42u, 2024u, 90210u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void randomEditsAlwaysSave()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        // The pieces include typing-rule prefixes, addresses, right-to-left text, and control and
        // special characters the document must cope with.
        const QStringList pieces = {
            QStringLiteral("a"),
            QStringLiteral("word "),
            QStringLiteral(" "),
            QStringLiteral("\n"),
            QStringLiteral("- "),
            QStringLiteral("1. "),
            QStringLiteral("[] "),
            QStringLiteral("> "),
            QStringLiteral("## "),
            QStringLiteral("```"),
            QStringLiteral("''"),
            QStringLiteral("'"),
            QStringLiteral("https://x.io/p "),
            QStringLiteral("www.a.bc "),
            QStringLiteral("שלום "),
            QStringLiteral("\r"),
            QStringLiteral("\u2029"),
            QStringLiteral("\u2028"),
            QStringLiteral("\ufdd0"),
            QStringLiteral("\ufffc"),
            QStringLiteral("\U0001F600"),
            QStringLiteral("\t"),
        };
        const QStringList flags = {QStringLiteral("b"), QStringLiteral("i"), QStringLiteral("u"),
                                   QStringLiteral("s"), QStringLiteral("c")};
        const QStringList kinds = {QStringLiteral("ol"), QStringLiteral("ul"), QStringLiteral("cl"),
                                   QStringLiteral("code"), QStringLiteral("quote")};
        // The start holds a bold, coloured run on a centred, indented line and a line with an hr
        // embed, so the final undo must restore attributes as well as text.
        const NotesDocument start = document({line({run("start", {flag("b"), number("fg", 255)})},
                                                   {text("alignment", "center"), number("indent", 2)}),
                                              line({embedRun({QStringLiteral("hr"), false, {}})})});
        QTextDocument edited;
        writeNotesDocument(start, edited);
        QTextCursor cursor(&edited);
        for (int step = 0; step < 400; ++step) {
            // characterCount includes the document's final paragraph separator, so the last cursor
            // position is characterCount() - 1, and positions are drawn from 0 to length.
            const int length = edited.characterCount() - 1;
            const int a = random.bounded(length + 1);
            // One time in three a second random position is drawn, giving a selection in either
            // direction; otherwise the cursor is a caret at a.
            const int b = random.bounded(3) == 0 ? random.bounded(length + 1) : a;
            cursor.setPosition(a);
            cursor.setPosition(b, QTextCursor::KeepAnchor);
            // Nine equally likely cases: typing takes three of them, each other edit takes one,
            // and the default deletes.
            switch (random.bounded(9)) {
            case 0:
            case 1:
            case 2:
                typeText(cursor, pieces[random.bounded(pieces.size())]);
                break;
            case 3:
                toggleInline(cursor, flags[random.bounded(flags.size())]);
                // Typing after the toggle makes a caret-only toggle actually put a mark on text.
                typeText(cursor, QStringLiteral("t"));
                break;
            case 4:
                toggleBlock(cursor, kinds[random.bounded(kinds.size())]);
                break;
            case 5:
                // Headings 0 to 6, where 0 removes a heading, followed by a tick toggle on the
                // same lines.
                setHeading(cursor, random.bounded(7));
                toggleChecked(cursor);
                break;
            case 6:
                // Half the time a link is set; otherwise links are removed.
                setLink(cursor, random.bounded(2) ? QStringLiteral("https://q.example") : QString());
                break;
            case 7: {
                const NotesDocument copied = readNotesSelection(cursor);
                // length is still valid because reading the selection changed nothing; the paste
                // goes to a random position, possibly inside the copied range.
                cursor.setPosition(random.bounded(length + 1));
                insertNotesFragment(cursor, copied);
                break;
            }
            default:
                // Without a selection this acts like Backspace, which deletes nothing at position
                // 0.
                if (cursor.hasSelection())
                    cursor.removeSelectedText();
                else
                    cursor.deletePreviousChar();
                break;
            }
            const NotesDocument now = readNotesDocument(edited);
            const QString json = toRichJson(now);
            // After every step the model must survive its stored JSON and load into a new editor
            // document that gives the same JSON.
            QCOMPARE(fromRichJson(json), std::optional(now));
            QTextDocument reopened;
            writeNotesDocument(now, reopened);
            QCOMPARE(jsonOf(reopened), json);
            toMarkdown(now); // never fails either
        }
        // All 400 steps, including pastes and typing rules, must undo back to exactly the start
        // model.
        while (edited.isUndoAvailable())
            edited.undo();
        QCOMPARE(readNotesDocument(edited), start);
    }
};

QTEST_MAIN(TestNotesTextEdits)
#include "tst_notes_text_edits.moc"
