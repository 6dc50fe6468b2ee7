#include "notes/notes_attributes.h"
#include "notes/notes_markdown.h"

#include <vector>

// What the Markdown form cannot say, and why it is written the way it is (the row preview
// renders GitHub-flavoured Markdown):
// - Checklist lines become task-list items "- [ ] " / "- [x] ". The "-" keeps a checklist
//   that follows a bulleted list ("* ") from being merged into that list.
// - Underline, colours, direction, alignment and indentation write no marker: the text is
//   shown plain. Indentation as leading spaces would turn the line into a code block.
// - Embeds write nothing; a line holding a block embed is left out.
// - Inside a code block, inline attributes write no markers: the fence would show them
//   as literal characters in the code.
// Markers always nest properly: an attribute that ends closes the ones opened after it
// first (and those still going on are opened again), inline code is always innermost,
// and two adjacent links with different addresses stay two links.

namespace quorvel {

namespace {

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool hasMarker(const NotesAttribute &a)
{
    using namespace notes_keys;
    return a.key == bold || a.key == italic || a.key == strike || a.key == code || a.key == link;
}

class MarkdownWriter {
public:
    QString write(const NotesDocument &document)
    {
        const QList<NotesLine> &lines = document.lines;
        m_out.reserve(qsizetype(document.lines.size()) * 16);
        for (qsizetype i = 0; i < lines.size();) {
            const QString kind = lines[i].blockKind();
            qsizetype end = i + 1;
            if (!kind.isEmpty()) {
                while (end < lines.size() && lines[end].blockKind() == kind)
                    ++end;
                writeBlock(lines, i, end, kind);
            } else {
                writeLine(lines[i]);
            }
            m_out += QLatin1String("\n\n");
            i = end;
        }
        return m_out;
    }

private:
    void writeBlock(const QList<NotesLine> &lines, qsizetype from, qsizetype to, const QString &kind)
    {
        int number = 0;
        for (qsizetype i = from; i < to; ++i) {
            if (kind == notes_blocks::numbered && !lines[i].holdsBlockEmbed())
                m_out += QString::number(++number);
            writeLine(lines[i]);
            if (i + 1 < to)
                m_out += QLatin1Char('\n');
        }
        writeLine(NotesLine{}); // closes the block
        m_blockOpen.clear();
    }

    void writeLine(const NotesLine &line)
    {
        if (line.holdsBlockEmbed())
            return;
        const QString kind = line.blockKind();
        // The block marker comes before a heading's "#", whatever the stored order: a list
        // item or quote may hold a heading, a heading cannot hold a list item.
        if (!kind.isEmpty())
            writeBlockMarker(line, kind);
        if (const NotesAttributeValue *level = findAttribute(line.attributes, notes_keys::heading)) {
            if (std::holds_alternative<qint64>(*level) && std::get<qint64>(*level) >= 1 &&
                std::get<qint64>(*level) <= 6)
                m_out += QString(qsizetype(std::get<qint64>(*level)), QLatin1Char('#')) + QLatin1Char(' ');
        }

        if (kind == notes_blocks::code) {
            for (const NotesRun &run : line.runs)
                m_out += run.text;
        } else {
            for (const NotesRun &run : line.runs) {
                if (!run.isEmbed())
                    writeRun(run.text, run.attributes);
            }
            writeRun({}, {});
        }

        if (kind != m_blockOpen) {
            if (m_blockOpen == notes_blocks::code)
                m_out += QLatin1String("\n```");
            // The other block kinds have no closing marker.
        }
    }

    void writeBlockMarker(const NotesLine &line, const QString &kind)
    {
        const bool opening = kind != m_blockOpen;
        m_blockOpen = kind;
        if (kind == notes_blocks::code) {
            if (opening)
                m_out += QLatin1String("```\n");
        } else if (kind == notes_blocks::bulleted) {
            m_out += QLatin1String("* ");
        } else if (kind == notes_blocks::numbered) {
            m_out += QLatin1String(". ");
        } else if (kind == notes_blocks::quote) {
            m_out += QLatin1String("> ");
        } else if (kind == notes_blocks::checklist) {
            const NotesAttributeValue *ticked = findAttribute(line.attributes, notes_keys::checked);
            const bool isTicked = ticked && std::holds_alternative<bool>(*ticked) && std::get<bool>(*ticked);
            m_out += isTicked ? QLatin1String("- [x] ") : QLatin1String("- [ ] ");
        }
    }

    // A run of text after the runs whose markers are open. Spaces at the end of what was
    // written are held back until the next markers are decided, so that closing markers
    // sit against the text before them and opening markers against the text after them.
    void writeRun(const QString &text, const NotesAttributes &attributes)
    {
        qsizetype lead = 0;
        while (lead < text.size() && isSpace(text[lead]))
            ++lead;
        if (lead == text.size() && !text.isEmpty()) {
            // Spaces alone: no marker is needed around them.
            m_pendingSpaces += text;
            return;
        }
        qsizetype trail = 0;
        while (trail < text.size() - lead && isSpace(text[text.size() - 1 - trail]))
            ++trail;

        std::vector<const NotesAttribute *> wanted = markedAttributes(attributes);
        std::size_t keep = 0;
        while (keep < m_inlineOpen.size() && keep < wanted.size() && contains(wanted, m_inlineOpen[keep]))
            ++keep;
        if (keep > 0 && keep == m_inlineOpen.size() && m_inlineOpen[keep - 1].key == notes_keys::code &&
            wanted.size() > keep)
            --keep; // code must stay innermost, so it closes and opens again after the new ones

        for (std::size_t i = m_inlineOpen.size(); i > keep; --i)
            m_out += closingMarker(m_inlineOpen[i - 1]);
        m_inlineOpen.resize(keep);

        m_out += m_pendingSpaces;
        m_pendingSpaces.clear();
        m_out += QStringView(text).first(lead);

        for (const NotesAttribute *a : wanted) {
            bool isOpen = false;
            for (const NotesAttribute &open : m_inlineOpen)
                isOpen = isOpen || open == *a;
            if (!isOpen) {
                m_out += openingMarker(*a);
                m_inlineOpen.push_back(*a);
            }
        }
        m_out += QStringView(text).sliced(lead, text.size() - lead - trail);
        m_pendingSpaces = text.right(trail);
    }

    static std::vector<const NotesAttribute *> markedAttributes(const NotesAttributes &attributes)
    {
        std::vector<const NotesAttribute *> result;
        const NotesAttribute *code = nullptr;
        for (const NotesAttribute &a : attributes) {
            if (a.key == notes_keys::code)
                code = &a;
            else if (hasMarker(a))
                result.push_back(&a);
        }
        if (code)
            result.push_back(code);
        return result;
    }

    static bool contains(const std::vector<const NotesAttribute *> &list, const NotesAttribute &a)
    {
        for (const NotesAttribute *x : list) {
            if (*x == a)
                return true;
        }
        return false;
    }

    static QString openingMarker(const NotesAttribute &a)
    {
        using namespace notes_keys;
        if (a.key == bold)
            return QStringLiteral("**");
        if (a.key == italic)
            return QStringLiteral("_");
        if (a.key == strike)
            return QStringLiteral("~~");
        if (a.key == code)
            return QStringLiteral("`");
        return QStringLiteral("[");
    }

    static QString closingMarker(const NotesAttribute &a)
    {
        if (a.key == notes_keys::link) {
            const QString address =
                std::holds_alternative<QString>(a.value) ? std::get<QString>(a.value) : QString();
            return QLatin1String("](") + address + QLatin1Char(')');
        }
        return openingMarker(a);
    }

    QString m_out;
    QString m_blockOpen;                      // `blockOpen`
    std::vector<NotesAttribute> m_inlineOpen; // `inlineOpen`, outermost first
    QString m_pendingSpaces;
};

} // namespace

QString toMarkdown(const NotesDocument &document)
{
    return MarkdownWriter().write(document);
}

} // namespace quorvel
