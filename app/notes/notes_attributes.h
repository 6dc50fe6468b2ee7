#pragma once

// The attribute vocabulary of the notes document. Keys are part of the stored format.

#include <QStringView>

namespace quorvel {

namespace notes_keys {
// Inline attributes.
inline constexpr QStringView bold = u"b";
inline constexpr QStringView italic = u"i";
inline constexpr QStringView underline = u"u";
inline constexpr QStringView strike = u"s";
inline constexpr QStringView code = u"c";
inline constexpr QStringView link = u"a";
inline constexpr QStringView foreground = u"fg";
inline constexpr QStringView background = u"bg";
// Line attributes.
inline constexpr QStringView heading = u"heading";
inline constexpr QStringView block = u"block";
inline constexpr QStringView checked = u"checked";
inline constexpr QStringView direction = u"direction";
inline constexpr QStringView alignment = u"alignment";
inline constexpr QStringView indent = u"indent";
} // namespace notes_keys

namespace notes_blocks {
inline constexpr QStringView bulleted = u"ul";
inline constexpr QStringView numbered = u"ol";
inline constexpr QStringView checklist = u"cl";
inline constexpr QStringView quote = u"quote";
inline constexpr QStringView code = u"code";
} // namespace notes_blocks

enum class NotesAttributeScope { unknown, inlineText, line };

NotesAttributeScope attributeScope(QStringView key);

} // namespace quorvel
