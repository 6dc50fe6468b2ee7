#pragma once

#include <QString>
#include <QStringView>

#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

#include "database/task_list.h"

namespace quorvel {

// The lower-cased titles and notes of one day's rows in one contiguous buffer, so that a
// search runs one memmem over the day instead of two substring tests per row.
//
// Each text is stored lowered with the same case mapping as QString::toLower(), encoded as
// UTF-8 (lone surrogates as their own three bytes, so nothing is replaced), and followed by
// the byte 0xFF. No UTF-8 sequence holds 0xFF, so a match never runs from one text into the
// next. For a query that is valid UTF-16, a byte match in this buffer is exactly a match of
// QString::contains() on the lowered text; see searchBytes().
class SearchText final {
public:
    static SearchText of(const TaskList::Day &day);

    qsizetype rowCount() const { return qsizetype(m_starts.size() / 2); }
    // Lowered title (0) or notes (1) of row r, without its end mark.
    std::string_view field(qsizetype r, int which) const
    {
        const size_t k = size_t(r) * 2 + size_t(which);
        return std::string_view(m_bytes).substr(m_starts[k], fieldEnd(k) - m_starts[k]);
    }

    // The whole buffer, and where its fields lie: field 2 * r is row r's title, 2 * r + 1 its
    // notes. fieldStart(2 * rowCount()) is the end of the buffer.
    std::string_view bytes() const { return m_bytes; }
    size_t fieldStart(size_t k) const { return k < m_starts.size() ? m_starts[k] : m_bytes.size(); }

    size_t byteSize() const { return m_bytes.capacity() + m_starts.capacity() * sizeof(quint32); }

private:
    size_t fieldEnd(size_t k) const { return fieldStart(k + 1) - 1; }

    std::string m_bytes;
    std::vector<quint32> m_starts; // two per row: title, notes
};

// The query as the buffer holds text, or an empty string when the query cannot be searched
// there (it is empty, or not valid UTF-16: a lone surrogate may match half of a pair).
std::string searchBytes(QStringView loweredQuery);

// Position of the first `needle` (not empty) in `hay` at or after `from`, or npos. A memmem
// that reads 16 bytes a step: most text holds the needle's first byte often, and its first
// and last byte at the right distance rarely.
size_t findBytes(std::string_view hay, std::string_view needle, size_t from);

// Appends `text` lowered and encoded as SearchText stores it.
void appendLowered(std::string &out, const QString &text);

} // namespace quorvel
