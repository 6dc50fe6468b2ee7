#pragma once

// The notes editor's edits, on a QTextCursor of a document written by writeNotesDocument
// (notes_text_document.h). They change attributes only through the notes formats, so
// everything they make reads back as a notes document. Each edit is one undo step.

#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include "notes/notes_document.h"

class QTextBlock;
class QTextCursor;

namespace quorvel {

// What the toolbar shows for a cursor.
struct NotesFormatState {
    // The inline flags ("b", "i", "u", "s", "c") the whole selection has; without a
    // selection, those of what is typed next.
    QStringList inlineFlags;
    // The link address the whole selection has (or the caret stands in); else empty.
    QString link;
    // The heading level of the first selected line; 0 for Normal.
    int heading = 0;
    // The block kind every selected line has; empty when none or mixed.
    QString block;

    friend bool operator==(const NotesFormatState &, const NotesFormatState &) = default;
};

NotesFormatState formatStateAt(const QTextCursor &cursor);

// The format of what is typed at a caret: the inline attributes of the character before,
// without a link that ends there (typing after a link does not lengthen it).
QTextCharFormat typingFormat(const QTextCursor &cursor);

// Sets the inline flag on the selection, or takes it off when the whole selection has it.
// Without a selection it changes what is typed next: the cursor's own character format.
void toggleInline(QTextCursor &cursor, QStringView key);
// Links the selection to the address; an empty address takes links off the selection.
void setLink(QTextCursor &cursor, const QString &address);
// The whole link the caret stands in (or next to); a cursor without selection when none.
QTextCursor linkRangeAt(const QTextCursor &cursor);

// Line attributes of every selected line: the heading level (0: none) and the block kind,
// set on all, or taken off all when all have it. A line that stops being a checklist line
// loses its ticked state.
void setHeading(QTextCursor &cursor, int level);
void toggleBlock(QTextCursor &cursor, QStringView kind);
// Ticks or unticks every checklist line of the selection; false when there is none.
bool toggleChecked(const QTextCursor &cursor);
void toggleChecked(const QTextBlock &block);

// Typing rules, for a character about to be typed at a caret. Each returns whether it
// acted; the character is then not inserted.
// A space after "-", "*", "1.", "[]", ">", "#", "##" or "###" alone at the start of a line.
bool applyLinePrefix(QTextCursor &cursor);
// A third backtick after two, or a third apostrophe after two, alone at the start of a line.
bool applyCodeFence(QTextCursor &cursor, QChar typed);
// Before a space or a line break: links the web address just typed ("https://", "http://",
// or "www." which links to https). Never acts (returns false) inside code.
bool linkTypedAddress(QTextCursor &cursor);
// After typing: a line without a direction whose first strong character is right-to-left
// gets the direction "rtl" and, unless it has an alignment, "right".
void applyLineDirection(const QTextCursor &cursor);

// Types text at the cursor as keys would, one character at a time, with the typing rules:
// "\n" breaks the line (insertLineBreak), a space or line break first links an address typed
// before it, and every character is typed in typingFormat.
void typeText(QTextCursor &cursor, const QString &text);

// Return: a new line. A list, quote or code line continues its kind (unticked); a heading
// does not; Return on an empty list item or quote line ends the list instead.
void insertLineBreak(QTextCursor &cursor);
// Pasting: notes copied from the editor keep their attributes (a copied line break brings
// its line's attributes along); plain text is typed with the caret's attributes.
void insertNotesFragment(QTextCursor &cursor, const NotesDocument &fragment);
void insertPlainText(QTextCursor &cursor, const QString &text);

} // namespace quorvel
