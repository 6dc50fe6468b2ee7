#pragma once

#include "notes/notes_document.h"

#include <QStringView>

namespace quorvel {

// Reads the inline marks of one line of Markdown into runs appended to `line`.
// Linear-logarithmic in the line's length; nesting deeper than a fixed limit stays text.
void readMarkdownInline(QStringView text, NotesLine &line);

} // namespace quorvel
