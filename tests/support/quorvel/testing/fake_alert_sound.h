/*
 * Test double for toolkit::AlertSound: play() only increments a counter that tests read through
 * plays().
 */
#pragma once

#include "quorvel/toolkit/plugins.h"

#include <atomic>

namespace quorvel::testing {

// Counts instead of playing.
class FakeAlertSound final : public toolkit::AlertSound {
public:
    void play() override { ++m_plays; }
    int plays() const { return m_plays; }

private:
    std::atomic<int> m_plays = 0;
};

} // namespace quorvel::testing
