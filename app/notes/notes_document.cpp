/*
 * Lookup helpers over an attribute list, and appendText, which builds a line run by run. Lookups
 * scan linearly and return the first matching key, relying on keys being unique.
 */
#include "notes/notes_document.h"

#include "notes/notes_attributes.h"

namespace quorvel {

const NotesAttributeValue *findAttribute(const NotesAttributes &attributes, QStringView key)
{
    for (const NotesAttribute &attribute : attributes) {
        if (attribute.key == key)
            return &attribute.value;
    }
    return nullptr;
}

QString attributeText(const NotesAttributes &attributes, QStringView key)
{
    const NotesAttributeValue *value = findAttribute(attributes, key);
    const QString *text = value ? std::get_if<QString>(value) : nullptr;
    return text ? *text : QString();
}

qint64 attributeNumber(const NotesAttributes &attributes, QStringView key)
{
    const NotesAttributeValue *value = findAttribute(attributes, key);
    // A value of another kind reads like a missing one: a heading stored as text gives 0.
    const qint64 *number = value ? std::get_if<qint64>(value) : nullptr;
    return number ? *number : 0;
}

QString NotesLine::blockKind() const
{
    const NotesAttributeValue *value = findAttribute(attributes, notes_keys::block);
    if (value && std::holds_alternative<QString>(*value))
        return std::get<QString>(*value);
    return {};
}

bool NotesLine::holdsBlockEmbed() const
{
    for (const NotesRun &run : runs) {
        if (run.embed && !run.embed->isInline)
            return true;
    }
    return false;
}

void appendText(NotesLine &line, const QString &text, const NotesAttributes &attributes)
{
    if (text.isEmpty())
        return;
    if (!line.runs.isEmpty()) {
        NotesRun &last = line.runs.back();
        // Embeds are never extended. Two consecutive text runs with equal attributes become one,
        // so appending "ab" then "c" unmarked gives a single run "abc".
        if (!last.isEmbed() && last.attributes == attributes) {
            last.text += text;
            return;
        }
    }
    line.runs.append(NotesRun{text, std::nullopt, attributes});
}

} // namespace quorvel
