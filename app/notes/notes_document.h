#pragma once

// The rich notes document: lines with their line attributes, each holding runs of text or
// embedded objects with their inline attributes. Plain values, compared member by member.

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace quorvel {

// Stored attribute values are true, an integer or a text; the key decides which.
using NotesAttributeValue = std::variant<bool, qint64, QString>;

struct NotesAttribute {
    QString key;
    NotesAttributeValue value;
    friend bool operator==(const NotesAttribute &, const NotesAttribute &) = default;
};

// In stored order (the Markdown form opens markers in this order); keys are unique.
using NotesAttributes = QList<NotesAttribute>;

const NotesAttributeValue *findAttribute(const NotesAttributes &attributes, QStringView key);
// The attribute's text or number; empty or 0 when it is missing or of another kind.
QString attributeText(const NotesAttributes &attributes, QStringView key);
qint64 attributeNumber(const NotesAttributes &attributes, QStringView key);

// One further field of an embed, its value kept as compact JSON text so that the model
// does not depend on a JSON library and compares exactly.
struct NotesEmbedField {
    QString key;
    QString json;
    friend bool operator==(const NotesEmbedField &, const NotesEmbedField &) = default;
};

struct NotesEmbed {
    QString type;          // "_type", e.g. "hr"
    bool isInline = false; // "_inline"
    QList<NotesEmbedField> fields;
    friend bool operator==(const NotesEmbed &, const NotesEmbed &) = default;
};

// Text (never containing "\n") or, when `embed` is set, one embedded object.
struct NotesRun {
    QString text;
    std::optional<NotesEmbed> embed;
    NotesAttributes attributes;
    friend bool operator==(const NotesRun &, const NotesRun &) = default;

    bool isEmbed() const { return embed.has_value(); }
};

// A line ends with its line break, which carries the line attributes.
struct NotesLine {
    NotesAttributes attributes;
    QList<NotesRun> runs;
    friend bool operator==(const NotesLine &, const NotesLine &) = default;

    QString blockKind() const; // "block" value, empty when none
    bool holdsBlockEmbed() const;
};

// Never empty: the empty document is one empty line.
struct NotesDocument {
    QList<NotesLine> lines{NotesLine{}};
    friend bool operator==(const NotesDocument &, const NotesDocument &) = default;

    bool isEmpty() const { return lines.size() == 1 && lines.front() == NotesLine{}; }
};

// Appends a text run, joining it to the previous run when their attributes are equal.
void appendText(NotesLine &line, const QString &text, const NotesAttributes &attributes);

} // namespace quorvel
