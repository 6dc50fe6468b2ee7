#pragma once

#include <QAbstractButton>
#include <QPointer>

#include "ui/glyph_cache.h"

class QHBoxLayout;
class QVariantAnimation;

namespace quorvel {

class ThemeProvider;

// A PROJECTS or HISTORY heading: a chevron that turns (right when closed, down when open),
// the title in the workspace's heading style and room for a button at the end. Pressing it
// (click, Space or Return) toggles; checked means open.
class SidebarHeader final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int headerHeight = 32;
    static constexpr int chevronTurnMs = 140;

    SidebarHeader(const QString &title, const ThemeProvider &theme, QWidget *parent = nullptr);

    // Adds a control at the end of the heading.
    void addTrailing(QWidget *widget);
    // The chevron's turn in degrees: 0 points right, 90 down.
    qreal chevronAngle() const { return m_angle; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void turnChevron(bool open);

    const ThemeProvider &m_theme;
    QHBoxLayout *m_row;
    qreal m_angle = 90;
    bool m_hovered = false;
    QPointer<QVariantAnimation> m_turn;
    GlyphCache m_glyphs;
};

// One compact entry of the sidebar: an icon and a text; a selected entry is tinted and its
// icon takes the accent colour. Pressed by click, Space or Return.
class SidebarEntry final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int entryHeight = 30;

    SidebarEntry(const QString &iconName, const QString &text, const ThemeProvider &theme,
                 QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    const ThemeProvider &m_theme;
    QString m_iconName;
    bool m_selected = false;
    bool m_hovered = false;
    GlyphCache m_glyphs;
};

} // namespace quorvel
