/*
 * Reads stored rich-notes JSON into a NotesDocument, refusing anything it could not write back
 * unchanged. The raw bytes are first scanned for depth and keys per object, then parsed. Each
 * insert operation is fed to readOperation, which sorts its attributes into inline and line sets
 * through readValue and hands text or an embed to DocumentBuilder. Any refused operation discards
 * the whole document.
 */
#include "notes/notes_attributes.h"
#include "notes/notes_json.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace quorvel {

namespace {

using Json = nlohmann::ordered_json;

// Guards against hostile text: nesting this deep or objects this wide never come from an
// editor, and the ordered map inserts in linear time per key.
constexpr int maxDepth = 32;
constexpr int maxKeysPerObject = 1000;

QString qtext(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A scan ahead of the parser: the parser's own callback re-walks the enclosing array at
// every object's end, which is quadratic in the number of operations.
bool withinLimits(const QByteArray &bytes)
{
    std::vector<int> keyCounts; // per open container; -1 for an array
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        // Inside a string, a backslash makes the next byte literal, so an escaped quote does not
        // end it. Brackets, braces and colons inside strings are ignored.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
        case '[':
            // Arrays and objects count alike: 32 open containers pass, the 33rd fails.
            if (keyCounts.size() >= std::size_t(maxDepth))
                return false;
            keyCounts.push_back(c == '{' ? 0 : -1);
            break;
        case '}':
        case ']':
            // Stray closers are left for the parser, which then discards the text.
            if (!keyCounts.empty())
                keyCounts.pop_back();
            break;
        case ':':
            // Each colon outside a string counts one key when the innermost container is an
            // object; arrays carry -1 and are never counted.
            if (!keyCounts.empty() && keyCounts.back() >= 0 && ++keyCounts.back() > maxKeysPerObject)
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

std::optional<Json> parseLimited(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (!withinLimits(bytes))
        return std::nullopt;
    Json json = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return json;
}

// keep stores the value, drop omits the attribute as unset, and reject refuses the operation and
// with it the document.
enum class Verdict { keep, drop, reject };

bool isTrue(const Json &v)
{
    return v.is_boolean() && v.get<bool>();
}

// Values as the vocabulary lists them. A null (and false for a flag) means "not set"; any
// other value would be lost on the next save, so the whole read is refused instead.
Verdict readValue(QStringView key, const Json &v, NotesAttributeValue &out)
{
    using namespace notes_keys;
    if (v.is_null())
        return Verdict::drop;
    // Flags accept only booleans. out is set even for false, but false returns drop, so it is
    // never stored.
    if (key == bold || key == italic || key == underline || key == strike || key == code || key == checked) {
        if (!v.is_boolean())
            return Verdict::reject;
        out = true;
        return isTrue(v) ? Verdict::keep : Verdict::drop;
    }
    if (key == link) {
        if (!v.is_string())
            return Verdict::reject;
        out = qtext(v.get_ref<const std::string &>());
        return Verdict::keep;
    }
    auto integerIn = [&v, &out](qint64 low, qint64 high) {
        if (!v.is_number_integer())
            return Verdict::reject;
        qint64 n = 0;
        // Unsigned values are compared before the cast to qint64, so a huge value cannot wrap into
        // range. For a colour, 4294967295 passes and 4294967296 is rejected.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > std::uint64_t(high))
                return Verdict::reject;
            n = qint64(u);
        } else {
            n = v.get<std::int64_t>();
        }
        if (n < low || n > high)
            return Verdict::reject;
        out = n;
        return Verdict::keep;
    };
    if (key == foreground || key == background)
        return integerIn(-2147483648LL, 4294967295LL); // ARGB, signed or unsigned 32 bits
    if (key == heading)
        return integerIn(1, 6);
    if (key == indent)
        return integerIn(1, 8);
    // Exact, case-sensitive match; the stored value is the matched text.
    auto oneOf = [&v, &out](std::initializer_list<QStringView> allowed) {
        if (!v.is_string())
            return Verdict::reject;
        const QString text = qtext(v.get_ref<const std::string &>());
        for (QStringView a : allowed) {
            if (text == a) {
                out = text;
                return Verdict::keep;
            }
        }
        return Verdict::reject;
    };
    if (key == block) {
        using namespace notes_blocks;
        return oneOf({bulleted, numbered, checklist, quote, notes_blocks::code});
    }
    if (key == direction)
        return oneOf({u"rtl"});
    if (key == alignment)
        return oneOf({u"center", u"right", u"justify"});
    return Verdict::reject;
}

// Both "_type" and "_inline" must be present with the right types. Every other key is kept, in its
// JSON order, as compact JSON text without being interpreted. Invalid UTF-8 in those values is
// replaced instead of throwing.
std::optional<NotesEmbed> readEmbed(const Json &object)
{
    NotesEmbed embed;
    bool hasType = false;
    bool hasInline = false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == "_type") {
            if (!it.value().is_string())
                return std::nullopt;
            embed.type = qtext(it.value().get_ref<const std::string &>());
            hasType = true;
        } else if (it.key() == "_inline") {
            if (!it.value().is_boolean())
                return std::nullopt;
            embed.isInline = it.value().get<bool>();
            hasInline = true;
        } else {
            const std::string value = it.value().dump(-1, ' ', false, Json::error_handler_t::replace);
            embed.fields.append(NotesEmbedField{qtext(it.key()), qtext(value)});
        }
    }
    if (!hasType || !hasInline)
        return std::nullopt;
    return embed;
}

// Older documents kept an embed as an attribute {"embed": {"type": T, ...}} on a
// placeholder character.
std::optional<Json> legacyEmbed(const Json &legacy)
{
    auto type = legacy.find("type");
    if (type == legacy.end() || !type->is_string())
        return std::nullopt;
    Json embed = Json::object();
    embed["_type"] = *type;
    embed["_inline"] = false;
    for (auto it = legacy.begin(); it != legacy.end(); ++it) {
        if (it.key() == "type")
            continue;
        if (it.key() == "_type" || it.key() == "_inline")
            return std::nullopt;
        embed[it.key()] = it.value();
    }
    return embed;
}

// Holds the finished lines and the line being filled. Only a newline in inserted text closes a
// line, so embeds join the current one.
class DocumentBuilder {
public:
    void addText(const QString &text, const NotesAttributes &inlineAttributes,
                 const NotesAttributes &lineAttributes)
    {
        // Each "\n" closes the current line with this operation's line attributes. For "a\nb" it
        // appends "a", closes that line, then starts the next with "b". A lone "\n" closes the
        // current line unchanged.
        qsizetype from = 0;
        while (from <= text.size()) {
            const qsizetype newline = text.indexOf(QLatin1Char('\n'), from);
            const qsizetype end = newline < 0 ? text.size() : newline;
            if (end > from)
                appendText(m_line, text.mid(from, end - from), inlineAttributes);
            if (newline < 0)
                break;
            m_line.attributes = lineAttributes;
            m_lines.append(std::move(m_line));
            m_line = NotesLine{};
            from = newline + 1;
        }
    }
    void addEmbed(NotesEmbed embed, const NotesAttributes &inlineAttributes)
    {
        m_line.runs.append(NotesRun{{}, std::move(embed), inlineAttributes});
    }
    // A trailing line without runs is not kept, so a text ending in "\n" gets no extra empty line.
    // With no lines at all, for example an empty array, the read fails.
    std::optional<NotesDocument> finish()
    {
        if (!m_line.runs.isEmpty())
            m_lines.append(std::move(m_line)); // the final line break is implied
        if (m_lines.isEmpty())
            return std::nullopt;
        NotesDocument document;
        document.lines = std::move(m_lines);
        return document;
    }

private:
    QList<NotesLine> m_lines;
    NotesLine m_line;
};

bool readOperation(const Json &item, DocumentBuilder &builder)
{
    if (!item.is_object())
        return false;
    const Json *insert = nullptr;
    const Json *attributes = nullptr;
    for (auto it = item.begin(); it != item.end(); ++it) {
        if (it.key() == "insert")
            insert = &it.value();
        else if (it.key() == "attributes")
            attributes = &it.value();
        else
            return false; // "delete", "retain" or a key we would drop on saving
    }
    if (!insert || (attributes && !attributes->is_object()))
        return false;

    Json converted;
    if (attributes) {
        // A legacy "embed" attribute replaces the insert value with a converted embed object.
        // converted lives to the end of this call, which insert then points into.
        auto legacy = attributes->find("embed");
        if (legacy != attributes->end() && legacy->is_object()) {
            std::optional<Json> embed = legacyEmbed(*legacy);
            if (!embed)
                return false;
            converted = std::move(*embed);
            insert = &converted;
        }
    }

    NotesAttributes inlineAttributes;
    NotesAttributes lineAttributes;
    if (attributes) {
        for (auto it = attributes->begin(); it != attributes->end(); ++it) {
            // The legacy embed has become the insert itself, so its key is not read as an
            // attribute.
            if (insert == &converted && it.key() == "embed")
                continue;
            const QString key = qtext(it.key());
            const NotesAttributeScope scope = attributeScope(key);
            if (scope == NotesAttributeScope::unknown)
                return false;
            NotesAttributeValue value;
            switch (readValue(key, it.value(), value)) {
            case Verdict::reject:
                return false;
            case Verdict::drop:
                break;
            // Attributes keep their JSON order within each set.
            case Verdict::keep:
                (scope == NotesAttributeScope::line ? lineAttributes : inlineAttributes)
                    .append(NotesAttribute{key, std::move(value)});
                break;
            }
        }
    }

    // Line attributes belong to the line breaks of an operation and inline attributes to
    // its characters; an attribute on the other kind has no meaning there.
    if (insert->is_string()) {
        builder.addText(qtext(insert->get_ref<const std::string &>()), inlineAttributes, lineAttributes);
        return true;
    }
    if (insert->is_object()) {
        std::optional<NotesEmbed> embed = readEmbed(*insert);
        if (!embed)
            return false;
        builder.addEmbed(std::move(*embed), inlineAttributes);
        return true;
    }
    return false;
}

} // namespace

// Items go into one builder in order; the first refused item ends the read with no document.
std::optional<NotesDocument> fromRichJson(const QString &json)
{
    std::optional<Json> parsed = parseLimited(json);
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    DocumentBuilder builder;
    for (const Json &item : *parsed) {
        if (!readOperation(item, builder))
            return std::nullopt;
    }
    return builder.finish();
}

} // namespace quorvel
