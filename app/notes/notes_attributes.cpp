/*
 * Classifies an attribute key as inline or line by exact match against the vocabulary. Any other
 * key is unknown, and the JSON reader refuses the operation that carries it.
 */
#include "notes/notes_attributes.h"

namespace quorvel {

NotesAttributeScope attributeScope(QStringView key)
{
    using namespace notes_keys;
    for (QStringView k : {bold, italic, underline, strike, code, link, foreground, background}) {
        if (key == k)
            return NotesAttributeScope::inlineText;
    }
    for (QStringView k : {heading, block, checked, direction, alignment, indent}) {
        if (key == k)
            return NotesAttributeScope::line;
    }
    return NotesAttributeScope::unknown;
}

} // namespace quorvel
