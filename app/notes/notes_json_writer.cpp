/*
 * Converts a NotesDocument into a compact JSON array of insert operations, one object per merged
 * text run, embed or line break, each with an optional "attributes" object. toRichJson walks lines
 * and runs in order and feeds them to an OperationList, which merges neighbouring text with equal
 * attributes, then serializes each operation. Operations point into the document's attributes and
 * embeds, so the document must outlive the list, as it does inside toRichJson. Line attributes go
 * on the "\n" that ends each line.
 */
#include "notes/notes_json.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace quorvel {

namespace {

using Json = nlohmann::ordered_json;

// The size is passed explicitly so that embedded NUL characters survive into the std::string.
std::string utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

Json attributesJson(const NotesAttributes &attributes)
{
    Json object = Json::object();
    for (const NotesAttribute &attribute : attributes) {
        // operator[] creates the key, so a duplicate key later in the list overwrites the earlier
        // value while keeping the first one's position in the ordered object.
        Json &slot = object[utf8(attribute.key)];
        std::visit(
            [&slot](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                // QString values need UTF-8 conversion; bool and qint64 become a JSON boolean and
                // number directly.
                if constexpr (std::is_same_v<T, QString>)
                    slot = utf8(value);
                else
                    slot = value;
            },
            attribute.value);
    }
    return object;
}

Json embedJson(const NotesEmbed &embed)
{
    Json object = Json::object();
    // ordered_json keeps insertion order, so these two keys come first; a field with the same key
    // replaces the value in place.
    object["_type"] = utf8(embed.type);
    object["_inline"] = embed.isInline;
    for (const NotesEmbedField &field : embed.fields) {
        // Field values were read from JSON (or written by the editor as JSON): a value that
        // does not parse is kept as text rather than losing it or failing the save.
        Json value = Json::parse(utf8(field.json), nullptr, false);
        if (value.is_discarded())
            value = utf8(field.json);
        object[utf8(field.key)] = std::move(value);
    }
    return object;
}

// One element of the output array: either text or one embed, with attributes borrowed from the
// document.
struct Operation {
    QString text;
    const NotesEmbed *embed = nullptr;
    const NotesAttributes *attributes = nullptr; // null when empty
    bool standalone = false;                     // a line break with line attributes
};

class OperationList {
public:
    void addText(const QString &text, const NotesAttributes &attributes)
    {
        // Empty attributes become null, so that any two empty lists compare equal for merging and
        // no "attributes" key is written.
        const NotesAttributes *attrs = attributes.isEmpty() ? nullptr : &attributes;
        if (!m_operations.empty()) {
            Operation &last = m_operations.back();
            // Example: runs "ab" and "cd" with equal bold attributes become one insert "abcd"; an
            // embed or a standalone break between them starts a new operation.
            if (!last.embed && !last.standalone && sameAttributes(last.attributes, attrs)) {
                last.text += text;
                return;
            }
        }
        m_operations.push_back(Operation{text, nullptr, attrs, false});
    }
    void addEmbed(const NotesEmbed &embed, const NotesAttributes &attributes)
    {
        // Embeds are never merged with their neighbours.
        m_operations.push_back(Operation{{}, &embed, attributes.isEmpty() ? nullptr : &attributes, false});
    }
    void addLineBreak(const NotesAttributes &lineAttributes)
    {
        // Example: a line "hi" without line attributes yields one insert "hi\n"; with line
        // attributes the "\n" is its own operation, and the standalone flag stops later text from
        // merging into it.
        if (lineAttributes.isEmpty())
            addText(QStringLiteral("\n"), lineAttributes);
        else
            m_operations.push_back(Operation{QStringLiteral("\n"), nullptr, &lineAttributes, true});
    }
    const std::vector<Operation> &operations() const { return m_operations; }

private:
    static bool sameAttributes(const NotesAttributes *a, const NotesAttributes *b)
    {
        // Two nulls are equal; null and a non-null list never are.
        if (!a || !b)
            return a == b;
        return *a == *b;
    }
    std::vector<Operation> m_operations;
};

} // namespace

QString toRichJson(const NotesDocument &document)
{
    OperationList list;
    for (const NotesLine &line : document.lines) {
        for (const NotesRun &run : line.runs) {
            // Embeds are written even though they have no text; empty text runs are skipped so
            // they produce no empty inserts.
            if (run.embed)
                list.addEmbed(*run.embed, run.attributes);
            else if (!run.text.isEmpty())
                list.addText(run.text, run.attributes);
        }
        // Every line, the last included, ends with a "\n", so a single empty line gives
        // [{"insert":"\n"}].
        list.addLineBreak(line.attributes);
    }

    Json array = Json::array();
    for (const Operation &op : list.operations()) {
        Json item = Json::object();
        // Embed operations carry empty text, so only the embed object is written.
        item["insert"] = op.embed ? embedJson(*op.embed) : Json(utf8(op.text));
        if (op.attributes)
            item["attributes"] = attributesJson(*op.attributes);
        array.push_back(std::move(item));
    }
    // Compact, non-ASCII as is; "replace" only matters for text that is not UTF-8, which
    // QString::toUtf8 never produces, so saving cannot throw.
    const std::string out = array.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

} // namespace quorvel
