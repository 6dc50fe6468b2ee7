#pragma once

#include "ui/icon_button.h"

namespace quorvel {

class PomodoroTimer;

// The toolbar's Focus button. It listens to the countdown itself and redraws alone, once a
// second while it runs: a timer icon and "Focus" when stopped, a paused-circle icon and
// "Focus · MM:SS" while running. Minutes are not capped at 59.
class FocusButton final : public IconButton {
    Q_OBJECT
public:
    FocusButton(const PomodoroTimer &timer, const ThemeProvider &theme, QWidget *parent = nullptr);

    // The tooltip for a countdown in this state.
    static QString toolTipFor(bool running, qint64 remainingSeconds);

private:
    void showTimer();

    const PomodoroTimer &m_timer;
};

} // namespace quorvel
