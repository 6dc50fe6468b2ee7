// Any text as Markdown notes: no crash or hang, the document read is well formed, and it
// survives the JSON form exactly.

#include "notes/notes_json.h"
#include "notes/notes_markdown.h"
#include "notes/rich_notes.h"
#include "notes_fuzz_checks.h"

#include <cstddef>
#include <cstdint>

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const NotesDocument document = fromMarkdown(input);
    NOTES_FUZZ_CHECK(!document.lines.isEmpty());
    for (const NotesLine &line : document.lines) {
        for (const NotesRun &run : line.runs)
            NOTES_FUZZ_CHECK(!run.text.contains(QLatin1Char('\n')));
    }

    const RichNotesResult saved = richNotesResult(document);
    const std::optional<NotesDocument> again = fromRichJson(saved.richJson);
    NOTES_FUZZ_CHECK(again.has_value());
    NOTES_FUZZ_CHECK(*again == document);

    // Our own Markdown read once more must not fail either.
    NOTES_FUZZ_CHECK(!fromMarkdown(saved.plainText).lines.isEmpty());
    return 0;
}
