#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace quorvel::bench {

// Watches the UI thread through a 1 ms timer on its event loop:
// - the longest wall-clock stretch between two runs of the timer (what a user would see,
//   including the time the thread merely waited to be scheduled), and
// - the most CPU time the thread spent between two runs (the work that kept it from
//   drawing, whatever the scheduler did).
class UiWatch {
public:
    UiWatch()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 wall = m_clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            if (m_lastWall >= 0) {
                m_maxGapNs = std::max(m_maxGapNs, wall - m_lastWall);
                m_maxBusyNs = std::max(m_maxBusyNs, cpu - m_lastCpu);
            }
            m_lastWall = wall;
            m_lastCpu = cpu;
        });
        m_clock.start();
        m_timer.start();
    }
    double maxGapMs() const { return double(m_maxGapNs) / 1e6; }
    double maxBusyMs() const { return double(m_maxBusyNs) / 1e6; }

private:
    static qint64 threadCpuNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastWall = -1;
    qint64 m_lastCpu = 0;
    qint64 m_maxGapNs = 0;
    qint64 m_maxBusyNs = 0;
};

} // namespace quorvel::bench
