#pragma once

// The notes document inside a QTextDocument, as the notes editor edits it. Every block is
// one line, every character one character of a run. The document's attributes travel in
// formats of their own, in their stored order: a block format carries its line's
// attributes, a character format its run's inline attributes, and an embed is one object
// character that carries the whole embed. Nothing visual is stored in these formats (the
// editor draws from the attributes), so reading a QTextDocument back gives exactly what
// was written, whatever the editor cannot show (colours, alignment, indentation,
// direction, embeds).
//
// A few characters cannot stand in a block's text (QTextCursor::insertText turns them into
// block breaks): a carriage return, U+2029 and the two frame marks. They are kept as object
// characters that remember them, drawn as nothing.

#include <QString>
#include <QTextFormat>

#include <optional>

#include "notes/notes_document.h"

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace quorvel {

namespace notes_text {
// Character and block format properties.
inline constexpr int inlineAttributes = QTextFormat::UserProperty + 0x4e01;
inline constexpr int lineAttributes = QTextFormat::UserProperty + 0x4e02;
inline constexpr int embedData = QTextFormat::UserProperty + 0x4e03;
inline constexpr int keptCharacter = QTextFormat::UserProperty + 0x4e04;
// The object type of embeds and kept characters.
inline constexpr int embedObject = QTextFormat::UserObject + 0x4e;
inline constexpr int keptCharacterObject = QTextFormat::UserObject + 0x4f;
} // namespace notes_text

// Whether a character of a run cannot be inserted as text into a block.
bool breaksBlock(QChar c);

NotesAttributes lineAttributesOf(const QTextBlock &block);
NotesAttributes inlineAttributesOf(const QTextFormat &format);
// A character format holding these inline attributes and nothing else.
QTextCharFormat inlineFormat(const NotesAttributes &attributes);
// A block format holding these line attributes, and the few layout values they imply
// (margins, indentation, alignment and direction), which reading ignores.
QTextBlockFormat lineFormat(const NotesAttributes &attributes);
// Empty when the format is not an embed's.
std::optional<NotesEmbed> embedOf(const QTextFormat &format);

// Replaces the whole content (and the undo history) with the document.
void writeNotesDocument(const NotesDocument &document, QTextDocument &target);
NotesDocument readNotesDocument(const QTextDocument &source);
// The selected part of the cursor's document: the selected text of each selected line,
// with the attributes of those lines. Without a selection, the empty document.
NotesDocument readNotesSelection(const QTextCursor &cursor);

// Inserts runs at the cursor with their attributes, embeds included; "\n" is never part of
// a run. Used by every edit, so that no attribute is lost on the way in.
void insertRun(QTextCursor &cursor, const NotesRun &run);

} // namespace quorvel
