#include "workspace/search_text.h"

#include <string.h>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

size_t findBytes(std::string_view hay, std::string_view needle, size_t from)
{
    if (from >= hay.size() || needle.size() > hay.size() - from)
        return std::string_view::npos;
    const char *base = hay.data();
    const char *p = base + from;
    const char *end = base + hay.size();
    const size_t n = needle.size();
    if (n == 1) {
        const void *hit = memchr(p, needle[0], size_t(end - p));
        return hit ? size_t(static_cast<const char *>(hit) - base) : std::string_view::npos;
    }
#if defined(__SSE2__)
    // Candidates are where both the first and the last byte of the needle sit; only those are
    // compared in full.
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    for (; size_t(end - p) >= n - 1 + 16; p += 16) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + n - 1));
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, atFirst), _mm_cmpeq_epi8(last, atLast))));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (memcmp(p + bit + 1, needle.data() + 1, n - 2) == 0)
                return size_t(p + bit - base);
            mask &= mask - 1;
        }
    }
#endif
    const void *hit = memmem(p, size_t(end - p), needle.data(), n);
    return hit ? size_t(static_cast<const char *>(hit) - base) : std::string_view::npos;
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

} // namespace quorvel
