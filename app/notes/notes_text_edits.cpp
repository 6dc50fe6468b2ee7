/*
 * Cursor-level edits for the notes editor. Inline changes split the selection into runs of one
 * format (rangesIn) and rewrite each run's inline attributes. Line changes rewrite the block
 * format of each selected block (selectedBlocks). formatStateAt reads the same attributes back,
 * and the toggles consult it first to decide between on and off. typeText applies the typing rules
 * (line prefixes, code fences, address linking, line direction) to each character before inserting
 * it in typingFormat or breaking the line. Multi-step edits are wrapped in begin/endEditBlock so
 * each is one undo step; applyLineDirection joins the preceding step instead of opening its own.
 */
#include "notes/notes_text_edits.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

#include "notes/notes_attributes.h"
#include "notes/notes_text_document.h"

namespace quorvel {

namespace {

using namespace notes_keys;

// A run of characters with one format, as an edit found it.
struct FormatRange {
    int from;
    int to;
    QTextCharFormat format;
};

// Clips every fragment that overlaps [from, to) to that interval, one entry per fragment, so each
// keeps its own format. Example: fragments 0–5 and 5–12 with from 3 and to 8 give {3,5} and {5,8}.
// From equal to to yields nothing, since no clipped piece has start < end. Blocks are walked from
// the one holding from until one starts at or after to.
std::vector<FormatRange> rangesIn(const QTextDocument &document, int from, int to)
{
    std::vector<FormatRange> ranges;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start < end)
                ranges.push_back({start, end, fragment.charFormat()});
        }
    }
    return ranges;
}

// Overwrites the value of the first attribute with this key in place, keeping key order, or
// appends a new attribute at the end when none has it.
void setValue(NotesAttributes &attributes, QStringView key, NotesAttributeValue value)
{
    for (NotesAttribute &a : attributes) {
        if (a.key == key) {
            a.value = std::move(value);
            return;
        }
    }
    attributes.append(NotesAttribute{key.toString(), std::move(value)});
}

// Drops every attribute with the key; an absent key leaves the list unchanged.
void removeValue(NotesAttributes &attributes, QStringView key)
{
    attributes.removeIf([key](const NotesAttribute &a) { return a.key == key; });
}

bool has(const NotesAttributes &attributes, QStringView key)
{
    return findAttribute(attributes, key) != nullptr;
}

// The same format with other inline attributes; an embed stays an embed.
QTextCharFormat withInline(QTextCharFormat format, const NotesAttributes &attributes)
{
    // Only the inline-attributes property is taken from a fresh inlineFormat, so every other
    // property of the run's format survives. An empty set clears the property instead of storing
    // an empty value.
    if (attributes.isEmpty())
        format.clearProperty(notes_text::inlineAttributes);
    else
        format.setProperty(notes_text::inlineAttributes,
                           inlineFormat(attributes).property(notes_text::inlineAttributes));
    return format;
}

// Without a selection, the cursor's own format for the next insertion is changed, starting from
// typingFormat so a link ending at the caret is not carried on. With a selection, the runs are
// collected before any edit, so fragments are not walked while setCharFormat rewrites them.
template<class Change> void changeInline(QTextCursor &cursor, Change change)
{
    if (!cursor.hasSelection()) {
        NotesAttributes attributes = inlineAttributesOf(typingFormat(cursor));
        change(attributes);
        cursor.setCharFormat(inlineFormat(attributes));
        return;
    }
    const std::vector<FormatRange> ranges =
        rangesIn(*cursor.document(), cursor.selectionStart(), cursor.selectionEnd());
    cursor.beginEditBlock();
    for (const FormatRange &range : ranges) {
        NotesAttributes attributes = inlineAttributesOf(range.format);
        change(attributes);
        // A separate cursor per run leaves the caller's selection as it was.
        QTextCursor part(cursor.document());
        part.setPosition(range.from);
        part.setPosition(range.to, QTextCursor::KeepAnchor);
        part.setCharFormat(withInline(range.format, attributes));
    }
    cursor.endEditBlock();
}

// Inclusive from the block of selectionStart to the block of selectionEnd. Without a selection
// this is just the caret's block, so the list is not empty for a cursor in a document. A selection
// ending at the very start of a line still includes that line.
QList<QTextBlock> selectedBlocks(const QTextCursor &cursor)
{
    QList<QTextBlock> blocks;
    const QTextDocument *document = cursor.document();
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    for (QTextBlock block = document->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        blocks.append(block);
        if (block == last)
            break;
    }
    return blocks;
}

// setBlockFormat replaces the block format, so block properties that lineFormat does not produce
// are dropped.
void setLineAttributes(const QTextBlock &block, const NotesAttributes &attributes)
{
    QTextCursor(block).setBlockFormat(lineFormat(attributes));
}

// Each block's attributes are read, changed and written back on their own, so attributes the
// change does not touch stay different between lines. A copy is edited because the given cursor is
// const; the edit block makes all lines one undo step.
template<class Change> void changeLines(const QTextCursor &cursor, Change change)
{
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    QTextCursor edit(cursor);
    edit.beginEditBlock();
    for (const QTextBlock &block : blocks) {
        NotesAttributes attributes = lineAttributesOf(block);
        change(attributes);
        setLineAttributes(block, attributes);
    }
    edit.endEditBlock();
}

// True on a line whose block kind is code, or when the character before the caret carries the
// inline code flag.
bool isCode(const QTextCursor &cursor)
{
    return attributeText(lineAttributesOf(cursor.block()), block) == notes_blocks::code ||
           has(inlineAttributesOf(cursor.charFormat()), code);
}

// What a new line after a line with these attributes starts with.
NotesAttributes continued(NotesAttributes attributes)
{
    // A new line drops the heading and the ticked state; every other attribute, such as the block
    // kind, is kept.
    removeValue(attributes, heading);
    removeValue(attributes, checked);
    return attributes;
}

// Example: an empty bulleted line gives true, while an empty code line or an empty plain line
// gives false.
bool endsList(const QTextBlock &line)
{
    const QString kind = attributeText(lineAttributesOf(line), block);
    return !kind.isEmpty() && kind != notes_blocks::code && line.text().isEmpty();
}

} // namespace

// The heading comes from the first selected line only. The block kind survives only when every
// selected line has the same one; a mismatch clears it.
NotesFormatState formatStateAt(const QTextCursor &cursor)
{
    NotesFormatState state;
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    // front() relies on selectedBlocks returning at least the caret's block.
    state.heading = int(attributeNumber(lineAttributesOf(blocks.front()), heading));
    state.block = attributeText(lineAttributesOf(blocks.front()), block);
    for (const QTextBlock &line : blocks) {
        if (attributeText(lineAttributesOf(line), block) != state.block)
            state.block.clear();
    }

    const QStringView flags[] = {bold, italic, underline, strike, code};
    // Without a selection, the flags describe what will be typed next. The link comes from
    // linkRangeAt, whose range ends on the link's last character, so a caret at either end of a
    // link reports its address.
    if (!cursor.hasSelection()) {
        const NotesAttributes typing = inlineAttributesOf(typingFormat(cursor));
        for (QStringView key : flags) {
            if (has(typing, key))
                state.inlineFlags.append(key.toString());
        }
        state.link = attributeText(inlineAttributesOf(linkRangeAt(cursor).charFormat()), link);
        return state;
    }
    const std::vector<FormatRange> ranges =
        rangesIn(*cursor.document(), cursor.selectionStart(), cursor.selectionEnd());
    for (QStringView key : flags) {
        // The empty() guard is needed because all_of over no runs would report every flag as set.
        const bool all =
            !ranges.empty() && std::all_of(ranges.begin(), ranges.end(), [key](const FormatRange &r) {
                return has(inlineAttributesOf(r.format), key);
            });
        if (all)
            state.inlineFlags.append(key.toString());
    }
    // Unlinked runs have an empty address, so a partly linked selection reports no link, and so
    // does one mixing two addresses.
    if (!ranges.empty()) {
        state.link = attributeText(inlineAttributesOf(ranges.front().format), link);
        for (const FormatRange &r : ranges) {
            if (attributeText(inlineAttributesOf(r.format), link) != state.link)
                state.link.clear();
        }
    }
    return state;
}

QTextCharFormat typingFormat(const QTextCursor &cursor)
{
    // charFormat is the character before the caret.
    NotesAttributes attributes = inlineAttributesOf(cursor.charFormat());
    if (has(attributes, link)) {
        // Typing goes on inside a link, not at its end.
        QTextCursor next(cursor);
        next.clearSelection();
        // The link is kept only when the next character carries the same address. Example: caret
        // after the "c" of a link "abc" followed by a space drops the link; caret between "a" and
        // "b" keeps it.
        const bool atEnd = cursor.atBlockEnd() || !next.movePosition(QTextCursor::NextCharacter);
        QTextCharFormat following;
        if (!atEnd)
            following = next.charFormat();
        if (atEnd || attributeText(inlineAttributesOf(following), link) != attributeText(attributes, link))
            removeValue(attributes, link);
    }
    return inlineFormat(attributes);
}

void toggleInline(QTextCursor &cursor, QStringView key)
{
    // The decision is made once for the whole selection, so a partly bold selection becomes
    // entirely bold rather than each run flipping.
    const bool on = formatStateAt(cursor).inlineFlags.contains(key.toString());
    changeInline(cursor, [key, on](NotesAttributes &attributes) {
        if (on)
            removeValue(attributes, key);
        else
            setValue(attributes, key, true);
    });
}

void setLink(QTextCursor &cursor, const QString &address)
{
    // A non-empty address overwrites any address a run already had.
    changeInline(cursor, [&address](NotesAttributes &attributes) {
        if (address.isEmpty())
            removeValue(attributes, link);
        else
            setValue(attributes, link, address);
    });
}

// Only the caret's block is searched. The first merged link range whose ends enclose the position,
// inclusive on both sides, wins; with two different links touching at the caret, the earlier one
// is returned.
QTextCursor linkRangeAt(const QTextCursor &cursor)
{
    QTextCursor range(cursor.document());
    const QTextBlock line = cursor.block();
    const int position = cursor.position();
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QString address = attributeText(inlineAttributesOf(fragment.charFormat()), link);
        if (address.isEmpty())
            continue;
        // Neighbouring fragments with the same address make one link.
        int from = fragment.position();
        int to = from + fragment.length();
        auto next = it;
        for (++next; !next.atEnd(); ++next) {
            if (attributeText(inlineAttributesOf(next.fragment().charFormat()), link) != address)
                break;
            to = next.fragment().position() + next.fragment().length();
        }
        if (position >= from && position <= to) {
            range.setPosition(from);
            range.setPosition(to, QTextCursor::KeepAnchor);
            return range;
        }
        // Steps back to the last merged fragment, so the loop's ++it resumes after the merged run
        // instead of rescanning it.
        it = --next;
    }
    // No link at the caret: a collapsed cursor at the caret's position.
    range.setPosition(position);
    return range;
}

void setHeading(QTextCursor &cursor, int level)
{
    // Every selected line gets the same level; zero or a negative level removes the heading. Block
    // kinds are untouched.
    changeLines(cursor, [level](NotesAttributes &attributes) {
        if (level > 0)
            setValue(attributes, heading, qint64(level));
        else
            removeValue(attributes, heading);
    });
}

void toggleBlock(QTextCursor &cursor, QStringView kind)
{
    // On only when every selected line already has this kind; a mixed selection reports an empty
    // kind and so sets the kind on all lines.
    const bool on = formatStateAt(cursor).block == kind;
    changeLines(cursor, [kind, on](NotesAttributes &attributes) {
        if (on)
            removeValue(attributes, block);
        else
            setValue(attributes, block, kind.toString());
        // Also runs when a checklist is switched off, so the ticked state never lingers on a
        // non-checklist line.
        if (attributeText(attributes, block) != notes_blocks::checklist)
            removeValue(attributes, checked);
    });
}

bool toggleChecked(const QTextCursor &cursor)
{
    QList<QTextBlock> lines = selectedBlocks(cursor);
    // Each remaining line flips on its own, so a mix of ticked and unticked lines swaps states
    // rather than becoming uniform.
    lines.removeIf([](const QTextBlock &line) {
        return attributeText(lineAttributesOf(line), block) != notes_blocks::checklist;
    });
    // Returns before opening an edit block, so no empty undo step is made.
    if (lines.isEmpty())
        return false;
    QTextCursor edit(cursor);
    edit.beginEditBlock();
    for (const QTextBlock &line : lines)
        toggleChecked(line);
    edit.endEditBlock();
    return true;
}

void toggleChecked(const QTextBlock &line)
{
    NotesAttributes attributes = lineAttributesOf(line);
    if (attributeText(attributes, block) != notes_blocks::checklist)
        return;
    // Ticked is the presence of the checked key; unticking removes the key rather than storing
    // false.
    if (has(attributes, checked))
        removeValue(attributes, checked);
    else
        setValue(attributes, checked, true);
    setLineAttributes(line, attributes);
}

bool applyLinePrefix(QTextCursor &cursor)
{
    // Runs before the space is inserted; on true the caller drops the space.
    if (cursor.hasSelection() || attributeText(lineAttributesOf(cursor.block()), block) == notes_blocks::code)
        return false;
    // The text from line start to caret must equal a marker exactly, so "a-" or " -" do not count.
    // A heading level is the count of '#', from 1 to 3.
    const QString typed = cursor.block().text().left(cursor.positionInBlock());
    QStringView kind;
    int level = 0;
    if (typed == u"-" || typed == u"*")
        kind = notes_blocks::bulleted;
    else if (typed == u"1.")
        kind = notes_blocks::numbered;
    else if (typed == u"[]")
        kind = notes_blocks::checklist;
    else if (typed == u">")
        kind = notes_blocks::quote;
    else if (typed == u"#" || typed == u"##" || typed == u"###")
        level = int(typed.size());
    else
        return false;

    cursor.beginEditBlock();
    // Selecting back to the block start covers exactly the marker, since nothing else precedes the
    // caret.
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    NotesAttributes attributes = lineAttributesOf(cursor.block());
    // A heading marker keeps the line's block kind. A list or quote marker sets the kind and drops
    // the ticked state but keeps any heading.
    if (level > 0) {
        setValue(attributes, heading, qint64(level));
    } else {
        setValue(attributes, block, kind.toString());
        removeValue(attributes, checked);
    }
    setLineAttributes(cursor.block(), attributes);
    cursor.endEditBlock();
    return true;
}

bool applyCodeFence(QTextCursor &cursor, QChar typed)
{
    if (cursor.hasSelection() || (typed != u'`' && typed != u'\''))
        return false;
    // The typed character would be the third; it must follow two of the same character with
    // nothing else before them on the line.
    if (cursor.block().text().left(cursor.positionInBlock()) != QString(2, typed))
        return false;
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    // Only the two earlier characters are removed; the third is never inserted, because the caller
    // skips it when this returns true.
    cursor.removeSelectedText();
    NotesAttributes attributes = lineAttributesOf(cursor.block());
    setValue(attributes, block, notes_blocks::code.toString());
    removeValue(attributes, checked);
    setLineAttributes(cursor.block(), attributes);
    cursor.endEditBlock();
    return true;
}

bool linkTypedAddress(QTextCursor &cursor)
{
    if (cursor.hasSelection() || isCode(cursor))
        return false;
    const QString text = cursor.block().text();
    const int end = cursor.positionInBlock();
    int start = end;
    // The word is the run of non-space characters ending at the caret.
    while (start > 0 && !text[start - 1].isSpace())
        --start;
    QString word = text.mid(start, end - start);
    // Closing punctuation after an address belongs to the sentence.
    static const QString trailing = QStringLiteral(".,;:!?)]}'\"");
    while (!word.isEmpty() && trailing.contains(word.back()))
        word.chop(1);
    static const QRegularExpression address(
        QStringLiteral("^(?:https?://[^\\s/?#]+\\S*|www\\.[^\\s/?#.]+\\.[^\\s/?#]+\\S*)$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!address.match(word).hasMatch())
        return false;

    QTextCursor range(cursor.document());
    range.setPosition(cursor.block().position() + start);
    range.setPosition(cursor.block().position() + start + int(word.size()), QTextCursor::KeepAnchor);
    // Skipped only when the whole word already carries one address; a partly linked word is
    // relinked as a whole.
    if (!formatStateAt(range).link.isEmpty())
        return false;
    const bool web = word.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
    setLink(range, web ? QStringLiteral("https://") + word : word);
    // What follows is typed without the link.
    cursor.setCharFormat(typingFormat(cursor));
    return true;
}

void applyLineDirection(const QTextCursor &cursor)
{
    const QTextBlock line = cursor.block();
    NotesAttributes attributes = lineAttributesOf(line);
    // A line that already has a direction is never re-evaluated, even if later edits change its
    // script.
    if (has(attributes, direction))
        return;
    // The first strong character decides: left-to-right stops the scan, right-to-left or Arabic
    // letters set rtl, and neutral or weak characters are skipped.
    for (const QChar c : line.text()) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirL)
            return;
        if (d != QChar::DirR && d != QChar::DirAL)
            continue;
        setValue(attributes, direction, QStringLiteral("rtl"));
        if (!has(attributes, alignment))
            setValue(attributes, alignment, QStringLiteral("right"));
        QTextCursor edit(cursor);
        // Joining makes the direction change part of the undo step of the typing that caused it.
        edit.joinPreviousEditBlock();
        setLineAttributes(line, attributes);
        edit.endEditBlock();
        return;
    }
}

void insertLineBreak(QTextCursor &cursor)
{
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    const QTextBlock line = cursor.block();
    const NotesAttributes attributes = lineAttributesOf(line);
    // Return on an empty list, quote or checklist line turns it into a plain line and inserts
    // nothing; its other attributes stay.
    if (endsList(line)) {
        NotesAttributes plain = attributes;
        removeValue(plain, block);
        removeValue(plain, checked);
        setLineAttributes(line, plain);
    } else if (cursor.atBlockStart() && !line.text().isEmpty()) {
        // The line moves down as it is; the new empty line above continues its kind.
        cursor.insertBlock(lineFormat(attributes), typingFormat(cursor));
        // The moved text keeps all its attributes, including a heading; the empty line left above
        // gets only what continued keeps.
        setLineAttributes(line, continued(attributes));
    } else {
        // The new line gets the continued attributes, and its characters use the caret's typing
        // format.
        cursor.insertBlock(lineFormat(continued(attributes)), typingFormat(cursor));
    }
    cursor.endEditBlock();
}

void typeText(QTextCursor &cursor, const QString &text)
{
    // Per character: a space or break first tries to link the word before it. A break then splits
    // the line. A space may apply a line prefix. Any character may complete a code fence.
    // Otherwise the character is inserted and the line's direction is checked.
    for (const QChar c : text) {
        if (c == u'\n' || c == u' ')
            linkTypedAddress(cursor);
        if (c == u'\n') {
            insertLineBreak(cursor);
            continue;
        }
        if ((c == u' ' && applyLinePrefix(cursor)) || applyCodeFence(cursor, c))
            continue;
        if (cursor.hasSelection())
            cursor.removeSelectedText();
        const QTextCharFormat format = typingFormat(cursor);
        // Characters that breaksBlock reports go through insertRun instead of plain insertText.
        if (breaksBlock(c))
            insertRun(cursor, NotesRun{QString(c), std::nullopt, inlineAttributesOf(format)});
        else
            cursor.insertText(QString(c), format);
        applyLineDirection(cursor);
    }
}

void insertNotesFragment(QTextCursor &cursor, const NotesDocument &fragment)
{
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    for (qsizetype i = 0; i < fragment.lines.size(); ++i) {
        const NotesLine &line = fragment.lines[i];
        for (const NotesRun &run : line.runs)
            insertRun(cursor, run);
        // No break after the last copied line, so its runs merge into the rest of the line pasted
        // into, and its attributes are not applied.
        if (i + 1 == fragment.lines.size())
            break;
        // The copied line break ends this line with the copied line's attributes; the rest
        // of the line pasted into keeps its own.
        const QTextBlock ended = cursor.block();
        cursor.insertBlock(lineFormat(lineAttributesOf(ended)), QTextCharFormat());
        // Example: pasting a bulleted "A" and a heading "B" at "x|y" gives a bulleted "xA" and a
        // line "By" that keeps the original line's attributes.
        setLineAttributes(ended, line.attributes);
    }
    cursor.endEditBlock();
}

void insertPlainText(QTextCursor &cursor, const QString &text)
{
    QString normalized = text;
    // CRLF is collapsed first so it does not become two breaks; lone CR and the Unicode line and
    // paragraph separators then become "\n".
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar &c : normalized) {
        if (c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    // One format, taken before any insertion, for every pasted line; a link ending at the caret is
    // not extended. None of the prefix, fence or address rules apply here.
    const NotesAttributes attributes = inlineAttributesOf(typingFormat(cursor));
    const QStringList lines = normalized.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Empty lines insert no run but still get the direction check and a line break.
        if (!lines[i].isEmpty())
            insertRun(cursor, NotesRun{lines[i], std::nullopt, attributes});
        // Each line takes the direction and alignment it would get typed.
        applyLineDirection(cursor);
        if (i + 1 < lines.size())
            cursor.insertBlock(lineFormat(continued(lineAttributesOf(cursor.block()))),
                               inlineFormat(attributes));
    }
    cursor.endEditBlock();
}

} // namespace quorvel
