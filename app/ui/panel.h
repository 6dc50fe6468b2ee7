#pragma once

#include <QWidget>

#include "ui/held_state_button.h"

namespace quorvel {

class ThemeProvider;

// How a panel is drawn: its corner radius and whether a thin outline in the divider
// colour surrounds it (filled with the lowest surface), or it stays bare until hovered.
struct PanelLook {
    qreal radius = 10;
    bool outlined = true;
};

// A plain panel behind its own layout of child widgets.
class Panel final : public QWidget {
    Q_OBJECT
public:
    Panel(const ThemeProvider &theme, PanelLook look, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeProvider &m_theme;
    PanelLook m_look;
};

// A panel pressed as a whole (a row, a card): by a click, or by Space or Enter once it
// has focus. Its children are only its look: presses on them are the panel's. A checkable
// one shows the state its owner sets (showChecked).
class PressablePanel final : public HeldStateButton {
    Q_OBJECT
public:
    PressablePanel(const ThemeProvider &theme, PanelLook look, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    const ThemeProvider &m_theme;
    PanelLook m_look;
};

} // namespace quorvel
