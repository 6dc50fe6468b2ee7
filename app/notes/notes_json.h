#pragma once

// The stored JSON form of the notes document (column "rich_notes"): a compact array of
// insert operations, keys in a fixed order.

#include "notes/notes_document.h"

#include <QString>

#include <optional>

namespace quorvel {

QString toRichJson(const NotesDocument &document);

// Empty when the text is not a document we can keep in full: malformed JSON, not a
// non-empty array, an operation other than insert, an unknown attribute key or value,
// a malformed embed.
std::optional<NotesDocument> fromRichJson(const QString &json);

} // namespace quorvel
