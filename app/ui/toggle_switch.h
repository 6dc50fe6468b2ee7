#pragma once

#include "ui/held_state_button.h"

namespace quorvel {

class ThemeProvider;

// An on/off switch that shows the state it is given and never turns itself: a click, Space
// or an assistive tool's toggle asks for the other state through toggleRequested, and the
// owner shows it (showChecked) once the change has really happened.
class ToggleSwitch final : public HeldStateButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(const ThemeProvider &theme, QWidget *parent = nullptr);

    QSize sizeHint() const override;

Q_SIGNALS:
    void toggleRequested(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeProvider &m_theme;
};

} // namespace quorvel
