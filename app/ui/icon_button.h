#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace quorvel {

class ThemeProvider;

// A flat button that shows one glyph of the icon font, tinted from the theme. Its tooltip is
// also its accessible name. It is reached by Tab, not taken by a click, shows a focus ring
// while it has the focus, and is pressed with Space or Return.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    // The colour role of the glyph.
    enum class Tint { secondary, normal, accent, error };

    static constexpr int defaultSize = 30;
    static constexpr int defaultIconSize = 18;

    IconButton(const QString &iconName, const QString &toolTip, const ThemeProvider &theme,
               QWidget *parent = nullptr);

    const QString &iconName() const { return m_iconName; }
    void setIconName(const QString &name);
    Tint tint() const { return m_tint; }
    void setTint(Tint tint);
    void setGlyphSize(int pixels);
    // The tooltip and the accessible name together; a tooltip on screen follows at once.
    void setToolTipText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    const ThemeProvider &theme() const { return m_theme; }
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor glyphColor() const;
    const QPixmap &glyph() const;

    const ThemeProvider &m_theme;
    QString m_iconName;
    Tint m_tint = Tint::secondary;
    int m_glyphSize = defaultIconSize;
    bool m_hovered = false;
    // The drawn glyph, made again only when the icon, its colour, size or the screen change.
    mutable QPixmap m_glyph;
    mutable QString m_glyphKey;
};

} // namespace quorvel
