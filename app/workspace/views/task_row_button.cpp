/*
 * Draws a flat tool button's single glyph in a colour taken from the current theme scheme by its
 * tint. It redraws whenever the icon name, tint, glyph size or theme changes. Each setter returns
 * early on an unchanged value, so only real changes reach retint. retint takes the glyph from a
 * cache shared by every button and keyed by name, colour and size.
 */
#include "workspace/views/task_row_button.h"

#include <QHash>

#include "settings/icons.h"
#include "settings/theme_provider.h"

namespace quorvel {

TaskRowButton::TaskRowButton(const QString &iconName, const QString &toolTip, const ThemeProvider &theme,
                             QWidget *parent)
    : QToolButton(parent)
    , m_theme(theme)
    , m_iconName(iconName)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setToolTipText(toolTip);
    // Without this the glyph would keep the previous theme's colour until some setter changed.
    connect(&theme, &ThemeProvider::changed, this, &TaskRowButton::retint);
    // Called last so the button has its icon before it is first shown.
    retint();
}

void TaskRowButton::setIconName(const QString &name)
{
    if (name == m_iconName)
        return;
    m_iconName = name;
    retint();
}

void TaskRowButton::setTint(Tint tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    retint();
}

void TaskRowButton::setGlyphSize(int pixels)
{
    if (pixels == m_glyphSize)
        return;
    m_glyphSize = pixels;
    retint();
}

void TaskRowButton::setToolTipText(const QString &text)
{
    // The early return also skips rewriting the accessible name, so tooltip and name stay the same
    // text.
    if (text == toolTip())
        return;
    setToolTip(text);
    setAccessibleName(text);
}

QIcon TaskRowButton::cachedIcon(const QString &name, const QColor &color, int size)
{
    // A day of rows draws the same few glyphs in the same few colours: draw each once.
    static QHash<QString, QIcon> drawn;
    // Colour is written with its alpha, so two colours differing only in transparency get separate
    // entries, e.g. "add/#ff…/18".
    const QString key =
        name + QLatin1Char('/') + color.name(QColor::HexArgb) + QLatin1Char('/') + QString::number(size);
    auto it = drawn.find(key);
    if (it == drawn.end())
        it = drawn.insert(key, icons::icon(name, color, size));
    return *it;
}

void TaskRowButton::retint()
{
    const ColorScheme &s = m_theme.current().scheme;
    // secondary, the default tint, maps to onSurfaceVariant; normal maps to onSurface and error to
    // error.
    const QColor color = m_tint == Tint::error    ? s.error
                         : m_tint == Tint::normal ? s.onSurface
                                                  : s.onSurfaceVariant;
    setIconSize({m_glyphSize, m_glyphSize});
    setIcon(cachedIcon(m_iconName, color, m_glyphSize));
}

} // namespace quorvel
