#pragma once

// The Markdown form of the notes document (column "notes"): what search matches and what
// the task row previews. Text the user typed is written as is, never escaped.

#include "notes/notes_document.h"

#include <QString>

namespace quorvel {

// Before trimming; items are separated by blank lines.
QString toMarkdown(const NotesDocument &document);

// Never fails: what is not recognised stays literal text.
NotesDocument fromMarkdown(const QString &markdown);

} // namespace quorvel
