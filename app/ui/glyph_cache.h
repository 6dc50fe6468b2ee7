#pragma once

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QString>

namespace quorvel {

// Icon glyphs drawn once per name, colour, size and pixel ratio, for views that paint many
// of them (list delegates). A theme change brings new colours, so new entries; the cache is
// small and is cleared when it grows past a few hundred.
class GlyphCache final {
public:
    const QPixmap &get(const QString &name, const QColor &color, int size, qreal devicePixelRatio);

private:
    QHash<QString, QPixmap> m_glyphs;
};

} // namespace quorvel
