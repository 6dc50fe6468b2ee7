/*
 * Keeps the Focus icon button in step with a PomodoroTimer: both the running and the
 * remaining-time signals call showTimer, which sets the icon and tooltip and repaints.
 */
#include "workspace/views/focus_button.h"

#include "focus/pomodoro_timer.h"
#include "settings/icons.h"

namespace quorvel {

FocusButton::FocusButton(const PomodoroTimer &timer, const ThemeProvider &theme, QWidget *parent)
    : IconButton(QStringLiteral("timer"), QStringLiteral("Focus"), theme, parent)
    , m_timer(timer)
{
    setObjectName(QStringLiteral("focusButton"));
    connect(&timer, &PomodoroTimer::pomodoroRunningChanged, this, &FocusButton::showTimer);
    connect(&timer, &PomodoroTimer::pomodoroRemainingChanged, this, &FocusButton::showTimer);
    showTimer();
}

QString FocusButton::toolTipFor(bool running, qint64 remainingSeconds)
{
    // A stopped countdown ignores remainingSeconds and reads "Focus" alone.
    if (!running)
        return QStringLiteral("Focus");
    return QStringLiteral("Focus \u00B7 ") + pomodoroClockText(remainingSeconds);
}

void FocusButton::showTimer()
{
    const bool running = m_timer.pomodoroRunning();
    // The icon check runs once per process: pause_circle when the icon set has it, pause
    // otherwise.
    static const QString pausedCircle =
        icons::has(QStringLiteral("pause_circle")) ? QStringLiteral("pause_circle") : QStringLiteral("pause");
    setIconName(running ? pausedCircle : QStringLiteral("timer"));
    setToolTipText(toolTipFor(running, m_timer.pomodoroRemaining()));
    update();
}

} // namespace quorvel
