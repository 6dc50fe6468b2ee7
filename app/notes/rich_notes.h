#pragma once

// The two stored forms of a task's notes, and the choice between them when reopening.

#include "notes/notes_document.h"
#include "notes/rich_notes_result.h"

#include <QString>

#include <optional>

namespace quorvel {

// Never fails, whatever the document holds.
RichNotesResult richNotesResult(const NotesDocument &document);

// The stored JSON when it can be read in full, else the Markdown notes; silently.
NotesDocument richNotesDocument(const std::optional<QString> &richNotes, const QString &notes);

} // namespace quorvel
