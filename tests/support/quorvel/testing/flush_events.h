#pragma once

#include <QMetaObject>
#include <QObject>

#include "quorvel/testing/await.h"

namespace quorvel::testing {

// Returns once every event and queued call posted to this thread before the call has been
// handled, from whichever thread it came: a queued call of its own goes in behind them. For
// tests whose point is that something did not happen.
inline void flushPostedEvents()
{
    QObject marker;
    bool reached = false;
    QMetaObject::invokeMethod(
        &marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    detail::spinUntil([&reached] { return reached; }, "the posted events");
}

} // namespace quorvel::testing
