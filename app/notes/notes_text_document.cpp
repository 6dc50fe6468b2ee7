/*
 * Moves a NotesDocument into and out of a QTextDocument. writeNotesDocument builds one block per
 * line with lineFormat and inserts runs through insertRun; readNotesDocument and
 * readNotesSelection walk blocks and fragments back into lines through readLine. Attributes are
 * encoded as lists of [key, value] QVariant pairs in custom format properties, and an embed as
 * [type, inline, fields] on an object character, so decoding inverts encoding. Characters that
 * would break a block are stored as kept-character objects and restored on reading. lineFormat
 * also derives margins, line height, direction and alignment, which reading ignores.
 */
#include "notes/notes_text_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariantList>

#include "notes/notes_attributes.h"

namespace quorvel {

namespace {

// Layout values of line attributes, in pixels.
constexpr qreal listInset = 26;
constexpr qreal quoteInset = 18;
constexpr qreal codeInset = 10;
// Multiplied by the indent attribute: indent 2 on a bulleted line gives 2 × 24 + 26 = 74 px on the
// leading side.
constexpr qreal indentStep = 24;
constexpr qreal headingAbove = 8;
constexpr qreal headingBelow = 2;
// Used with ProportionalHeight, so 125 means 1.25 times the normal line height.
constexpr qreal lineHeightPercent = 125;

// qint64 goes through qlonglong so the variant's type is LongLong, the one fromVariant accepts;
// anything neither bool nor number is read as the QString alternative.
QVariant toVariant(const NotesAttributeValue &value)
{
    if (const bool *flag = std::get_if<bool>(&value))
        return QVariant(*flag);
    if (const qint64 *number = std::get_if<qint64>(&value))
        return QVariant(qlonglong(*number));
    return QVariant(std::get<QString>(value));
}

std::optional<NotesAttributeValue> fromVariant(const QVariant &value)
{
    // Only these three types are accepted; any other type, an int for example, yields nullopt and
    // decodeAttributes drops that attribute.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return NotesAttributeValue(value.toBool());
    case QMetaType::LongLong:
        return NotesAttributeValue(qint64(value.toLongLong()));
    case QMetaType::QString:
        return NotesAttributeValue(value.toString());
    default:
        return std::nullopt;
    }
}

// A list of pairs rather than a map keeps the stored order and any duplicate keys.
QVariant encodeAttributes(const NotesAttributes &attributes)
{
    QVariantList list;
    list.reserve(attributes.size());
    for (const NotesAttribute &a : attributes)
        list.append(QVariant(QVariantList{a.key, toVariant(a.value)}));
    return list;
}

NotesAttributes decodeAttributes(const QVariant &encoded)
{
    NotesAttributes attributes;
    // A missing property gives an invalid QVariant whose toList() is empty, so no attributes.
    const QVariantList list = encoded.toList();
    attributes.reserve(list.size());
    for (const QVariant &item : list) {
        const QVariantList pair = item.toList();
        // Entries of the wrong shape are skipped rather than failing the whole read.
        if (pair.size() != 2)
            continue;
        if (std::optional<NotesAttributeValue> value = fromVariant(pair[1]))
            attributes.append(NotesAttribute{pair[0].toString(), std::move(*value)});
    }
    return attributes;
}

// Same three-element shape that embedOf checks, with each field as a [key, json text] pair.
QVariant encodeEmbed(const NotesEmbed &embed)
{
    QVariantList fields;
    fields.reserve(embed.fields.size());
    for (const NotesEmbedField &field : embed.fields)
        fields.append(QVariant(QVariantList{field.key, field.json}));
    return QVariantList{embed.type, embed.isInline, QVariant(fields)};
}

// Null when the key is missing or its value is not a string.
const QString *textValue(const NotesAttributes &attributes, QStringView key)
{
    const NotesAttributeValue *value = findAttribute(attributes, key);
    return value ? std::get_if<QString>(value) : nullptr;
}

// Missing or non-number values count as 0, so an absent indent or heading adds nothing.
qint64 numberValue(const NotesAttributes &attributes, QStringView key)
{
    const NotesAttributeValue *value = findAttribute(attributes, key);
    const qint64 *number = value ? std::get_if<qint64>(value) : nullptr;
    return number ? *number : 0;
}

// Object characters also carry the run's inline attributes, so readLine recovers them through
// inlineAttributesOf.
QTextCharFormat objectFormat(const NotesAttributes &attributes, int type, int property, const QVariant &data)
{
    QTextCharFormat format = inlineFormat(attributes);
    format.setObjectType(type);
    format.setProperty(property, data);
    return format;
}

void insertKept(QTextCursor &cursor, QChar c, const NotesAttributes &attributes)
{
    cursor.insertText(
        QString(QChar::ObjectReplacementCharacter),
        objectFormat(attributes, notes_text::keptCharacterObject, notes_text::keptCharacter, QString(c)));
}

// A surrogate without its other half (a pasted fragment, a cut through a character) cannot
// be stored as UTF-8: it becomes U+FFFD here, so that what is saved reads back the same.
QString wholeCharacters(QString text)
{
    // Example: in "a" followed by a lone high surrogate, the surrogate has no low half after it
    // and becomes U+FFFD; a valid pair is stepped over by ++i.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// Reads positions [from, to) of one block into a line.
NotesLine readLine(const QTextBlock &block, int from, int to)
{
    NotesLine line;
    line.attributes = lineAttributesOf(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Clips each fragment to [from, to): a fragment at 10 of length 5 with from 12 and to 20
        // gives start 12, end 15, and text mid(2, 3).
        const int start = std::max(fragment.position(), from);
        const int end = std::min(fragment.position() + fragment.length(), to);
        if (start >= end)
            continue;
        // Clipping can cut through a surrogate pair, which wholeCharacters then repairs.
        const QString text = wholeCharacters(fragment.text().mid(start - fragment.position(), end - start));
        const QTextCharFormat format = fragment.charFormat();
        const NotesAttributes attributes = inlineAttributesOf(format);
        const int type = format.objectType();
        if (type != notes_text::embedObject && type != notes_text::keptCharacterObject) {
            appendText(line, text, attributes);
            continue;
        }
        // One object fragment may hold several adjacent object characters with the same format, so
        // each character is handled on its own; an embed whose data cannot be decoded is dropped.
        for (const QChar c : text) {
            if (c != QChar::ObjectReplacementCharacter)
                appendText(line, QString(c), attributes);
            else if (type == notes_text::keptCharacterObject)
                appendText(line, format.property(notes_text::keptCharacter).toString(), attributes);
            else if (std::optional<NotesEmbed> embed = embedOf(format))
                line.runs.append(NotesRun{{}, std::move(embed), attributes});
        }
    }
    return line;
}

} // namespace

bool breaksBlock(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::ParagraphSeparator ||
           c == QChar(0xfdd0) || c == QChar(0xfdd1);
}

NotesAttributes lineAttributesOf(const QTextBlock &block)
{
    return decodeAttributes(block.blockFormat().property(notes_text::lineAttributes));
}

NotesAttributes inlineAttributesOf(const QTextFormat &format)
{
    return decodeAttributes(format.property(notes_text::inlineAttributes));
}

QTextCharFormat inlineFormat(const NotesAttributes &attributes)
{
    QTextCharFormat format;
    // Leaving the property unset for no attributes keeps the format equal to a default one.
    if (!attributes.isEmpty())
        format.setProperty(notes_text::inlineAttributes, encodeAttributes(attributes));
    return format;
}

QTextBlockFormat lineFormat(const NotesAttributes &attributes)
{
    QTextBlockFormat format;
    if (!attributes.isEmpty())
        format.setProperty(notes_text::lineAttributes, encodeAttributes(attributes));

    const QString *block = textValue(attributes, notes_keys::block);
    // Any string value of the direction key means right to left, whatever the string.
    const bool rtl = textValue(attributes, notes_keys::direction) != nullptr;
    // Example: indent 1 on a quote line gives 24 + 18 = 42 px.
    qreal inset = indentStep * qreal(numberValue(attributes, notes_keys::indent));
    if (block) {
        if (*block == notes_blocks::quote)
            inset += quoteInset;
        else if (*block == notes_blocks::code)
            inset += codeInset;
        else
            inset += listInset;
    }
    (rtl ? format.setRightMargin(inset) : format.setLeftMargin(inset));
    // Code lines also get codeInset on the trailing side.
    if (block && *block == notes_blocks::code)
        (rtl ? format.setLeftMargin(codeInset) : format.setRightMargin(codeInset));
    // Only a positive number adds heading margins; a non-number heading counts as 0.
    if (numberValue(attributes, notes_keys::heading) > 0) {
        format.setTopMargin(headingAbove);
        format.setBottomMargin(headingBelow);
    }
    format.setLineHeight(lineHeightPercent, QTextBlockFormat::ProportionalHeight);
    format.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);

    // Left is the absence of the key; alignments are meant on screen, whatever the direction.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignAbsolute;
    // Unknown alignment values keep left; AlignAbsolute stops Qt from mirroring left and right on
    // right-to-left lines.
    if (const QString *align = textValue(attributes, notes_keys::alignment)) {
        if (*align == u"center")
            alignment = Qt::AlignHCenter;
        else if (*align == u"right")
            alignment = Qt::AlignRight | Qt::AlignAbsolute;
        else if (*align == u"justify")
            alignment = Qt::AlignJustify;
    }
    format.setAlignment(alignment);
    return format;
}

std::optional<NotesEmbed> embedOf(const QTextFormat &format)
{
    if (format.objectType() != notes_text::embedObject)
        return std::nullopt;
    const QVariantList data = format.property(notes_text::embedData).toList();
    // Data of any other shape is treated as no embed.
    if (data.size() != 3)
        return std::nullopt;
    NotesEmbed embed;
    embed.type = data[0].toString();
    embed.isInline = data[1].toBool();
    const QVariantList fields = data[2].toList();
    for (const QVariant &field : fields) {
        const QVariantList pair = field.toList();
        if (pair.size() == 2)
            embed.fields.append(NotesEmbedField{pair[0].toString(), pair[1].toString()});
    }
    return embed;
}

void insertRun(QTextCursor &cursor, const NotesRun &run)
{
    // An embed is one object replacement character; the run's text is not written.
    if (run.embed) {
        cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                          objectFormat(run.attributes, notes_text::embedObject, notes_text::embedData,
                                       encodeEmbed(*run.embed)));
        return;
    }
    const QTextCharFormat format = inlineFormat(run.attributes);
    qsizetype start = 0;
    // Example: "a\rb" inserts "a", then a kept "\r" object, then "b"; text without such characters
    // is inserted once, unsliced.
    for (qsizetype i = 0; i < run.text.size(); ++i) {
        if (!breaksBlock(run.text[i]))
            continue;
        if (i > start)
            cursor.insertText(run.text.mid(start, i - start), format);
        insertKept(cursor, run.text[i], run.attributes);
        start = i + 1;
    }
    if (start < run.text.size())
        cursor.insertText(start == 0 ? run.text : run.text.mid(start), format);
}

void writeNotesDocument(const NotesDocument &document, QTextDocument &target)
{
    // Undo is off during the rebuild so these edits do not enter the history; the previous setting
    // is restored at the end.
    const bool undo = target.isUndoRedoEnabled();
    target.setUndoRedoEnabled(false);
    target.clear();
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < document.lines.size(); ++i) {
        const NotesLine &line = document.lines[i];
        // A cleared document already holds one block, so the first line reuses it by setting its
        // formats; inserting a block there would add a leading empty line. With no lines, one
        // empty block remains.
        if (i == 0) {
            cursor.setBlockFormat(lineFormat(line.attributes));
            cursor.setBlockCharFormat(QTextCharFormat());
        } else {
            cursor.insertBlock(lineFormat(line.attributes), QTextCharFormat());
        }
        for (const NotesRun &run : line.runs)
            insertRun(cursor, run);
    }
    cursor.endEditBlock();
    target.setUndoRedoEnabled(undo);
}

NotesDocument readNotesDocument(const QTextDocument &source)
{
    NotesDocument document;
    // The default document's lines are cleared so that only the source's blocks appear.
    document.lines.clear();
    document.lines.reserve(source.blockCount());
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next())
        document.lines.append(readLine(block, block.position(), block.position() + block.length() - 1));
    return document;
}

NotesDocument readNotesSelection(const QTextCursor &cursor)
{
    NotesDocument document;
    // Returns the default-constructed document, not a cleared one.
    if (!cursor.hasSelection() || !cursor.document())
        return document;
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    document.lines.clear();
    // Starts at the block holding the selection start and includes a block that the selection end
    // merely touches: a selection ending just after a line's break ends with an empty line.
    for (QTextBlock block = cursor.document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int blockEnd = block.position() + block.length() - 1;
        // The range is clipped to the block's text, without its separator.
        document.lines.append(readLine(block, std::max(from, block.position()), std::min(to, blockEnd)));
    }
    return document;
}

} // namespace quorvel
