#pragma once

#include <QToolButton>

namespace quorvel {

class ThemeProvider;

// A flat button showing one icon of the icon font, tinted from the theme (again when the
// theme changes). Its tooltip is also its accessible name. Checkable ones show their state
// on a tinted fill, as formatting toggles do.
class GlyphToolButton final : public QToolButton {
    Q_OBJECT
public:
    static constexpr int defaultGlyphSize = 18;

    GlyphToolButton(const QString &iconName, const QString &toolTip, const ThemeProvider &theme,
                    QWidget *parent = nullptr);

    void setIconName(const QString &name);
    const QString &iconName() const { return m_iconName; }
    void setGlyphSize(int pixels);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeProvider &m_theme;
    QString m_iconName;
    int m_glyphSize = defaultGlyphSize;
};

} // namespace quorvel
