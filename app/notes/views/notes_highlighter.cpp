/*
 * Lays the visible formatting of the notes editor over its text, block by block, reading only the
 * stored attributes. Each block first gets a base format from its line attributes: heading size
 * and weight, code font, and quote or ticked-item colour. Each fragment then copies that base and
 * adds its inline marks. The theme's changed signal reruns the whole pass, so colours and sizes
 * follow a theme switch.
 */
#include "notes/views/notes_highlighter.h"

#include <QFontDatabase>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

#include "notes/notes_attributes.h"
#include "notes/notes_text_document.h"
#include "settings/theme_provider.h"

namespace quorvel {

namespace {

// Heading sizes over the body text's.
constexpr double headingScale[] = {1.0, 1.6, 1.38, 1.2, 1.08, 1.0, 0.94};

// Only the key's presence counts; its value is never read here.
bool flag(const NotesAttributes &attributes, QStringView key)
{
    return findAttribute(attributes, key) != nullptr;
}

QStringList monospaceFamilies()
{
    return {QFontDatabase::systemFont(QFontDatabase::FixedFont).family()};
}

} // namespace

NotesHighlighter::NotesHighlighter(QTextDocument *document, const ThemeProvider &theme)
    : QSyntaxHighlighter(document)
    , m_theme(theme)
{
    connect(&m_theme, &ThemeProvider::changed, this, &QSyntaxHighlighter::rehighlight);
}

int NotesHighlighter::textPixelSize(int headingLevel, int bodyPixelSize)
{
    // Levels outside 0..6 are clamped, so a negative level reads as body text. Level 1 over a 14
    // px body gives lround(14 × 1.6) = lround(22.4) = 22 px; level 2 gives lround(19.32) = 19.
    return int(std::lround(bodyPixelSize * headingScale[std::clamp(headingLevel, 0, 6)]));
}

void NotesHighlighter::highlightBlock(const QString &)
{
    const ColorScheme &scheme = m_theme.current().scheme;
    const QTextBlock block = currentBlock();
    const NotesAttributes line = lineAttributesOf(block);
    const QString kind = attributeText(line, notes_keys::block);
    const int level = int(attributeNumber(line, notes_keys::heading));

    QTextCharFormat base;
    base.setProperty(QTextFormat::FontPixelSize,
                     textPixelSize(level, m_theme.current().text.bodyLarge.pixelSize));
    if (level > 0)
        base.setFontWeight(QFont::Bold);
    if (kind == notes_blocks::code)
        base.setFontFamilies(monospaceFamilies());
    if (kind == notes_blocks::quote)
        base.setForeground(scheme.onSurfaceVariant);
    if (kind == notes_blocks::checklist && flag(line, notes_keys::checked)) {
        base.setForeground(scheme.onSurfaceVariant);
        base.setFontStrikeOut(true);
    }

    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const NotesAttributes attributes = inlineAttributesOf(fragment.charFormat());
        // Each fragment starts from the block's base, so inline marks add to the heading, quote or
        // checklist look rather than replace it.
        QTextCharFormat format = base;
        if (flag(attributes, notes_keys::bold))
            format.setFontWeight(QFont::Bold);
        if (flag(attributes, notes_keys::italic))
            format.setFontItalic(true);
        if (flag(attributes, notes_keys::underline))
            format.setFontUnderline(true);
        if (flag(attributes, notes_keys::strike))
            format.setFontStrikeOut(true);
        if (flag(attributes, notes_keys::code)) {
            format.setFontFamilies(monospaceFamilies());
            format.setBackground(m_theme.current().inlineCodeLayer());
        }
        // The link colour is set before the stored colours, so a stored foreground wins over the
        // accent, and a stored background wins over the inline-code layer.
        if (flag(attributes, notes_keys::link)) {
            format.setForeground(scheme.accentText);
            format.setFontUnderline(true);
        }
        // Stored colours are 32-bit ARGB, signed or not.
        if (flag(attributes, notes_keys::foreground))
            format.setForeground(QColor::fromRgba(QRgb(attributeNumber(attributes, notes_keys::foreground))));
        if (flag(attributes, notes_keys::background))
            format.setBackground(QColor::fromRgba(QRgb(attributeNumber(attributes, notes_keys::background))));
        // setFormat counts from the block's start, hence the fragment position minus the block
        // position.
        setFormat(fragment.position() - block.position(), fragment.length(), format);
    }
}

} // namespace quorvel
