/*
 * Converts a notes document into its two stored forms, rich JSON and trimmed Markdown, and
 * rebuilds a document from them, preferring the JSON when it is present and readable.
 */
#include "notes/rich_notes.h"

#include "notes/notes_json.h"
#include "notes/notes_markdown.h"

namespace quorvel {

RichNotesResult richNotesResult(const NotesDocument &document)
{
    return RichNotesResult{toRichJson(document), toMarkdown(document).trimmed()};
}

NotesDocument richNotesDocument(const std::optional<QString> &richNotes, const QString &notes)
{
    // An empty JSON string counts as absent, and JSON that fromRichJson cannot read falls through
    // to the Markdown as well.
    if (richNotes && !richNotes->isEmpty()) {
        if (std::optional<NotesDocument> document = fromRichJson(*richNotes))
            return std::move(*document);
    }
    return fromMarkdown(notes);
}

} // namespace quorvel
