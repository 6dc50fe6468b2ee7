/*
 * Parses the inline marks of one Markdown line (star and underscore emphasis, strike, code spans
 * and links) into attributed runs. The constructor indexes the line once: where each kind of
 * closer starts, where brackets, quotes and spaces are, the parenthesis depths, and the next
 * non-space position. read walks the line and asks match for a mark opening at each position.
 * match finds the closer by binary search in those indexes, and read recurses into the marked text
 * with the added attributes.
 */
#include "notes/markdown_inline_reader.h"

#include "notes/notes_attributes.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace quorvel {

namespace {

// Beyond this many nested marks the rest is plain text: keeps the stack bounded.
constexpr int maxNesting = 16;

// Each kind of closing mark; the order indexes both closerText and m_closers. Mixed kinds close
// the reverse opener: "_**" is closed by "**_" (twoStarsUnderscore). closerCount doubles as
// "none".
enum Closer {
    star,
    underscore,
    twoStars,
    twoUnderscores,
    threeStars,
    twoStarsUnderscore,
    twoUnderscoresStar,
    threeUnderscores,
    underscoreTwoStars,
    starTwoUnderscores,
    tildes,
    backtick,
    bracketParen,
    closerCount
};

constexpr std::array<const char16_t *, closerCount> closerText = {
    u"*", u"_", u"**", u"__", u"***", u"**_", u"__*", u"___", u"_**", u"*__", u"~~", u"`", u"](",
};

// Only space and tab count; other whitespace is text.
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isMarkCharacter(QChar c)
{
    switch (c.unicode()) {
    case '*':
    case '_':
    case '~':
    case '`':
    case ']':
        return true;
    default:
        return false;
    }
}

// Replaces the value when the key exists, else appends, so keys stay unique and outer marks stay
// first. It takes and returns by value so that read can chain calls with std::move.
NotesAttributes withAttribute(NotesAttributes attributes, QStringView key, NotesAttributeValue value)
{
    for (NotesAttribute &a : attributes) {
        if (a.key == key) {
            a.value = std::move(value);
            return attributes;
        }
    }
    attributes.append(NotesAttribute{key.toString(), std::move(value)});
    return attributes;
}

class InlineReader {
public:
    InlineReader(QStringView text, NotesLine &line)
        : m_s(text)
        , m_line(line)
    {
        const qsizetype n = m_s.size();
        for (qsizetype p = 0; p < n; ++p) {
            const QChar c = m_s[p];
            if (isMarkCharacter(c)) {
                // One position can start several closers. After a letter, "**_" starts a star, a
                // twoStars and a twoStarsUnderscore closer.
                for (int k = 0; k < closerCount; ++k) {
                    if (isCloser(Closer(k), p))
                        m_closers[k].push_back(p);
                }
            }
            if (c == QLatin1Char(']'))
                m_brackets.push_back(p);
            else if (c == QLatin1Char('"'))
                m_quotes.push_back(p);
            else if (isSpace(c))
                m_spaces.push_back(p);
        }
        // Parenthesis depth before each position, and the ")" found at each depth, so an
        // address with balanced parentheses is found without scanning it again.
        m_depth.resize(std::size_t(n) + 1);
        int depth = 0;
        // For "(a(b)c)" the depths before each position are 0,1,1,2,2,1,1. The inner ")" is filed
        // under 1 and the outer one under 0. An unmatched ")" makes the depth negative, which the
        // map keys accept.
        for (qsizetype p = 0; p < n; ++p) {
            m_depth[std::size_t(p)] = depth;
            if (m_s[p] == QLatin1Char('('))
                ++depth;
            else if (m_s[p] == QLatin1Char(')'))
                m_closeParens[--depth].push_back(p);
        }
        m_depth[std::size_t(n)] = depth;
        m_nextNonSpace.resize(std::size_t(n) + 1);
        m_nextNonSpace[std::size_t(n)] = n;
        for (qsizetype p = n - 1; p >= 0; --p)
            m_nextNonSpace[std::size_t(p)] = isSpace(m_s[p]) ? m_nextNonSpace[std::size_t(p) + 1] : p;
    }

    // Emits [from, to) with `attributes`, and turns each matched mark into a nested read, or into
    // plain text for code. For "a *b* c", match at 2 returns text 3..4 and end 5. "a " goes out
    // plain, "b" is read with italic, and scanning resumes at 5.
    void read(qsizetype from, qsizetype to, const NotesAttributes &attributes, int nesting)
    {
        if (nesting >= maxNesting) {
            plain(from, to, attributes);
            return;
        }
        qsizetype plainFrom = from;
        qsizetype i = from;
        while (i < to) {
            Match m = match(i, to);
            if (m.end < 0) {
                ++i;
                continue;
            }
            plain(plainFrom, i, attributes);
            NotesAttributes inner = attributes;
            for (const NotesAttribute &a : m.added)
                inner = withAttribute(std::move(inner), a.key, a.value);
            if (m.readInside)
                read(m.textFrom, m.textTo, inner, nesting + 1);
            else
                plain(m.textFrom, m.textTo, inner);
            i = plainFrom = m.end;
        }
        plain(plainFrom, to, attributes);
    }

private:
    // end -1 (the default) means no mark opens here. Otherwise textFrom..textTo is the marked text
    // and end is the position just past the closer.
    struct Match {
        qsizetype textFrom = 0, textTo = 0, end = -1;
        NotesAttributes added;
        bool readInside = true;
    };

    QChar at(qsizetype p) const { return p >= 0 && p < m_s.size() ? m_s[p] : QChar(); }

    bool isCloser(Closer k, qsizetype p) const
    {
        const QStringView t(closerText[std::size_t(k)]);
        if (!m_s.sliced(p).startsWith(t))
            return false;
        if (k == backtick || k == bracketParen)
            return true;
        // A closing emphasis mark never follows a space, nor starts inside a run of its own
        // marks ("a * b ** c" stays text). It may start one: in "*a**b*" the "*" after "a"
        // closes, and "**" or a second "*" begins after it.
        if (p == 0 || isSpace(at(p - 1)))
            return false;
        // Only the single, double and tilde kinds check the character before. In "a**" the
        // twoStars and star closers at 1 are kept, but a star closer at 2 is not, because a "*"
        // precedes it.
        if (k == star || k == underscore || k == twoStars || k == twoUnderscores || k == tildes)
            return at(p - 1) != t[0];
        return true;
    }

    // First closer of kind k starting at or after `from` and ending by `to`.
    qsizetype find(Closer k, qsizetype from, qsizetype to) const
    {
        const std::vector<qsizetype> &v = m_closers[k];
        // The lists are ascending because the constructor scans left to right. If the first closer
        // at or after `from` runs past `to`, every later one does too, so one probe is enough.
        auto it = std::lower_bound(v.begin(), v.end(), from);
        if (it == v.end() || *it + QStringView(closerText[std::size_t(k)]).size() > to)
            return -1;
        return *it;
    }

    static Closer closerOf(QStringView t)
    {
        for (int k = 0; k < closerCount; ++k) {
            if (QStringView(closerText[std::size_t(k)]) == t)
                return Closer(k);
        }
        return closerCount;
    }

    static NotesAttribute flag(QStringView key) { return NotesAttribute{key.toString(), true}; }

    // Returns a default Match (end -1) when no closer of that kind lies in range, so match can
    // fall back to a shorter opener.
    Match emphasis(qsizetype i, qsizetype to, qsizetype openLength, QStringView closer,
                   NotesAttributes added) const
    {
        const Closer k = closerOf(closer);
        const qsizetype textFrom = i + openLength;
        const qsizetype p = find(k, textFrom + 1, to); // the text is never empty
        if (p < 0)
            return {};
        return Match{textFrom, p, p + closer.size(), std::move(added), true};
    }

    // Emphasis openers are tried longest first: three marks, then two, then one. In "***a***" the
    // three-mark opener finds the threeStars closer at 4, so "a" becomes italic and bold and the
    // match ends at 7.
    Match match(qsizetype i, qsizetype to) const
    {
        using namespace notes_keys;
        const QChar c = m_s[i];
        auto isMark = [](QChar x) { return x == QLatin1Char('*') || x == QLatin1Char('_'); };
        if (isMark(c)) {
            const QChar c2 = at(i + 1);
            if (isMark(c2) && at(i + 2) == c2 && i + 2 < to) {
                const QString closer = QString(2, c2) + c;
                Match m = emphasis(i, to, 3, closer, {flag(italic), flag(bold)});
                if (m.end >= 0)
                    return m;
            }
            const QChar c3 = at(i + 2);
            if (c2 == c && isMark(c3) && i + 2 < to) {
                const QString closer = c3 + QString(2, c);
                Match m = emphasis(i, to, 3, closer, {flag(bold), flag(italic)});
                if (m.end >= 0)
                    return m;
            }
            if (c2 == c && i + 1 < to) {
                Match m = emphasis(i, to, 2, QString(2, c), {flag(bold)});
                if (m.end >= 0)
                    return m;
            }
            return emphasis(i, to, 1, QString(c), {flag(italic)});
        }
        if (c == QLatin1Char('~') && at(i + 1) == c && i + 1 < to)
            return emphasis(i, to, 2, u"~~", {flag(strike)});
        // The code text is emitted plain with only the code flag, so marks inside stay literal.
        // Searching from i + 2 keeps at least one character between the backticks.
        if (c == QLatin1Char('`')) {
            const qsizetype p = find(backtick, i + 2, to);
            if (p < 0)
                return {};
            return Match{i + 1, p, p + 1, {flag(code)}, false};
        }
        if (c == QLatin1Char('['))
            return linkAt(i, to);
        return {};
    }

    // "[" text "](" address [spaces "title"] ")"; the text holds no "]".
    Match linkAt(qsizetype i, qsizetype to) const
    {
        // Uses the first "]" after the "[", which must be followed by "(". Empty text "[]" fails,
        // and the "[" then stays text.
        auto bracket = std::lower_bound(m_brackets.begin(), m_brackets.end(), i + 1);
        if (bracket == m_brackets.end() || *bracket == i + 1 || at(*bracket + 1) != QLatin1Char('('))
            return {};
        const qsizetype textTo = *bracket;
        const qsizetype addressFrom = textTo + 2;
        if (addressFrom > to)
            return {};

        // The address ends at the first space or at the ")" that balances its parentheses.
        qsizetype addressTo = to;
        auto space = std::lower_bound(m_spaces.begin(), m_spaces.end(), addressFrom);
        if (space != m_spaces.end())
            addressTo = std::min(addressTo, *space);
        // The balancing ")" is filed under the depth at addressFrom minus one. For "[x](a(b)c)"
        // that is depth 0, whose first ")" is at 9, so the address is "a(b)c".
        auto parens = m_closeParens.find(m_depth[std::size_t(addressFrom)] - 1);
        qsizetype close = -1;
        if (parens != m_closeParens.end()) {
            auto it = std::lower_bound(parens->second.begin(), parens->second.end(), addressFrom);
            if (it != parens->second.end())
                close = *it;
        }
        if (close >= 0 && close < addressTo && close < to) {
            return Match{i + 1,
                         textTo,
                         close + 1,
                         {NotesAttribute{notes_keys::link.toString(),
                                         m_s.sliced(addressFrom, close - addressFrom).toString()}},
                         true};
        }
        if (addressTo >= to || !isSpace(at(addressTo)))
            return {};
        // A title in double quotes after the address; it is not kept.
        qsizetype p = skipSpaces(addressTo, to);
        if (at(p) != QLatin1Char('"') || p >= to)
            return {};
        // The title ends at the very next quote after the opening one; escapes are not recognized.
        auto quote = std::upper_bound(m_quotes.begin(), m_quotes.end(), p);
        if (quote == m_quotes.end() || *quote >= to)
            return {};
        p = skipSpaces(*quote + 1, to);
        if (p >= to || at(p) != QLatin1Char(')'))
            return {};
        return Match{i + 1,
                     textTo,
                     p + 1,
                     {NotesAttribute{notes_keys::link.toString(),
                                     m_s.sliced(addressFrom, addressTo - addressFrom).toString()}},
                     true};
    }

    // p is clamped to the line length, since *quote + 1 can be one past the last character. The
    // result is then capped at `to`.
    qsizetype skipSpaces(qsizetype p, qsizetype to) const
    {
        return std::min(m_nextNonSpace[std::size_t(std::min(p, m_s.size()))], to);
    }

    void plain(qsizetype from, qsizetype to, const NotesAttributes &attributes)
    {
        if (to > from)
            appendText(m_line, m_s.sliced(from, to - from).toString(), attributes);
    }

    QStringView m_s;
    NotesLine &m_line;
    std::array<std::vector<qsizetype>, closerCount> m_closers;
    std::vector<qsizetype> m_brackets, m_quotes, m_spaces;
    std::vector<int> m_depth;
    std::vector<qsizetype> m_nextNonSpace;
    std::map<int, std::vector<qsizetype>> m_closeParens;
};

} // namespace

void readMarkdownInline(QStringView text, NotesLine &line)
{
    InlineReader reader(text, line);
    reader.read(0, text.size(), {}, 0);
}

} // namespace quorvel
