/*
 * Drives the task notes sheet the way a user would. Each Fixture shows a themed window and starts
 * MacosNotesSheet::open as a coroutine whose result lands in a shared Outcome. It then waits until
 * the sheet is active and its editor has focus. Tests type, click toolbar parts found by object
 * name, or run '|'-separated scripts, and save with Ctrl+S or the save button. They then compare
 * the stored rich JSON and Markdown, and often reopen both in a second Fixture to check they load
 * and save unchanged. A RecordingUrlOpener given to the sheet lists every address it is asked to
 * open.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QToolTip>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "hostile_text.h"
#include "notes/notes_json.h"
#include "notes/notes_markdown.h"
#include "notes/rich_notes.h"
#include "notes/views/link_prompt.h"
#include "notes/views/macos_notes_sheet.h"
#include "notes/views/notes_toolbar.h"
#include "notes/views/rich_text_editor.h"
#include "notes_builders.h"
#include "quorvel/toolkit/plugins.h"
#include "screen_reader.h"
#include "tab_cycle.h"
#include "themed_root.h"

using namespace quorvel;

namespace {

// canOpen accepts every URL, and each call to open appends the address in call order. The link
// tests read opened to see exactly what the sheet passed on.
class RecordingUrlOpener final : public toolkit::UrlOpener {
public:
    bool canOpen(const QUrl &) const override { return true; }
    bool open(const QUrl &url) override
    {
        opened.append(url.toString());
        return true;
    }
    // Addresses in the order open received them, as QUrl::toString renders them.
    QStringList opened;
};

// What the sheet yielded: nothing yet, or its result (a saved document or none).
using Outcome = std::optional<std::optional<RichNotesResult>>;

// Awaits the sheet's result and stores it in outcome. outcome is a shared_ptr copied into the
// coroutine, so it stays valid after the Fixture that started the call is gone. QCoro tasks start
// running as soon as they are called, so the sheet already exists when openSheet returns. The
// Fixture discards the returned task.
QCoro::Task<> openSheet(QWidget *anchor, QString notes, std::optional<QString> richNotes,
                        const ThemeProvider *theme, toolkit::UrlOpener *urls,
                        std::shared_ptr<Outcome> outcome)
{
    // Stays pending until the sheet closes; it then holds a saved document, or nullopt when the
    // sheet closed without saving.
    const std::optional<RichNotesResult> result =
        co_await MacosNotesSheet::open(anchor, notes, richNotes, *theme, *urls);
    *outcome = result;
}

// A themed window with the notes sheet open over it for one task's stored notes.
struct Fixture {
    // Opens the sheet with the given stored Markdown and optional rich JSON, then finds it with
    // findChild on this Fixture's own window. The constructor waits for focus because key events
    // and shortcuts reach only the active window.
    explicit Fixture(const QString &notes = QString(), const std::optional<QString> &richNotes = std::nullopt)
    {
        root.widget.resize(1000, 700);
        root.widget.show();
        // The task returned here is dropped; the coroutine stays alive on its own until the sheet
        // yields a result.
        openSheet(&root.widget, notes, richNotes, &root.theme, &urls, outcome);
        sheet = root.widget.findChild<MacosNotesSheet *>();
        editor = sheet->editor();
        // Keys and shortcuts go to the active window, as they would for a person.
        [this] { QTRY_VERIFY(sheet->isActiveWindow() && editor->hasFocus()); }();
    }
    // sheet is a QPointer, so it is already null when a save or another way out has closed and
    // deleted the sheet, and reject is then skipped.
    ~Fixture()
    {
        if (sheet)
            sheet->reject();
    }

    // Looks up a descendant of the sheet by type and object name, searching recursively as
    // findChild does by default.
    template<class T> T *part(const char *name) const { return sheet->findChild<T *>(QLatin1String(name)); }
    void click(const char *name) { QTest::mouseClick(part<QWidget>(name), Qt::LeftButton); }

    // Types into the editor as a keyboard would; "\n" is Return.
    void type(const QString &text)
    {
        // Each character goes out as a separate key event with no key code, so the editor's typing
        // rules see the text one character at a time. Return is sent as a real key so line
        // splitting runs.
        for (const QChar c : text) {
            if (c == u'\n')
                QTest::keyClick(editor, Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // '|'-separated steps: type:TEXT, click:OBJECT, assist:OBJECT (a screen reader's action on
    // it), heading:N (the heading choice),
    // key:SEQUENCE (e.g. "Shift+Home"), link:ADDRESS (the link button and its prompt).
    void run(const QString &script)
    {
        // Each step splits at its first colon only, so an argument may itself contain colons, as
        // the address in a link step does. Empty steps from a doubled or trailing bar are skipped.
        for (const QString &step : script.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const QString name = step.section(QLatin1Char(':'), 0, 0);
            const QString arg = step.section(QLatin1Char(':'), 1);
            if (name == QLatin1String("type")) {
                type(arg);
            } else if (name == QLatin1String("click")) {
                click(qPrintable(arg));
            } else if (name == QLatin1String("assist")) {
                // Triggers the part through the accessibility interface instead of the mouse, so
                // the script checks that the control also works for a screen reader.
                QVERIFY(testing::screenReaderActivates(part<QWidget>(qPrintable(arg))));
            } else if (name == QLatin1String("heading")) {
                // setCurrentIndex alone does not emit activated, which Qt sends only for a user's
                // choice. The signal is therefore emitted by hand, with the index as the heading
                // level.
                auto *choice = part<QComboBox>("notesHeading");
                choice->setCurrentIndex(arg.toInt());
                Q_EMIT choice->activated(arg.toInt());
            } else if (name == QLatin1String("key")) {
                // Parses text such as Ctrl+Shift+Left into a key sequence and sends it to the
                // editor.
                const QKeySequence keys(arg);
                QTest::keySequence(editor, keys);
            } else if (name == QLatin1String("link")) {
                // Opens the link prompt from the toolbar and waits until it shows and its address
                // field has focus. It then replaces whatever the field holds and confirms with
                // Return. The prompt is a QPointer, so the last wait ends once the prompt has been
                // deleted.
                click("notesLink");
                QPointer<LinkPrompt> prompt;
                QTRY_VERIFY((prompt = sheet->findChild<LinkPrompt *>()) && prompt->isVisible());
                auto *address = prompt->findChild<QLineEdit *>(QStringLiteral("linkAddress"));
                QTRY_VERIFY(address->hasFocus());
                address->selectAll();
                QTest::keyClicks(address, arg);
                QTest::keyClick(address, Qt::Key_Return);
                QTRY_VERIFY(!prompt);
            } else {
                // An unknown step name fails the test instead of being ignored, so a script cannot
                // silently skip an action.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

    // Saves with Ctrl+S and returns what the sheet yielded.
    RichNotesResult save()
    {
        // Ctrl+S is sent to the editor so the shortcut path is the one tested.
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        // QTRY_VERIFY returns without a value when it fails, which this function cannot do, so the
        // wait runs inside an immediately called lambda.
        [&] { QTRY_VERIFY(outcome->has_value()); }();
        // A close without saving holds nullopt, which value_or turns into an empty
        // RichNotesResult. Callers can then compare fields directly without unwrapping twice.
        return outcome->value_or(std::nullopt).value_or(RichNotesResult{});
    }

    testing::ThemedRoot root;
    RecordingUrlOpener urls;
    // The coroutine holds its own copy, so the result has somewhere to go even if the sheet
    // finishes after this Fixture is destroyed.
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    // Both pointers become null when their widget is deleted; the destructor and savingWays depend
    // on this.
    QPointer<MacosNotesSheet> sheet;
    QPointer<RichTextEditor> editor;
};

} // namespace

class TestNotesSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithItsParts()
    {
        // Checks the sheet's fixed texts and style properties, that the editor starts empty and
        // focused with the caret at the end, and the toolbar's layout from left to right.
        Fixture f;
        QTRY_VERIFY(f.editor->hasFocus());
        QCOMPARE(f.part<QLabel>("notesTitle")->text(), QStringLiteral("Task notes"));
        QCOMPARE(f.part<QLabel>("notesSavedLocally")->text(), QStringLiteral("Saved locally"));
        QCOMPARE(f.part<QToolButton>("notesClose")->toolTip(), QStringLiteral("Close"));
        QCOMPARE(f.part<QPushButton>("notesCancel")->text(), QStringLiteral("Cancel"));
        QCOMPARE(f.part<QPushButton>("notesSave")->text(), QStringLiteral("Save notes"));
        QCOMPARE(f.part<QPushButton>("notesSave")->property("buttonStyle").toString(),
                 QStringLiteral("filled"));
        QCOMPARE(f.part<QWidget>("notesToolbar")->property("surfaceRole").toString(),
                 QStringLiteral("lowest"));
        QCOMPARE(f.editor->toPlainText(), QString());
        QVERIFY(f.editor->textCursor().atEnd());

        // The six groups in order, separated by thin lines: everything of the toolbar from
        // left to right, "|" for a separator.
        QStringList order;
        // Only direct children of the toolbar are taken. Sorting them by x gives the on-screen
        // order, and a child with no object name counts as a separator.
        QList<QWidget *> parts =
            f.part<QWidget>("notesToolbar")->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        std::sort(parts.begin(), parts.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        for (QWidget *part : parts)
            order << (part->objectName().isEmpty() ? QStringLiteral("|") : part->objectName());
        QCOMPARE(order.join(QLatin1Char(' ')),
                 QStringLiteral(
                     "notesBold notesItalic notesUnderline notesStrikethrough notesInlineCode | "
                     "notesHeading | notesNumberedList notesBulletedList notesChecklist notesCodeBlock | "
                     "notesQuote | notesLink | notesUndo notesRedo"));
        // Seven entries, Normal at index 0 and Heading 1 to 6 after it, so each index equals its
        // heading level. The script's heading:N step relies on this.
        QCOMPARE(f.part<QComboBox>("notesHeading")->count(), 7);
        QCOMPARE(f.part<QComboBox>("notesHeading")->itemText(0), QStringLiteral("Normal"));
        QCOMPARE(f.part<QComboBox>("notesHeading")->itemText(6), QStringLiteral("Heading 6"));
        // Every named toolbar child must have an accessible name; the unnamed separators are
        // exempt.
        for (QWidget *part : parts) {
            if (!part->objectName().isEmpty())
                QVERIFY2(!part->accessibleName().isEmpty(), qPrintable(part->objectName()));
        }
    }

    // Every control is reached by Tab (from the editor too: Tab does not type) and has an
    // accessible name.
    void everyControlByTab()
    {
        Fixture f;
        QStringList names;
        // Each pair from tabCycle is an object name and an accessible name, and every one of them
        // must have an accessible name.
        for (const auto &[name, accessible] : testing::tabCycle()) {
            names << name;
            QVERIFY2(!accessible.isEmpty(), qPrintable(name));
        }
        // The editor is still empty after the cycle, so Tab moved focus out of it instead of
        // typing into it.
        QCOMPARE(f.editor->toPlainText(), QString());
        // Besides the toolbar controls, the sheet's close, cancel and save buttons must be reached
        // too; undo and redo are not required here.
        for (const char *control :
             {"notesBold", "notesItalic", "notesUnderline", "notesStrikethrough", "notesInlineCode",
              "notesHeading", "notesNumberedList", "notesBulletedList", "notesChecklist", "notesCodeBlock",
              "notesQuote", "notesLink", "notesClose", "notesCancel", "notesSave"})
            QVERIFY2(names.contains(QLatin1String(control)), qPrintable(names.join(QLatin1Char(' '))));
    }

    // Each format, applied through the toolbar or a typing rule, saved, then reopened: both
    // stored forms are as expected, and the reopened editor saves the same again.
    void roundTrip_data()
    {
        // Each row gives a script for Fixture::run, the exact rich JSON the save must produce, and
        // the exact Markdown stored with it. The row lambda turns the UTF-8 literals into QStrings
        // so that each case stays a single call.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("markdown");
        const auto row = [](const char *name, const char *script, const QString &json, const char *markdown) {
            QTest::newRow(name) << QString::fromUtf8(script) << json << QString::fromUtf8(markdown);
        };
        // Clicking bold with nothing selected sets the format for the text typed next, so the
        // whole word is bold. The JSON ends with a bare newline insert, which would hold the
        // line's attributes; this line has none.
        row("bold", "click:notesBold|type:Plan",
            R"([{"insert":"Plan","attributes":{"b":true}},{"insert":"\n"}])", "**Plan**");
        row("italic", "click:notesItalic|type:Plan",
            R"([{"insert":"Plan","attributes":{"i":true}},{"insert":"\n"}])", "_Plan_");
        // Underline is kept in the JSON but has no Markdown mark, so the Markdown is the plain
        // word.
        row("underline", "click:notesUnderline|type:Plan",
            R"([{"insert":"Plan","attributes":{"u":true}},{"insert":"\n"}])", "Plan");
        row("strikethrough", "click:notesStrikethrough|type:Plan",
            R"([{"insert":"Plan","attributes":{"s":true}},{"insert":"\n"}])", "~~Plan~~");
        row("inline code", "click:notesInlineCode|type:Plan",
            R"([{"insert":"Plan","attributes":{"c":true}},{"insert":"\n"}])", "`Plan`");
        // Ctrl+Shift+Left selects only the last word, so bold applies to world while the space
        // before it stays plain.
        row("bold on a selected word", "type:hello world|key:Ctrl+Shift+Left|click:notesBold",
            R"([{"insert":"hello "},{"insert":"world","attributes":{"b":true}},{"insert":"\n"}])",
            "hello **world**");
        // Heading and block attributes sit on the newline insert that ends their line, not on the
        // text before it.
        row("heading choice", "type:Title|heading:2",
            R"([{"insert":"Title"},{"insert":"\n","attributes":{"heading":2}}])", "## Title");
        row("numbered list", "click:notesNumberedList|type:a\nb",
            R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"ol"}},{"insert":"b"},)"
            R"({"insert":"\n","attributes":{"block":"ol"}}])",
            "1. a\n2. b");
        row("bulleted list", "click:notesBulletedList|type:a\nb",
            R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"ul"}},{"insert":"b"},)"
            R"({"insert":"\n","attributes":{"block":"ul"}}])",
            "* a\n* b");
        row("bulleted list from a screen reader", "assist:notesBulletedList|type:a\nb",
            R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"ul"}},{"insert":"b"},)"
            R"({"insert":"\n","attributes":{"block":"ul"}}])",
            "* a\n* b");
        // With bold turned off before b, b and the final newline share the same attributes and
        // merge into one plain insert.
        row("bold on and off from a screen reader", "assist:notesBold|type:a|assist:notesBold|type:b",
            R"([{"insert":"a","attributes":{"b":true}},{"insert":"b\n"}])", "**a**b");
        // Turning quote off removes the line's block attribute, so the text and its newline merge
        // into one plain insert.
        row("quote off from a screen reader", "click:notesQuote|type:said|assist:notesQuote",
            R"([{"insert":"said\n"}])", "said");
        // Ctrl+Return ticks the checklist item at the caret; checked is stored next to block on
        // the line's newline.
        row("checklist, ticked by keyboard", "click:notesChecklist|type:a|key:Ctrl+Return",
            R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"cl","checked":true}}])", "- [x] a");
        row("code block", "click:notesCodeBlock|type:x = 1",
            R"([{"insert":"x = 1"},{"insert":"\n","attributes":{"block":"code"}}])", "```\nx = 1\n```");
        row("quote", "click:notesQuote|type:said",
            R"([{"insert":"said"},{"insert":"\n","attributes":{"block":"quote"}}])", "> said");
        // Shift+Home selects the typed word, so the link covers exactly that text.
        row("link", "type:docs|key:Shift+Home|link:https://example.com/d",
            singleQuoted("[{'insert':'docs','attributes':{'a':'https://example.com/d'}},{'insert':'\\n'}]"),
            "[docs](https://example.com/d)");
        // With nothing selected, the address itself is inserted at the caret as the link's text.
        row("link without a selection", "type:see |link:https://a.io",
            singleQuoted("[{'insert':'see "
                         "'},{'insert':'https://a.io','attributes':{'a':'https://a.io'}},{'insert':'\\n'}]"),
            "see [https://a.io](https://a.io)");
        // An address typed without a scheme is stored with https added in front.
        row("link without a scheme", "type:docs|key:Shift+Home|link:example.com/guide",
            singleQuoted(
                "[{'insert':'docs','attributes':{'a':'https://example.com/guide'}},{'insert':'\\n'}]"),
            "[docs](https://example.com/guide)");
        // Typing rules turn a leading hash and space into a heading, and turn both the dash and
        // the asterisk into the same bulleted block. The Markdown puts a blank line between the
        // heading and the list.
        row("typed heading and list", "type:# Title\n- milk\n* bread",
            R"([{"insert":"Title"},{"insert":"\n","attributes":{"heading":1}},{"insert":"milk"},)"
            R"({"insert":"\n","attributes":{"block":"ul"}},{"insert":"bread"},{"insert":"\n","attributes":{"block":"ul"}}])",
            "# Title\n\n* milk\n* bread");
        row("typed numbered item", "type:1. one",
            R"([{"insert":"one"},{"insert":"\n","attributes":{"block":"ol"}}])", "1. one");
        // Empty brackets followed by a space start a checklist item.
        row("typed checklist", "type:[] task",
            R"([{"insert":"task"},{"insert":"\n","attributes":{"block":"cl"}}])", "- [ ] task");
        // The JSON holds only three lines, so the second Return, on an empty quote line, leaves
        // the quote without keeping an empty line. Each heading keeps its own level.
        row("typed quote and headings", "type:> q\n\n## two\n### three",
            R"([{"insert":"q"},{"insert":"\n","attributes":{"block":"quote"}},{"insert":"two"},)"
            R"({"insert":"\n","attributes":{"heading":2}},{"insert":"three"},{"insert":"\n","attributes":{"heading":3}}])",
            "> q\n\n## two\n\n### three");
        // In the expected JSON, neither the typed backtick fence nor the three single quotes leave
        // any text, and both x and y end up as code lines.
        row("typed code fences", "type:```x\n|click:notesCodeBlock|type:'''y",
            R"([{"insert":"x"},{"insert":"\n","attributes":{"block":"code"}},{"insert":"y"},)"
            R"({"insert":"\n","attributes":{"block":"code"}}])",
            "```\nx\ny\n```");
        // A bare www address followed by a space becomes a link with https added to its target,
        // while the text keeps the typed form.
        row("typed web address", "type:go www.example.org now",
            singleQuoted(
                "[{'insert':'go '},{'insert':'www.example.org','attributes':{'a':'https://www.example.org'}},"
                "{'insert':' now\\n'}]"),
            "go [www.example.org](https://www.example.org) now");
        // Typing a right-to-left script sets direction and alignment on the line. Neither has a
        // Markdown form, so the Markdown is the plain text.
        row("right-to-left line", "type:שלום",
            R"([{"insert":"שלום"},{"insert":"\n","attributes":{"direction":"rtl","alignment":"right"}}])",
            "שלום");
        row("undo and redo", "type:abc|click:notesUndo|click:notesRedo|type:d", R"([{"insert":"abcd\n"}])",
            "abcd");
        // One undo removes all three typed characters, leaving the empty document of a single
        // newline.
        row("undo", "type:abc|click:notesUndo", R"([{"insert":"\n"}])", "");
    }
    void roundTrip()
    {
        QFETCH(QString, script);
        QFETCH(QString, json);
        QFETCH(QString, markdown);
        RichNotesResult saved;
        {
            // This first Fixture lives only inside the braces, so its sheet is closed and gone
            // before the reopened one starts.
            Fixture f;
            QTRY_VERIFY(f.editor->hasFocus());
            f.run(script);
            saved = f.save();
        }
        QCOMPARE(saved.richJson, json);
        QCOMPARE(saved.plainText, markdown);

        // Reopens from both stored forms. The editor must rebuild the same JSON, and saving
        // without changes must give an identical result.
        Fixture reopened(saved.plainText, saved.richJson);
        QCOMPARE(toRichJson(reopened.editor->notesDocument()), json);
        QCOMPARE(reopened.save(), saved);
    }

    // Ctrl+S and "Save notes" give the same result and close the sheet.
    void savingWays_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Save notes") << "button";
        QTest::newRow("Ctrl+S") << "keys";
    }
    void savingWays()
    {
        QFETCH(QString, way);
        Fixture f;
        f.type(QStringLiteral("# Done\n- one"));
        if (way == QLatin1String("button"))
            f.click("notesSave");
        else
            QTest::keyClick(f.editor, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(f.outcome->has_value());
        // The double dereference unwraps the outer optional and leaves the sheet's own optional
        // result to compare.
        QCOMPARE(**f.outcome,
                 std::optional(RichNotesResult{
                     QStringLiteral(
                         R"([{"insert":"Done"},{"insert":"\n","attributes":{"heading":1}},{"insert":"one"},)"
                         R"({"insert":"\n","attributes":{"block":"ul"}}])"),
                     QStringLiteral("# Done\n\n* one")}));
        // Saving also closes the sheet; the QPointer becomes null once the sheet is deleted.
        QTRY_VERIFY(!f.sheet);
    }

    // Every other way out discards the edits: nothing is handed back to be stored.
    void closingWithoutSaving_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close button") << "close";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("press outside") << "outside";
    }
    void closingWithoutSaving()
    {
        QFETCH(QString, way);
        // Starts from stored notes and then types, so the sheet holds edits that each way out must
        // throw away.
        Fixture f(QStringLiteral("kept"), QStringLiteral(R"([{"insert":"kept\n"}])"));
        QTRY_VERIFY(f.sheet->isActiveWindow());
        f.type(QStringLiteral(" and changed"));
        if (way == QLatin1String("cancel"))
            f.click("notesCancel");
        else if (way == QLatin1String("close"))
            f.click("notesClose");
        else if (way == QLatin1String("escape"))
            QTest::keyClick(f.editor, Qt::Key_Escape);
        else
            QTest::mouseClick(f.sheet, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(f.outcome->has_value());
        // An engaged outer optional holding nullopt means the sheet finished and handed back
        // nothing to store.
        QCOMPARE(**f.outcome, std::optional<RichNotesResult>());
    }

    // A task without notes: an empty editor; saving stores the empty document.
    void emptySave()
    {
        Fixture f;
        QTRY_VERIFY(f.editor->hasFocus());
        const RichNotesResult saved = f.save();
        // An empty document is a single newline insert in JSON and an empty string in Markdown.
        QCOMPARE(saved.richJson, QStringLiteral(R"([{"insert":"\n"}])"));
        QCOMPARE(saved.plainText, QString());
    }

    // A stored JSON that cannot be read opens from the Markdown, with no message.
    void unreadableJsonOpensTheMarkdown_data()
    {
        QTest::addColumn<QString>("richNotes");
        QTest::newRow("not JSON") << "[";
        QTest::newRow("empty array") << "[]";
        QTest::newRow("unknown attribute")
            << QStringLiteral(R"([{"insert":"x","attributes":{"sup":true}},{"insert":"\n"}])");
        QTest::newRow("a delete") << QStringLiteral(R"([{"delete":3}])");
    }
    void unreadableJsonOpensTheMarkdown()
    {
        QFETCH(QString, richNotes);
        // Each row's JSON is unusable, so the editor must fall back to the stored Markdown given
        // next to it.
        Fixture f(QStringLiteral("## Plan\n* milk"), richNotes);
        QTRY_VERIFY(f.sheet->isActiveWindow());
        QCOMPARE(f.editor->notesDocument(),
                 document({line("Plan", {number("heading", 2)}), line("milk", block("ul"))}));
        // Only one visible dialog, the sheet itself, may be open, so no error message box was
        // raised.
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](QWidget *w) { return w->isVisible() && qobject_cast<QDialog *>(w); }),
                 1);
        // Saving writes fresh Markdown from the document, including the writer's blank line after
        // the heading.
        QCOMPARE(f.save().plainText, QStringLiteral("## Plan\n\n* milk"));
    }

    // What the editor cannot show is kept: opening and saving without an edit gives the
    // stored JSON back byte for byte.
    void untouchedNotesSaveAsStored()
    {
        // The JSON mixes things the editor cannot show or write as Markdown: colours as large and
        // negative numbers, centre alignment, indent, a block embed and an inline image.
        const QString json = QStringLiteral(
            R"([{"insert":"red","attributes":{"fg":4294901760,"bg":-16711936,"u":true}},)"
            R"({"insert":"\n","attributes":{"alignment":"center","indent":2}},{"insert":"שלום"},)"
            R"({"insert":"\n","attributes":{"direction":"rtl","alignment":"right"}},)"
            R"({"insert":{"_type":"hr","_inline":false}},{"insert":"\nx"},{"insert":{"_type":"image","_inline":true,"src":"a"}},)"
            R"({"insert":"\n","attributes":{"block":"cl","checked":true}}])");
        // First confirms that the JSON format alone reproduces this text exactly, so any
        // difference after the sheet comes from the editor.
        QCOMPARE(toRichJson(*fromRichJson(json)), json);
        // The Markdown passed here does not match the JSON; the saved JSON shows that the readable
        // JSON is what gets loaded.
        Fixture f(QStringLiteral("whatever"), json);
        QCOMPARE(f.save().richJson, json);
    }

    // A checklist item ticks and unticks by a click on its box.
    void checklistTicksByClick()
    {
        Fixture f(QString(),
                  QStringLiteral(R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"cl"}}])"));
        QTRY_VERIFY(f.editor->isVisible());
        // checkboxRect gives where the editor draws the first line's box, and a click on its
        // centre toggles checked.
        const QRect box = f.editor->checkboxRect(f.editor->document()->firstBlock());
        QVERIFY(!box.isEmpty());
        QTest::mouseClick(f.editor->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(f.editor->notesDocument(), document({line("a", {text("block", "cl"), flag("checked")})}));
        QTest::mouseClick(f.editor->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(f.editor->notesDocument(), document({line("a", block("cl"))}));
        // A click on the text is a click on the text.
        QTest::mouseClick(f.editor->viewport(), Qt::LeftButton, {}, box.center() + QPoint(30, 0));
        QCOMPARE(f.editor->notesDocument(), document({line("a", block("cl"))}));
    }

    // Ctrl+click on a link opens its address with the system's handler; a plain click only
    // places the caret.
    void linksOpenWithTheSystemHandler()
    {
        Fixture f(QString(),
                  singleQuoted(
                      "[{'insert':'see '},{'insert':'the doc','attributes':{'a':'https://example.com/doc'}},"
                      "{'insert':'\\n'}]"));
        QTRY_VERIFY(f.editor->isVisible());
        QTextCursor inLink(f.editor->document());
        // Position 6 lies two characters into the link text, which follows the four characters of
        // the plain text before it. Moving 2 pixels left of the caret's centre keeps the point
        // over the link.
        inLink.setPosition(6);
        const QPoint point = f.editor->cursorRect(inLink).center() - QPoint(2, 0);
        QCOMPARE(f.editor->linkAt(point), QStringLiteral("https://example.com/doc"));
        QTest::mouseClick(f.editor->viewport(), Qt::LeftButton, {}, point);
        // A click without Ctrl passes nothing to the opener.
        QVERIFY(f.urls.opened.isEmpty());
        QTest::mouseClick(f.editor->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        QCOMPARE(f.urls.opened, QStringList{QStringLiteral("https://example.com/doc")});
        // At the start of the document, over the plain text, linkAt gives an empty string.
        QCOMPARE(f.editor->linkAt(f.editor->cursorRect(QTextCursor(f.editor->document())).center()),
                 QString());
    }

    // Only web and mail links open; Ctrl+click on any other shows its target and opens
    // nothing, and so does its tooltip.
    void otherLinksOpenNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << QStringLiteral("file:///dev/zero");
        QTest::newRow("no scheme") << QStringLiteral("example.com/guide");
        QTest::newRow("path") << QStringLiteral("/usr/bin/xterm");
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)");
        QTest::newRow("custom handler") << QStringLiteral("steam://run/1");
    }
    void otherLinksOpenNothing()
    {
        QFETCH(QString, address);
        // arg puts each row's address into the JSON unchanged, so the stored link target is
        // exactly the row's address.
        Fixture f(
            QString(),
            QStringLiteral("[{\"insert\":\"see \"},{\"insert\":\"the doc\",\"attributes\":{\"a\":\"%1\"}},"
                           "{\"insert\":\"\\n\"}]")
                .arg(address));
        QTRY_VERIFY(f.editor->isVisible());
        QTextCursor inLink(f.editor->document());
        inLink.setPosition(6);
        const QPoint point = f.editor->cursorRect(inLink).center() - QPoint(2, 0);
        QCOMPARE(f.editor->linkAt(point), address);
        // Hides any tooltip first, so the wait below can only succeed on one the click shows.
        QToolTip::hideText();
        QTest::mouseClick(f.editor->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        QTRY_VERIFY(QToolTip::isVisible());
        // The tooltip begins with the target itself, so the user sees where the link points even
        // though nothing opens.
        QVERIFY2(QToolTip::text().startsWith(address), qPrintable(QToolTip::text()));
        QCOMPARE(f.urls.opened, QStringList());
    }

    // The link prompt refuses what is not a web or mail address, says why and stays; the
    // address put right is taken.
    void linkPromptRefusesOtherAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("file") << QStringLiteral("file:///dev/zero");
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)");
        QTest::newRow("words") << QStringLiteral("the guide");
    }
    void linkPromptRefusesOtherAddresses()
    {
        QFETCH(QString, typed);
        Fixture f;
        f.type(QStringLiteral("docs"));
        // Shift+Home selects the typed word so that it becomes the link text.
        QTest::keyClick(f.editor, Qt::Key_Home, Qt::ShiftModifier);
        f.click("notesLink");
        QPointer<LinkPrompt> prompt;
        QTRY_VERIFY((prompt = f.sheet->findChild<LinkPrompt *>()) && prompt->isVisible());
        auto *address = prompt->findChild<QLineEdit *>(QStringLiteral("linkAddress"));
        auto *problem = prompt->findChild<QLabel *>(QStringLiteral("linkProblem"));
        QTRY_VERIFY(address->hasFocus());
        QVERIFY(problem->isHidden());
        QTest::keyClicks(address, typed);
        QTest::keyClick(address, Qt::Key_Return);
        // Return with a refused address keeps the prompt open, shows the problem label with the
        // prompt's own text and leaves focus in the field. No link is applied to the word yet.
        QVERIFY(prompt);
        QVERIFY(prompt->isVisible());
        QVERIFY(problem->isVisible());
        QCOMPARE(problem->text(), QString::fromUtf8(LinkPrompt::invalidAddressText));
        QVERIFY(address->hasFocus());
        QVERIFY(f.editor->linkAt(f.editor->cursorRect(QTextCursor(f.editor->document())).center()).isEmpty());

        // Typing over the field hides the problem label before Return. The accepted address is
        // saved with https added.
        address->selectAll();
        QTest::keyClicks(address, QStringLiteral("docs.example.org"));
        QVERIFY(problem->isHidden());
        QTest::keyClick(address, Qt::Key_Return);
        QTRY_VERIFY(!prompt);
        QCOMPARE(f.save().richJson,
                 singleQuoted(
                     "[{'insert':'docs','attributes':{'a':'https://docs.example.org'}},{'insert':'\\n'}]"));
    }

    // The toggles show the state at the caret and over the selection.
    void toolbarShowsTheState()
    {
        // The first two characters are bold and the rest is plain, and the single line is both
        // bulleted and a level-3 heading.
        Fixture f(QString(),
                  QStringLiteral(R"([{"insert":"bo","attributes":{"b":true}},{"insert":"ld plain"},)"
                                 R"({"insert":"\n","attributes":{"block":"ul","heading":3}}])"));
        QTRY_VERIFY(f.editor->hasFocus());
        auto bold = [&f] { return f.part<QToolButton>("notesBold")->isChecked(); };
        QTextCursor cursor = f.editor->textCursor();
        // At 1 the caret is inside the bold text, and at 7 it is in the plain text. A selection
        // from 0 to 2 is all bold, so the button is checked; from 0 to 4 it is mixed, so the
        // button is not.
        cursor.setPosition(1);
        f.editor->setTextCursor(cursor);
        QVERIFY(bold());
        QVERIFY(f.part<QToolButton>("notesBulletedList")->isChecked());
        QVERIFY(!f.part<QToolButton>("notesNumberedList")->isChecked());
        QCOMPARE(f.part<QComboBox>("notesHeading")->currentIndex(), 3);
        cursor.setPosition(7);
        f.editor->setTextCursor(cursor);
        QVERIFY(!bold());
        cursor.setPosition(0);
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        f.editor->setTextCursor(cursor);
        QVERIFY(bold());
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        f.editor->setTextCursor(cursor);
        QVERIFY(!bold());
        // Bold at the caret shows before anything is typed.
        cursor.setPosition(7);
        f.editor->setTextCursor(cursor);
        f.click("notesBold");
        QVERIFY(bold());
        // Clicking a toolbar button hands focus back to the editor, so typing can continue
        // straight away.
        QVERIFY(f.editor->hasFocus());
    }

    // Copy and paste inside the editor keeps the attributes.
    void copyAndPasteKeepFormats()
    {
        Fixture f(QString(),
                  QStringLiteral(R"([{"insert":"bold","attributes":{"b":true}},{"insert":"\n"}])"));
        QTRY_VERIFY(f.editor->hasFocus());
        // Copies the whole bold line and pastes it at the end, so the format survives and both
        // copies merge into one bold run.
        f.editor->selectAll();
        f.editor->copy();
        QTextCursor end = f.editor->textCursor();
        end.movePosition(QTextCursor::End);
        f.editor->setTextCursor(end);
        f.editor->paste();
        QCOMPARE(f.editor->notesDocument(), document({line({run("boldbold", {flag("b")})})}));
        // Plain text from elsewhere takes the caret's attributes.
        QApplication::clipboard()->setText(QStringLiteral("x\ny"));
        f.editor->paste();
        // The newline in the pasted text splits the line, so y starts a second line that is still
        // bold.
        QCOMPARE(f.editor->notesDocument(),
                 document({line({run("boldboldx", {flag("b")})}), line({run("y", {flag("b")})})}));
    }

    // Pasted lines take the direction and alignment typed ones get.
    void pastedLinesAlignLikeTyped_data()
    {
        QTest::addColumn<QString>("text");
        // Lists the block numbers expected to show right to left. The rows show that each line
        // follows its first strong character: digits before Arabic still give right to left, and a
        // Latin word first keeps the line left to right.
        QTest::addColumn<QList<int>>("rightToLeft");
        QTest::newRow("Hebrew") << QStringLiteral("שלום עולם") << QList<int>{0};
        QTest::newRow("Arabic, then Latin") << QStringLiteral("مرحبا\nhello") << QList<int>{0, 1};
        QTest::newRow("Latin, then Hebrew") << QStringLiteral("hello\nשלום") << QList<int>{1};
        QTest::newRow("Latin first in the line") << QStringLiteral("abc שלום") << QList<int>{};
        QTest::newRow("digits, then Arabic") << QStringLiteral("42 مرحبا") << QList<int>{0};
        QTest::newRow("blank line between") << QStringLiteral("plan\n\nשלום") << QList<int>{2};
    }
    void pastedLinesAlignLikeTyped()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, rightToLeft);
        Fixture typed;
        QTRY_VERIFY(typed.editor->hasFocus());
        typed.type(text);
        Fixture pasted;
        QTRY_VERIFY(pasted.editor->hasFocus());
        QApplication::clipboard()->setText(text);
        pasted.editor->paste();
        // The pasted document must equal the typed one in JSON, so pasting applies the same
        // per-line direction rule as typing.
        QCOMPARE(toRichJson(pasted.editor->notesDocument()), toRichJson(typed.editor->notesDocument()));
        QList<int> shownRightToLeft;
        // Also checks how the text is shown: every right-to-left block must be aligned right.
        for (QTextBlock block = pasted.editor->document()->begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().layoutDirection() == Qt::RightToLeft) {
                shownRightToLeft << block.blockNumber();
                QVERIFY(block.blockFormat().alignment() & Qt::AlignRight);
            }
        }
        QCOMPARE(shownRightToLeft, rightToLeft);
    }

    // A clipboard holding only HTML (as some browsers and mail programs leave it) pastes its
    // text; nothing the markup names is read.
    void htmlOnlyPastesItsText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("formatted") << QStringLiteral("<p>Hello <b>world</b></p>")
                                   << QStringLiteral("Hello world");
        QTest::newRow("paragraphs") << QStringLiteral("<p>one</p><p>two</p>") << QStringLiteral("one\ntwo");
        QTest::newRow("list") << QStringLiteral("<ul><li>milk</li><li>bread</li></ul>")
                              << QStringLiteral("milk\nbread");
        QTest::newRow("entities") << QStringLiteral("a &lt;b&gt; &amp; c") << QStringLiteral("a <b> & c");
        QTest::newRow("image") << QStringLiteral("<img src=\"%pipe%\" alt=\"x\">text")
                               << QStringLiteral("text");
        QTest::newRow("style sheet") << QStringLiteral(
                                            "<html><head><link rel=\"stylesheet\" href=\"%pipe%\"></head>"
                                            "<body><p>styled</p></body></html>")
                                     << QStringLiteral("styled");
    }
    void htmlOnlyPastesItsText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        // HostileText provides a pipe in its folder and records in pipe.read whether anything read
        // from it. The pipe's path is put where the markup names an image or a style sheet.
        testing::HostileText hostile;
        QVERIFY(hostile.pipe.made);
        html.replace(QStringLiteral("%pipe%"), hostile.folder.filePath(QStringLiteral("pipe")));
        Fixture f;
        QTRY_VERIFY(f.editor->hasFocus());
        // QClipboard takes ownership of the mime data given to setMimeData.
        auto *data = new QMimeData;
        data->setHtml(html);
        QApplication::clipboard()->setMimeData(data);
        // The clipboard holds only HTML and no plain text, so the paste has to take its text from
        // the markup itself.
        QVERIFY(!QApplication::clipboard()->mimeData()->hasText());
        QVERIFY(f.editor->canPaste());
        f.editor->paste();
        QCOMPARE(f.editor->document()->toPlainText(), text);
        QVERIFY2(!hostile.pipe.read, "the paste read what the markup names");
    }

    // Random keys and toolbar presses, then a save: the saved JSON always reads back to the
    // document the editor held, and reopening it saves the same again.
    void randomEditingAlwaysSaves_data()
    {
        QTest::addColumn<quint32>("seed");
        // Fixed seeds make every run repeat the same 150 steps, so a failure can be replayed.
        for (quint32 seed : {3u, 11u, 12345u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void randomEditingAlwaysSaves()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        // The texts include the typing-rule triggers, so random typing also exercises the
        // conversions.
        const QStringList texts = {QStringLiteral("ab"),  QStringLiteral(" "),
                                   QStringLiteral("\n"),  QStringLiteral("- "),
                                   QStringLiteral("1. "), QStringLiteral("[] "),
                                   QStringLiteral("# "),  QStringLiteral("```"),
                                   QStringLiteral("> "),  QStringLiteral("https://x.io "),
                                   QStringLiteral("שלום")};
        const QStringList buttons = {
            QStringLiteral("notesBold"),         QStringLiteral("notesItalic"),
            QStringLiteral("notesUnderline"),    QStringLiteral("notesStrikethrough"),
            QStringLiteral("notesInlineCode"),   QStringLiteral("notesNumberedList"),
            QStringLiteral("notesBulletedList"), QStringLiteral("notesChecklist"),
            QStringLiteral("notesCodeBlock"),    QStringLiteral("notesQuote"),
            QStringLiteral("notesUndo"),         QStringLiteral("notesRedo")};
        const QList<QKeySequence> keys = {QKeySequence(Qt::Key_Left),
                                          QKeySequence(Qt::SHIFT | Qt::Key_Left),
                                          QKeySequence(Qt::Key_Up),
                                          QKeySequence(Qt::SHIFT | Qt::Key_Home),
                                          QKeySequence(Qt::Key_Backspace),
                                          QKeySequence(Qt::Key_Delete),
                                          QKeySequence(Qt::CTRL | Qt::Key_Return),
                                          QKeySequence(Qt::CTRL | Qt::Key_Z),
                                          QKeySequence(Qt::CTRL | Qt::Key_A)};
        Fixture f;
        QTRY_VERIFY(f.editor->hasFocus());
        for (int step = 0; step < 150; ++step) {
            // Of the four choices, two type text, one clicks a button and one sends a key
            // sequence, so typing is twice as likely as either of the others.
            switch (random.bounded(4)) {
            case 0:
            case 1:
                f.type(texts[random.bounded(texts.size())]);
                break;
            case 2: {
                auto *button = f.part<QToolButton>(qPrintable(buttons[random.bounded(buttons.size())]));
                // Disabled buttons are skipped rather than clicked.
                if (button->isEnabled())
                    QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
            default:
                QTest::keySequence(f.editor, keys[random.bounded(keys.size())]);
                break;
            }
        }
        // The document is read before saving, because saving closes the sheet.
        const NotesDocument held = f.editor->notesDocument();
        const RichNotesResult saved = f.save();
        // The result must equal what richNotesResult makes from the held document, its JSON must
        // parse back to that document, and a reopened sheet must hold it again.
        QCOMPARE(saved, richNotesResult(held));
        QCOMPARE(fromRichJson(saved.richJson), std::optional(held));
        Fixture reopened(saved.plainText, saved.richJson);
        QCOMPARE(reopened.editor->notesDocument(), held);
    }
};

// QTEST_MAIN creates the QApplication the widgets, clipboard and tooltips need.
QTEST_MAIN(TestNotesSheet)
#include "tst_notes_sheet.moc"
