/*
 * Parses Markdown text line by line into a NotesDocument; each non-blank line becomes one
 * NotesLine with a block attribute (quote, numbered, bulleted or code) or a heading level, and its
 * remaining text goes to readMarkdownInline. A line starting with ``` toggles the inCode state and
 * is itself dropped; lines between fences become code lines taken verbatim. Blank lines outside
 * code only separate items and produce no line, except a blank first line. Only "*" is read as a
 * bullet marker.
 */
#include "notes/markdown_inline_reader.h"
#include "notes/notes_attributes.h"
#include "notes/notes_markdown.h"

namespace quorvel {

namespace {

// Only space and tab count; any other whitespace stays part of the text.
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView skipSpaces(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isSpace(s[i]))
        ++i;
    return s.sliced(i);
}

bool isFence(QStringView line)
{
    return skipSpaces(line).startsWith(u"```");
}

// A line keeps a single block attribute: a later kind replaces an earlier one, so "> * a" ends as
// bulleted.
void setBlock(NotesAttributes &attributes, QStringView kind)
{
    for (NotesAttribute &a : attributes) {
        if (a.key == notes_keys::block) {
            a.value = kind.toString();
            return;
        }
    }
    attributes.append(NotesAttribute{notes_keys::block.toString(), kind.toString()});
}

// Digits then "." or ")" then at least one space; returns the text after the spaces.
std::optional<QStringView> numberedItem(QStringView line)
{
    QStringView s = skipSpaces(line);
    qsizetype i = 0;
    // The unicode() < 128 check limits the number to ASCII digits, since isDigit also accepts
    // digits of other scripts.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        ++i;
    // Example: "12. x" stops at i = 2 on '.', i = 3 must be a space, and "x" is returned; "12."
    // alone fails because no space follows.
    if (i == 0 || i >= s.size() || (s[i] != QLatin1Char('.') && s[i] != QLatin1Char(')')))
        return std::nullopt;
    ++i;
    if (i >= s.size() || !isSpace(s[i]))
        return std::nullopt;
    return skipSpaces(s.sliced(i));
}

std::optional<QStringView> bulletedItem(QStringView line)
{
    QStringView s = skipSpaces(line);
    // Example: "* a" returns "a"; "*a" and a lone "*" are not items.
    if (s.size() < 2 || s[0] != QLatin1Char('*') || !isSpace(s[1]))
        return std::nullopt;
    return skipSpaces(s.sliced(1));
}

// "#" marks, optional spaces, then at least one more character. Levels past 6 do not
// exist in the document, so such a line stays a paragraph.
std::optional<std::pair<int, QStringView>> headingLine(QStringView line)
{
    qsizetype level = 0;
    // The marks must start the line with no leading spaces; "#title" is accepted because the
    // spaces are optional, while "# " alone has an empty rest and stays a paragraph.
    while (level < line.size() && line[level] == QLatin1Char('#'))
        ++level;
    if (level == 0 || level > 6)
        return std::nullopt;
    const QStringView rest = skipSpaces(line.sliced(level));
    if (rest.isEmpty())
        return std::nullopt;
    return std::make_pair(int(level), rest);
}

} // namespace

NotesDocument fromMarkdown(const QString &markdown)
{
    QList<NotesLine> lines;
    bool inCode = false;
    qsizetype from = 0;
    // The loop runs while from <= size, so empty input and text ending in "\n" each yield a final
    // empty slice; index counts slices for the first-line test below.
    for (qsizetype index = 0; from <= markdown.size(); ++index) {
        qsizetype end = markdown.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = markdown.size();
        const QStringView raw = QStringView(markdown).sliced(from, end - from);
        from = end + 1;

        // Inside a fence every line is code as it stands, blank lines and ">" included.
        if (inCode) {
            // The closing fence line is dropped whole, and a fence never closed makes every later
            // line code.
            if (isFence(raw)) {
                inCode = false;
                continue;
            }
            NotesLine line;
            line.attributes.append(
                NotesAttribute{notes_keys::block.toString(), notes_blocks::code.toString()});
            appendText(line, raw.toString(), {});
            lines.append(std::move(line));
            continue;
        }

        if (raw.isEmpty()) {
            // Only a blank first line becomes a line, so empty input gives one empty line; later
            // blank lines are separators.
            if (index == 0)
                lines.append(NotesLine{});
            continue;
        }

        NotesLine line;
        QStringView text = raw;
        // ">" counts only in the first column; spaces after it are skipped.
        if (text.startsWith(QLatin1Char('>'))) {
            text = skipSpaces(text.sliced(1));
            setBlock(line.attributes, notes_blocks::quote);
        }
        // A fence after ">" also opens code, and that line with its quote is dropped.
        if (isFence(text)) {
            inCode = true;
            continue;
        }
        if (auto item = numberedItem(text)) {
            setBlock(line.attributes, notes_blocks::numbered);
            text = *item;
        } else if (auto bullet = bulletedItem(text)) {
            setBlock(line.attributes, notes_blocks::bulleted);
            text = *bullet;
        } else if (auto heading = headingLine(text)) {
            // Because of the else chain, an item line is not checked for a heading: "* # a" stays
            // bulleted with text "# a".
            line.attributes.append(NotesAttribute{notes_keys::heading.toString(), qint64(heading->first)});
            text = heading->second;
        }
        readMarkdownInline(text, line);
        lines.append(std::move(line));
    }

    NotesDocument document;
    // When no line was produced, for example input that is just "```", the document keeps its
    // default lines.
    if (!lines.isEmpty())
        document.lines = std::move(lines);
    return document;
}

} // namespace quorvel
