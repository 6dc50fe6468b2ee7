/*
 * Checks the conversion between NotesDocument and Markdown in both directions with Qt data-driven
 * tests. The writing rows pass a document built by the helpers to toMarkdown, and the reading rows
 * pass text to fromMarkdown. The round-trip rows run documents through both and expect them back
 * unchanged. The last test repeats awkward patterns at growing sizes and asks the growth helper
 * whether the time taken stays linear. The helpers md and headingListCode are shared by several
 * tests; md trims the writer's output so trailing newlines never enter a comparison.
 */
#include <QTest>

#include "notes/notes_markdown.h"
#include "notes_builders.h"
#include "quorvel/testing/growth.h"

using namespace quorvel;

namespace {

// Trims whitespace from both ends only, so the expected strings below carry no trailing newline.
// Blank lines and spaces inside the output survive, such as the two spaces before a line break in
// a middle line.
QString md(const NotesDocument &doc)
{
    return toMarkdown(doc).trimmed();
}

// Builds a four-line document: a level-2 heading, two bulleted lines and one code-block line.
// workedExample and the round-trip rows both use it, so the writer's spacing and the reader's
// parsing are checked against the same content.
NotesDocument headingListCode()
{
    return document({line("Plan", {number("heading", 2)}), line("milk", block("ul")),
                     line("bread", block("ul")), line("x = 1", block("code"))});
}

} // namespace

class TestNotesMarkdown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A heading, a bulleted list and a code block: eight lines.
    void workedExample()
    {
        // The empty entries are the blank separator lines between the heading, the list and the
        // code block. Consecutive bulleted lines get no blank between them, and the two fence
        // lines wrap the single code line.
        const QStringList expected = {QStringLiteral("## Plan"),
                                      QString(),
                                      QStringLiteral("* milk"),
                                      QStringLiteral("* bread"),
                                      QString(),
                                      QStringLiteral("```"),
                                      QStringLiteral("x = 1"),
                                      QStringLiteral("```")};
        // Comparing lists of lines instead of whole strings makes a failure point at the line that
        // differs.
        QCOMPARE(md(headingListCode()).split(QLatin1Char('\n')), expected);
    }

    void writing_data()
    {
        // Each row pairs a document with the exact trimmed Markdown expected from it. The rows pin
        // where blank lines go, where markers sit around spaces, how inline marks nest and close,
        // and which attributes produce no output at all.
        QTest::addColumn<NotesDocument>("doc");
        QTest::addColumn<QString>("markdown");
        QTest::newRow("empty") << NotesDocument{} << QString();
        QTest::newRow("items apart by a blank line")
            << document({line("a"), line("b")}) << QStringLiteral("a\n\nb");
        // The trailing space of the bold run is moved outside the closing marker. The reading row
        // "closing mark never after a space" shows that a marker placed after a space would not be
        // read back as a close.
        QTest::newRow("bold run with a trailing space")
            << document({line({run("bold ", {flag("b")}), run("plain")})})
            << QStringLiteral("**bold** plain");
        QTest::newRow("leading space before the marker")
            << document({line({run("a"), run(" b", {flag("i")})})}) << QStringLiteral("a _b_");
        // The two spaces after the strikethrough marker come before the line break, not at the end
        // of the whole output, so md's trimming keeps them.
        QTest::newRow("spaces at the end of a line outside the markers")
            << document({line({run("a  ", {flag("s")})}), line("b")}) << QStringLiteral("~~a~~  \n\nb");
        // Numbers come from each line's position in the list, not from the document: three
        // consecutive ol lines give 1, 2 and 3.
        QTest::newRow("numbered list renumbered")
            << document({line("a", block("ol")), line("b", block("ol")), line("c", block("ol"))})
            << QStringLiteral("1. a\n2. b\n3. c");
        QTest::newRow("every quote line marked")
            << document({line("a", block("quote")), line("b", block("quote"))}) << QStringLiteral("> a\n> b");
        QTest::newRow("checklist as task list")
            << document({line("todo", block("cl")), line("done", {text("block", "cl"), flag("checked")})})
            << QStringLiteral("- [ ] todo\n- [x] done");
        // Lists of different kinds placed next to each other are split by a blank line, unlike
        // lines of one kind.
        QTest::newRow("adjacent blocks")
            << document({line("a", block("ul")), line("b", block("cl")), line("c", block("ol"))})
            << QStringLiteral("* a\n\n- [ ] b\n\n1. c");
        QTest::newRow("markers close at the end of each line")
            << document({line({run("a", {flag("b")})}), line({run("b", {flag("b")})})})
            << QStringLiteral("**a**\n\n**b**");
        // Runs x and y carry the same two flags in opposite order. The expected output has one
        // pair of each marker, with bold outside as in the first run, so a change in flag order
        // alone neither closes nor reopens a marker.
        QTest::newRow("bold and italic in stored order")
            << document({line({run("x", {flag("b"), flag("i")}), run("y", {flag("i"), flag("b")})})})
            << QStringLiteral("**_xy_**");
        // Bold ends after x while italic goes on, so italic is closed first, then bold, and italic
        // is reopened for y. Markers are always written strictly nested.
        QTest::newRow("marker ending first closes the inner ones")
            << document({line({run("x", {flag("b"), flag("i")}), run(" y", {flag("i")})})})
            << QStringLiteral("**_x_** _y_");
        // Two links with different targets are written as two separate link spans, with nothing
        // between them, rather than being merged.
        QTest::newRow("adjacent links stay apart")
            << document({line({run("a", {text("a", "u1")}), run("b", {text("a", "u2")})})})
            << QStringLiteral("[a](u1)[b](u2)");
        QTest::newRow("link holding bold")
            << document({line({run("x", {text("a", "https://e.org/(y)"), flag("b")})})})
            << QStringLiteral("[**x**](https://e.org/(y))");
        // Inline code is written innermost, so the bold markers wrap the backticks of b. Because b
        // adds bold, a and b are not merged under one code span.
        QTest::newRow("inline code innermost")
            << document({line({run("a", {flag("c")}), run("b", {flag("c"), flag("b")})})})
            << QStringLiteral("`a`**`b`**");
        // A run made only of spaces is written plain even when it is bold, so no marker pair
        // appears around blank text.
        QTest::newRow("spaces alone carry no markers")
            << document({line({run("a"), run("  ", {flag("b")}), run("c")})}) << QStringLiteral("a  c");
        // Underline, colours and the line's direction, alignment and indent have no Markdown form,
        // so only the text is written.
        QTest::newRow("no markers for underline, colour, direction, alignment, indent")
            << document({line({run("u", {flag("u"), number("fg", 5), number("bg", 6)})},
                              {text("direction", "rtl"), text("alignment", "right"), number("indent", 4)})})
            << QStringLiteral("u");
        // Inside a code block, the bold and code flags of the runs produce no markers. The empty
        // second code line becomes an empty line inside the fence.
        QTest::newRow("no inline markers in code blocks")
            << document({line({run("x", {flag("b")}), run("y", {flag("c")})}, block("code")),
                         line("", block("code"))})
            << QStringLiteral("```\nxy\n\n```");
        // A line that is both a heading and a numbered item gets the list marker first and the
        // heading hashes after it.
        QTest::newRow("block marker before heading")
            << document({line("h", {number("heading", 2), text("block", "ol")})})
            << QStringLiteral("1. ## h");
        // A line holding only a non-inline embed is written as an empty line. With the blank
        // separators on both sides, this puts four newlines between a and b.
        QTest::newRow("block embed line left out")
            << document({line("a"), line({embedRun({QStringLiteral("hr"), false, {}})}), line("b")})
            << QStringLiteral("a\n\n\n\nb");
        // Text that already looks like Markdown is written verbatim, with no escaping.
        QTest::newRow("Markdown typed by the user stays as is")
            << document({line("1. *not* [a](link) # x")}) << QStringLiteral("1. *not* [a](link) # x");
    }
    void writing()
    {
        QFETCH(NotesDocument, doc);
        QFETCH(QString, markdown);
        // The comparison goes through md, so the expected values leave out leading and trailing
        // whitespace.
        QCOMPARE(md(doc), markdown);
    }

    void reading_data()
    {
        // Each row pairs Markdown text with the document the reader must build from it. The rows
        // cover which prefixes start a line block, how blank lines collapse, and how inline marks
        // open, nest and close.
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<NotesDocument>("doc");
        QTest::newRow("empty") << QString() << NotesDocument{};
        QTest::newRow("heading and bulleted list")
            << QStringLiteral("## Plan\n* milk")
            << document({line("Plan", {number("heading", 2)}), line("milk", block("ul"))});
        // When reading, only the asterisk form starts a bulleted line; a leading dash stays part
        // of the text.
        QTest::newRow("dash is not a list marker") << QStringLiteral("- milk") << document({line("- milk")});
        // Blank lines between content lines are dropped entirely, so the writer's separator lines
        // do not come back as empty lines in the document.
        QTest::newRow("blank lines collapse")
            << QStringLiteral("a\n\n\n\nb") << document({line("a"), line("b")});
        // Blank lines at the very start do not vanish; they collapse into a single empty line.
        QTest::newRow("leading blank line kept once")
            << QStringLiteral("\n\na") << document({line(""), line("a")});
        // Any starting number is accepted, a closing parenthesis works like a dot, and leading
        // spaces are allowed. A missing space after the dot leaves the line as plain text.
        QTest::newRow("numbered forms")
            << QStringLiteral("3. a\n  7) b\n1.c")
            << document({line("a", block("ol")), line("b", block("ol")), line("1.c")});
        // A bullet needs a space after the asterisk. An asterisk and a space on their own give an
        // empty bulleted line.
        QTest::newRow("bullet needs a space")
            << QStringLiteral("*x\n* ") << document({line("*x"), line("", block("ul"))});
        // The quote marker works with or without a space after it. A heading after the marker
        // keeps both attributes, but a list marker after it gives a bulleted line without the
        // quote. A bare marker gives an empty quote line.
        QTest::newRow("quote") << QStringLiteral(">a\n>   ## h\n> * l\n>")
                               << document({line("a", block("quote")),
                                            line("h", {text("block", "quote"), number("heading", 2)}),
                                            line("l", block("ul")), line("", block("quote"))});
        // A heading marker needs no space after it. Seven hashes, or hashes followed only by a
        // space, stay as text.
        QTest::newRow("headings") << QStringLiteral("#tag\n###### six\n####### seven\n## ")
                                  << document({line("tag", {number("heading", 1)}),
                                               line("six", {number("heading", 6)}), line("####### seven"),
                                               line("## ")});
        // Lines inside a fence are taken verbatim, with no mark or block parsing. The word after
        // the opening fence is dropped, and an indented closing fence still closes the block.
        QTest::newRow("code block verbatim")
            << QStringLiteral("```js\n**a**\n\n> b\n  ```\nc")
            << document({line("**a**", block("code")), line("", block("code")), line("> b", block("code")),
                         line("c")});
        // Three markers in a row, or two nested pairs, give bold plus italic. The order of the
        // flags follows the outer marker: italic first for a triple or an outer single, bold first
        // for an outer double.
        QTest::newRow("bold italic, both forms")
            << QStringLiteral("***a*** _**b**_ **_c_** __*d*__")
            << document({line({run("a", {flag("i"), flag("b")}), run(" "), run("b", {flag("i"), flag("b")}),
                               run(" "), run("c", {flag("b"), flag("i")}), run(" "),
                               run("d", {flag("b"), flag("i")})})});
        QTest::newRow("bold, italic, strikethrough")
            << QStringLiteral("**a** __b__ *c* _d_ ~~e~~")
            << document({line({run("a", {flag("b")}), run(" "), run("b", {flag("b")}), run(" "),
                               run("c", {flag("i")}), run(" "), run("d", {flag("i")}), run(" "),
                               run("e", {flag("s")})})});
        // A backtick span keeps its content literally, so the bold and link syntax inside become
        // part of one code run.
        QTest::newRow("code reads nothing inside")
            << QStringLiteral("`**x** [a](b)`") << document({line({run("**x** [a](b)", {flag("c")})})});
        // A link target may hold balanced parentheses, and a quoted title is dropped. A target
        // with an unquoted space is not a link, so that span stays plain text.
        QTest::newRow("links, with a title and parentheses")
            << QStringLiteral("[t](https://e.org/(a)) [u](v \"title\") [w](x y)")
            << document({line({run("t", {text("a", "https://e.org/(a)")}), run(" "),
                               run("u", {text("a", "v")}), run(" [w](x y)")})});
        // A marker preceded by a space does not close, so none of the marks in this line pair up
        // and the whole line stays text.
        QTest::newRow("closing mark never after a space")
            << QStringLiteral("**a **b _c _d") << document({line("**a **b _c _d")});
        // Marks inside another mark's span add their flags to the outer one's. The spaces between
        // them keep only the outer flags.
        QTest::newRow("marks read inside marks")
            << QStringLiteral("**a _b_ [l](u) `c`** ~~x *y*~~")
            << document({line({run("a ", {flag("b")}), run("b", {flag("b"), flag("i")}),
                               run(" ", {flag("b")}), run("l", {flag("b"), text("a", "u")}),
                               run(" ", {flag("b")}), run("c", {flag("b"), flag("c")}), run(" "),
                               run("x ", {flag("s")}), run("y", {flag("s"), flag("i")})})});
        // In the expected documents, the doubled marks between the single ones leave no text
        // behind. a and b, and likewise c and d, each end up in one italic run.
        QTest::newRow("one mark closes at the first mark after its text")
            << QStringLiteral("*a**b* _c__d_")
            << document({line({run("ab", {flag("i")}), run(" "), run("cd", {flag("i")})})});
        // Against a run of three, the single mark uses one character to close italic. The other
        // two open bold, which the trailing double closes.
        QTest::newRow("one mark closes against a run of three")
            << QStringLiteral("*a***b** _c___d__")
            << document({line({run("a", {flag("i")}), run("b", {flag("b")}), run(" "), run("c", {flag("i")}),
                               run("d", {flag("b")})})});
        // Kept against the bare rule (link text plain): this is how our own writer puts a
        // mark that starts with a link, and GitHub reads it the same way.
        QTest::newRow("marks read inside link text")
            << QStringLiteral("[**x**](u) [a _b_](v)")
            << document({line({run("x", {text("a", "u"), flag("b")}), run(" "), run("a ", {text("a", "v")}),
                               run("b", {text("a", "v"), flag("i")})})});
        // Markers with no partner, brackets with no target and a lone backtick all stay literal
        // text in one plain run.
        QTest::newRow("unclosed marks stay text")
            << QStringLiteral("a * b ** c ` d [e] (f) ~~") << document({line("a * b ** c ` d [e] (f) ~~")});
    }
    void reading()
    {
        QFETCH(QString, markdown);
        QFETCH(NotesDocument, doc);
        QCOMPARE(fromMarkdown(markdown), doc);
    }

    // Notes saved without a readable JSON form come back as they were written.
    void ownOutputReadsBack_data()
    {
        // Each document here is one the reader rebuilds exactly from the writer's output.
        // Attributes the writer drops, such as underline or colours, are left out because they
        // could not come back.
        QTest::addColumn<NotesDocument>("doc");
        QTest::newRow("heading, list, code") << headingListCode();
        QTest::newRow("every inline mark")
            << document({line({run("a "), run("b", {flag("b")}), run(" and "), run("c", {flag("i")}),
                               run(" "), run("d", {flag("s")}), run(" "), run("e", {flag("c")}), run(" "),
                               run("f", {text("a", "https://e.org/?q=(1)")})})});
        // Both flag orders must survive: the writer places markers in stored order, and the reader
        // sets the flags by how the markers nest.
        QTest::newRow("bold italic") << document(
            {line({run("x", {flag("b"), flag("i")}), run(" and "), run("y", {flag("i"), flag("b")})})});
        QTest::newRow("link holding bold") << document({line({run("l", {text("a", "u"), flag("b")})})});
        QTest::newRow("nested runs") << document(
            {line({run("a", {flag("b")}), run("b", {flag("b"), flag("i")}), run("c", {flag("b")})})});
        QTest::newRow("quote and numbered list")
            << document({line("q", block("quote")), line("r", block("quote")), line("1", block("ol")),
                         line("2", block("ol"))});
    }
    void ownOutputReadsBack()
    {
        QFETCH(NotesDocument, doc);
        // Trims the same way as md before reading, so the round trip sees exactly the text that
        // the writing rows compare.
        QCOMPARE(fromMarkdown(toMarkdown(doc).trimmed()), doc);
    }

    // Hostile notes: a recursive reader would crash here, and a quadratic one would take four
    // times as long on four times the input.
    void hostileInputStaysLinear_data()
    {
        // Each note is head n times, then middle, then tail n times.
        QTest::addColumn<QString>("head");
        // The test builds each note as head repeated n times, then middle once, then tail repeated
        // n times.
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("tail");
        // For n = 2 this gives *_~~*_~~x~~_*~~_*, so every opener has a matching close, nested n
        // levels deep.
        QTest::newRow("deep nesting")
            << QStringLiteral("*_~~") << QStringLiteral("x") << QStringLiteral("~~_*");
        // Openers that never close; only head is repeated, so the reader meets n unfinished groups
        // on one line.
        QTest::newRow("unclosed openers") << QStringLiteral("**a _b ~~c [d `") << QString() << QString();
        // For n = 3 this gives [[[a](b followed by three spaces: unmatched brackets ahead of a
        // link that never ends.
        QTest::newRow("brackets without links")
            << QStringLiteral("[") << QStringLiteral("a](b") << QStringLiteral(" ");
        QTest::newRow("address runs") << QStringLiteral("[a](b(") << QString() << QString();
        QTest::newRow("titles") << QStringLiteral("[a](b \"") << QString() << QString();
        QTest::newRow("long line of marks") << QStringLiteral("****") << QString() << QString();
        // Repeats whole lines, so the quote, bullet and inline parsing runs once for each of many
        // short lines rather than on one long one.
        QTest::newRow("many short lines") << QStringLiteral("> * **a** _b_\n") << QString() << QString();
    }
    void hostileInputStaysLinear()
    {
        QFETCH(QString, head);
        QFETCH(QString, middle);
        QFETCH(QString, tail);
        // The callback builds the note for size n, calls start, then reads the note and writes the
        // result back out. growth receives the callback together with 25000.
        const testing::Growth growth = testing::growth(
            [&](int n, const std::function<void()> &start) {
                const QString markdown = head.repeated(n) + middle + tail.repeated(n);
                // The input string is built before start is called, so building it falls outside
                // the part that start marks.
                start();
                const NotesDocument doc = fromMarkdown(markdown);
                // A non-empty document and non-empty Markdown are required at every size, so each
                // input reaches both the reader and the writer.
                QVERIFY(!doc.lines.isEmpty());
                QVERIFY(!toMarkdown(doc).isEmpty());
            },
            25000);
        // Prints the measurement even when the test passes, and uses the same text as the failure
        // message when growth is not linear.
        qInfo("%s", qPrintable(growth.describe()));
        QVERIFY2(growth.linear(), qPrintable(growth.describe()));
    }
};

// QTEST_APPLESS_MAIN runs the tests without a QApplication; none of them creates a widget.
QTEST_APPLESS_MAIN(TestNotesMarkdown)
#include "tst_notes_markdown.moc"
