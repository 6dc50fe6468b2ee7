/*
 * Keeps rendered icon pixmaps keyed by name, ARGB colour, size and pixel ratio, and calls
 * icons::pixmap only on a miss.
 */
#include "ui/glyph_cache.h"

#include "settings/icons.h"

namespace quorvel {

const QPixmap &GlyphCache::get(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    const QString key = name + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|') +
                        QString::number(size) + QLatin1Char('|') + QString::number(devicePixelRatio);
    auto it = m_glyphs.find(key);
    if (it == m_glyphs.end()) {
        // Past 256 entries the whole cache is dropped before the insert, not just the oldest
        // entry.
        if (m_glyphs.size() > 256)
            m_glyphs.clear();
        it = m_glyphs.insert(key, icons::pixmap(name, color, size, devicePixelRatio));
    }
    return *it;
}

} // namespace quorvel
