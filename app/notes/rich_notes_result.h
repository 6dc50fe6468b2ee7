#pragma once

#include <QString>

namespace quorvel {

// What the notes editor hands back on save: the document as JSON and as Markdown (trimmed).
struct RichNotesResult {
    QString richJson;
    QString plainText;

    friend bool operator==(const RichNotesResult &, const RichNotesResult &) = default;
};

} // namespace quorvel
