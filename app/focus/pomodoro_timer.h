#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "quorvel/toolkit/plugins.h"

namespace quorvel {

class NotificationService;

// Minutes and seconds, each at least two digits: 25:00, 04:09, 00:00.
QString pomodoroClockText(qint64 seconds);
// How full the focus ring is: 0 at the start of a session, 1 at 00:00; 0 without a length.
double pomodoroProgress(qint64 remainingSeconds, qint64 lengthSeconds);

// The countdown's four states, read from the observable values.
enum class PomodoroState { ready, running, paused, finished };

// The one focus countdown of a workspace. It counts timer callbacks, not wall-clock time:
// every tick takes exactly one second off, so a completed 25-minute session is 1500 seconds.
// All durations are whole seconds.
class PomodoroTimer final : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 pomodoroDuration READ pomodoroDuration NOTIFY pomodoroDurationChanged)
    Q_PROPERTY(qint64 pomodoroRemaining READ pomodoroRemaining NOTIFY pomodoroRemainingChanged)
    Q_PROPERTY(bool pomodoroRunning READ pomodoroRunning NOTIFY pomodoroRunningChanged)

public:
    // Stores a session and reloads the workspace lists ("recordFocusSession, then loadTasks").
    // Called with 0 seconds too; the store writes nothing then. Must not be a capturing
    // lambda coroutine: wrap a member coroutine in a plain lambda instead.
    using RecordHook = std::function<QCoro::Task<>(bool completed, qint64 seconds)>;

    static constexpr qint64 defaultDurationSeconds = 1500;
    static constexpr int tickIntervalMs = 1000;

    // The alert sound and the notification service must outlive the timer.
    PomodoroTimer(RecordHook record, toolkit::AlertSound &alertSound,
                  const NotificationService &notifications, QObject *parent = nullptr);
    ~PomodoroTimer() override;

    qint64 pomodoroDuration() const { return m_duration; }
    qint64 pomodoroRemaining() const { return m_remaining; }
    bool pomodoroRunning() const { return m_running; }
    qint64 pomodoroCountedSeconds() const { return m_countedSeconds; }
    PomodoroState state() const;
    // True while the one-second timer is armed.
    bool isTicking() const { return m_ticker.isActive(); }

    void startPomodoro();
    void pausePomodoro();
    void stopPomodoro();
    // A length that is not positive is ignored, as if none were given.
    void resetPomodoro(std::optional<qint64> lengthSeconds = std::nullopt);

    // The timer's callback; public so tests can drive the countdown tick by tick.
    // Does nothing unless the countdown is running.
    void tick();

    // Takes and zeroes the counted seconds before its first wait, then awaits the hook.
    // A failure of the hook reaches the caller; the seconds are not kept for a retry.
    QCoro::Task<> recordFocusSession(bool completed);

Q_SIGNALS:
    void pomodoroDurationChanged(qint64 seconds);
    void pomodoroRemainingChanged(qint64 seconds);
    void pomodoroRunningChanged(bool running);

private:
    void setDuration(qint64 seconds);
    void setRemaining(qint64 seconds);
    void setRunning(bool running);
    void complete();

    RecordHook m_record;
    toolkit::AlertSound *m_alertSound;
    const NotificationService *m_notifications;
    QTimer m_ticker;
    qint64 m_duration = defaultDurationSeconds;
    qint64 m_remaining = defaultDurationSeconds;
    bool m_running = false;
    qint64 m_countedSeconds = 0;
};

} // namespace quorvel
