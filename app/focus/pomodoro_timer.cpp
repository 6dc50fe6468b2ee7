/*
 * Runs a focus countdown driven by a one-second QTimer and reports it through change signals.
 * Start, pause, stop and reset move between the states that state() reads off running, remaining
 * and duration. Each tick takes one second off and counts it; the last tick goes through complete,
 * which plays the alert, records the session and shows a notification. Recording hands the counted
 * seconds to the hook and zeroes them, and stop records an incomplete session the same way.
 */
#include "focus/pomodoro_timer.h"

#include <utility>

#include "quorvel/toolkit/async.h"
#include "services/notification_service.h"

namespace quorvel {

QString pomodoroClockText(qint64 seconds)
{
    // Negative input shows as 00:00. Example: 249 gives "04:09".
    const qint64 whole = qMax<qint64>(seconds, 0);
    return QStringLiteral("%1:%2")
        .arg(whole / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

double pomodoroProgress(qint64 remainingSeconds, qint64 lengthSeconds)
{
    if (lengthSeconds < 1)
        return 0.0;
    // Example: 300 left of 1500 gives 0.8. The result is not clamped.
    return 1.0 - double(remainingSeconds) / double(lengthSeconds);
}

PomodoroTimer::PomodoroTimer(RecordHook record, toolkit::AlertSound &alertSound,
                             const NotificationService &notifications, QObject *parent)
    : QObject(parent)
    , m_record(std::move(record))
    , m_alertSound(&alertSound)
    , m_notifications(&notifications)
{
    m_ticker.setInterval(tickIntervalMs);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &PomodoroTimer::tick);
}

// Unrecorded seconds are dropped with the timer.
PomodoroTimer::~PomodoroTimer() = default;

PomodoroState PomodoroTimer::state() const
{
    // Running wins. Otherwise none left is finished, a full length is ready, and anything between
    // is paused.
    if (m_running)
        return PomodoroState::running;
    if (m_remaining <= 0)
        return PomodoroState::finished;
    if (m_remaining >= m_duration)
        return PomodoroState::ready;
    return PomodoroState::paused;
}

void PomodoroTimer::startPomodoro()
{
    // Stopping first restarts the period, so a second start never shortens the coming second.
    m_ticker.stop();
    setRunning(true);
    // The first tick comes one period after the start.
    m_ticker.start();
}

void PomodoroTimer::pausePomodoro()
{
    m_ticker.stop();
    setRunning(false);
}

void PomodoroTimer::stopPomodoro()
{
    m_ticker.stop();
    setRunning(false);
    // The full length is restored, and the counted seconds are recorded as incomplete without
    // waiting for the store.
    setRemaining(m_duration);
    toolkit::startDetached(recordFocusSession(false), "recordFocusSession(incomplete)");
}

void PomodoroTimer::resetPomodoro(std::optional<qint64> lengthSeconds)
{
    m_ticker.stop();
    if (lengthSeconds && *lengthSeconds > 0)
        setDuration(*lengthSeconds);
    setRemaining(m_duration);
    setRunning(false);
    // Counted seconds are dropped here without being recorded.
    m_countedSeconds = 0;
}

void PomodoroTimer::tick()
{
    if (!m_running)
        return;
    // Example: at 2 left, a tick counts one second and leaves 1; the next tick goes to complete,
    // which counts the last second, for 2 in all.
    if (m_remaining > 1) {
        ++m_countedSeconds;
        setRemaining(m_remaining - 1);
        return;
    }
    complete();
}

void PomodoroTimer::complete()
{
    m_ticker.stop();
    m_alertSound->play();
    // The last second counts like every other; a start from 00:00 counts none.
    if (m_remaining == 1)
        ++m_countedSeconds;
    setRemaining(0);
    setRunning(false);
    toolkit::startDetached(recordFocusSession(true), "recordFocusSession(completed)");
    // Both run detached, so complete returns without waiting for the store or the notification.
    toolkit::startDetached(m_notifications->showFocusComplete(), "showFocusComplete");
}

QCoro::Task<> PomodoroTimer::recordFocusSession(bool completed)
{
    // Taken before the first wait so a new countdown starts from 0 and never shares seconds.
    const qint64 seconds = std::exchange(m_countedSeconds, 0);
    // Nothing of this object is touched after the wait: the hook's task holds what it needs.
    auto record = m_record(completed, seconds);
    co_await std::move(record);
}

void PomodoroTimer::setDuration(qint64 seconds)
{
    if (m_duration == seconds)
        return;
    m_duration = seconds;
    Q_EMIT pomodoroDurationChanged(seconds);
}

void PomodoroTimer::setRemaining(qint64 seconds)
{
    if (m_remaining == seconds)
        return;
    m_remaining = seconds;
    Q_EMIT pomodoroRemainingChanged(seconds);
}

void PomodoroTimer::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT pomodoroRunningChanged(running);
}

} // namespace quorvel
