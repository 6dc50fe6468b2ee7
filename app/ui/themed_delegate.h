#pragma once

#include <QStyledItemDelegate>

#include "ui/glyph_cache.h"

namespace quorvel {

class ThemeProvider;

// A delegate that paints in the current theme with cached glyphs: the lists of the screens
// draw their rows themselves, and a glyph rendered once serves every row.
class ThemedDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ThemedDelegate(const ThemeProvider &theme, QObject *parent = nullptr)
        : QStyledItemDelegate(parent)
        , m_theme(theme)
    {
    }

protected:
    const ThemeProvider &theme() const { return m_theme; }
    GlyphCache &glyphs() const { return m_glyphs; }

private:
    const ThemeProvider &m_theme;
    mutable GlyphCache m_glyphs;
};

} // namespace quorvel
