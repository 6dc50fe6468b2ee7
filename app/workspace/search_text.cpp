#include "workspace/search_text.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr char endMark = char(0xFF);

void appendCodePoint(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// UTF-8, except that a surrogate without its partner is written as its own code point
// instead of a replacement character: two different texts never encode the same.
void appendEncoded(std::string &out, QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
            c = QChar::surrogateToUcs4(char16_t(c), *p++);
        appendCodePoint(out, c);
    }
}

} // namespace

void appendLowered(std::string &out, const QString &text)
{
    // Most text is ASCII, where lowering is A-Z alone; anything else goes through Qt's full
    // mapping (one character may lower to two, or outside ASCII to inside it).
    const size_t mark = out.size();
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x80) {
            out.resize(mark);
            appendEncoded(out, text.toLower());
            return;
        }
        out.push_back(c >= u'A' && c <= u'Z' ? char(c + 32) : char(c));
    }
}

std::string searchBytes(QStringView loweredQuery)
{
    std::string bytes;
    if (loweredQuery.isEmpty() || !loweredQuery.isValidUtf16())
        return bytes;
    appendEncoded(bytes, loweredQuery);
    return bytes;
}

SearchText SearchText::of(const TaskList::Day &day)
{
    SearchText text;
    text.m_starts.reserve(size_t(day.size()) * 2);
    for (const TasksTableData &row : day) {
        text.m_starts.push_back(quint32(text.m_bytes.size()));
        appendLowered(text.m_bytes, row.title);
        text.m_bytes.push_back(endMark);
        text.m_starts.push_back(quint32(text.m_bytes.size()));
        if (row.notes)
            appendLowered(text.m_bytes, *row.notes);
        text.m_bytes.push_back(endMark);
    }
    text.m_bytes.shrink_to_fit();
    return text;
}

size_t SearchText::fieldAt(size_t pos) const
{
    return size_t(std::upper_bound(m_starts.cbegin(), m_starts.cend(), quint32(pos)) - m_starts.cbegin()) - 1;
}

} // namespace quorvel
