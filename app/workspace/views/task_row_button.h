#pragma once

#include <QToolButton>

namespace quorvel {

class ThemeProvider;

// A flat button showing one glyph of the icon font in a theme colour; its tooltip is also
// its accessible name. Reached by Tab, pressed with Space.
class TaskRowButton final : public QToolButton {
    Q_OBJECT
public:
    enum class Tint { secondary, normal, error };

    TaskRowButton(const QString &iconName, const QString &toolTip, const ThemeProvider &theme,
                  QWidget *parent = nullptr);

    const QString &iconName() const { return m_iconName; }
    void setIconName(const QString &name);
    void setTint(Tint tint);
    void setGlyphSize(int pixels);
    // The tooltip and the accessible name together.
    void setToolTipText(const QString &text);
    // The glyph drawn once per name, colour and size for the whole program.
    static QIcon cachedIcon(const QString &name, const QColor &color, int size);

private:
    void retint();

    const ThemeProvider &m_theme;
    QString m_iconName;
    Tint m_tint = Tint::secondary;
    int m_glyphSize = 18;
};

} // namespace quorvel
