// Any text as stored JSON: no crash or hang, and whatever is accepted is written back and
// read again to the same document and the same text.

#include "notes/notes_json.h"
#include "notes/rich_notes.h"
#include "notes_fuzz_checks.h"

#include <cstddef>
#include <cstdint>

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<NotesDocument> document = fromRichJson(input);
    if (!document)
        return 0;
    NOTES_FUZZ_CHECK(!document->lines.isEmpty());

    const QString json = toRichJson(*document);
    const std::optional<NotesDocument> again = fromRichJson(json);
    NOTES_FUZZ_CHECK(again.has_value());
    NOTES_FUZZ_CHECK(*again == *document);
    NOTES_FUZZ_CHECK(toRichJson(*again) == json);

    // Saving must succeed for anything we opened.
    const RichNotesResult saved = richNotesResult(*document);
    NOTES_FUZZ_CHECK(saved.richJson == json);
    return 0;
}
