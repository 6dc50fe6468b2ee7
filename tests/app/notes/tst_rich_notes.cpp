/*
 * Checks how a task's notes become a NotesDocument and back: richNotesDocument prefers the stored
 * JSON form and falls back to parsing the Markdown notes, while richNotesResult writes both forms
 * from one document. The cases pin down which JSON is accepted, and check that a save followed by
 * a reopen gives back the same document.
 */
#include <QTest>

#include "notes/rich_notes.h"
#include "notes_builders.h"

using namespace quorvel;

class TestRichNotes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choosingTheSource_data()
    {
        // Each row gives the optional JSON form, the Markdown notes and the document
        // richNotesDocument must build from them.
        QTest::addColumn<std::optional<QString>>("richNotes");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<NotesDocument>("doc");
        const QString markdown = QStringLiteral("## Plan\n* milk");
        const NotesDocument fromNotes =
            document({line("Plan", {number("heading", 2)}), line("milk", block("ul"))});
        const QString json =
            QStringLiteral(R"([{"insert":"kept"},{"insert":"\n","attributes":{"block":"cl"}}])");
        QTest::newRow("neither form") << std::optional<QString>() << QString() << NotesDocument{};
        // Valid JSON is used even when Markdown is present. Every rejected JSON below, from absent
        // up to a single unknown attribute key, falls back to the Markdown and yields fromNotes.
        QTest::newRow("JSON wins") << std::optional(json) << markdown
                                   << document({line("kept", block("cl"))});
        QTest::newRow("absent JSON") << std::optional<QString>() << markdown << fromNotes;
        QTest::newRow("empty JSON") << std::optional(QString()) << markdown << fromNotes;
        QTest::newRow("empty array") << std::optional(QStringLiteral("[]")) << markdown << fromNotes;
        QTest::newRow("not an array")
            << std::optional(QStringLiteral(R"({"insert":"x\n"})")) << markdown << fromNotes;
        QTest::newRow("not JSON") << std::optional(QStringLiteral("Plan")) << markdown << fromNotes;
        QTest::newRow("unknown attribute key")
            << std::optional(QStringLiteral(R"([{"insert":"x","attributes":{"sup":true}},{"insert":"\n"}])"))
            << markdown << fromNotes;
        // A rejected JSON with empty notes gives the empty document, the same result as having
        // neither form.
        QTest::newRow("unreadable JSON, no notes")
            << std::optional(QStringLiteral("[")) << QString() << NotesDocument{};
    }
    void choosingTheSource()
    {
        QFETCH(std::optional<QString>, richNotes);
        QFETCH(QString, notes);
        QFETCH(NotesDocument, doc);
        QCOMPARE(richNotesDocument(richNotes, notes), doc);
    }

    // Saving a task that never had notes stores the empty document and no Markdown.
    void savingUntouchedEmptyNotes()
    {
        const RichNotesResult result = richNotesResult(richNotesDocument(std::nullopt, QString()));
        QCOMPARE(result.richJson, QStringLiteral(R"([{"insert":"\n"}])"));
        QCOMPARE(result.plainText, QString());
    }

    void resultTrimsTheMarkdown()
    {
        // The Markdown drops the leading and trailing empty lines and the spaces around a and b.
        // Underline has no Markdown mark, so b comes out plain, while the JSON still holds every
        // line, as the fromRichJson check shows.
        const NotesDocument doc = document({line(""), line({run("  a "), run("b", {flag("u")})}), line(""),
                                            line("x", block("code")), line("")});
        const RichNotesResult result = richNotesResult(doc);
        QCOMPARE(result.plainText, QStringLiteral("a b\n\n\n\n```\nx\n```"));
        QCOMPARE(fromRichJson(result.richJson), std::optional(doc));
    }

    // Attributes without Markdown survive a save and reopen through the JSON form.
    void saveAndReopenKeepsEverything()
    {
        const NotesDocument doc = document({
            line({run("under", {flag("u"), number("fg", 0xFFFF0000LL)})},
                 {text("alignment", "center"), number("indent", 2)}),
            line("ticked", {text("block", "cl"), flag("checked")}),
            line({embedRun({QStringLiteral("hr"), false, {}})}),
        });
        const RichNotesResult saved = richNotesResult(doc);
        // The round trip works because valid JSON wins over the Markdown in richNotesDocument.
        QCOMPARE(richNotesDocument(saved.richJson, saved.plainText), doc);
    }
};

// No application object is created, since these checks use no widgets.
QTEST_APPLESS_MAIN(TestRichNotes)
#include "tst_rich_notes.moc"
