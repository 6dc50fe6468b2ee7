#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>

#include <type_traits>

namespace quorvel::testing {

// Spins the event loop until the future is done, then returns its result (or throws its
// exception).
template<typename T> T await(QFuture<T> future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

} // namespace quorvel::testing
