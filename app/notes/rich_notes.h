#pragma once

// The two stored forms of a task's notes, and the choice between them when reopening.

#include "notes/notes_document.h"

#include <QString>

#include <optional>

namespace quorvel {

// What the notes editor hands back on saving; both go into the task in one update.
struct RichNotesResult {
    QString richJson;  // stored in "rich_notes"
    QString plainText; // stored in "notes": the Markdown form, trimmed
    friend bool operator==(const RichNotesResult &, const RichNotesResult &) = default;
};

// Never fails, whatever the document holds.
RichNotesResult richNotesResult(const NotesDocument &document);

// The stored JSON when it can be read in full, else the Markdown notes; silently.
NotesDocument richNotesDocument(const std::optional<QString> &richNotes, const QString &notes);

} // namespace quorvel
