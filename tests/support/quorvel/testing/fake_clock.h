#pragma once

#include "quorvel/toolkit/plugins.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>

#include <chrono>

namespace quorvel::testing {

// A clock that says what the test set. With a step, every reading moves it on by that much
// afterwards, so readings never repeat (ids made from the time stay unique). The store reads
// it on its own thread, hence the lock.
class FakeClock final : public toolkit::Clock {
public:
    explicit FakeClock(QDateTime at = QDateTime(QDate(2025, 3, 5), QTime(9, 30)),
                       std::chrono::milliseconds step = {})
        : m_at(std::move(at))
        , m_step(step)
    {
    }

    QDateTime now() const override
    {
        QMutexLocker locker(&m_mutex);
        const QDateTime reading = m_at;
        m_at = m_at.addMSecs(m_step.count());
        return reading;
    }

    void set(const QDateTime &at)
    {
        QMutexLocker locker(&m_mutex);
        m_at = at;
    }

private:
    mutable QMutex m_mutex;
    mutable QDateTime m_at;
    std::chrono::milliseconds m_step;
};

} // namespace quorvel::testing
