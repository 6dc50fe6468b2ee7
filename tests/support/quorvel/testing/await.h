#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFuture>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace quorvel::testing {

// How long a test waits for one operation before it calls it hung: far above any real
// operation, even under the sanitizers, yet inside CTest's timeout, so a hang ends with a
// line that says what hung.
constexpr int awaitLimitMs = 120'000;

// Thrown when a wait gives up. Its own type, so a test that expects an operation to fail
// never takes a hang for that failure.
struct AwaitTimeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace detail {

inline void spinUntil(const std::function<bool()> &done, const char *what, int limitMs = awaitLimitMs)
{
    QDeadlineTimer deadline(limitMs);
    // Wakes the blocking wait now and then, so the deadline is seen even when nothing comes.
    QTimer wake;
    wake.start(100);
    while (!done()) {
        if (deadline.hasExpired()) {
            const std::string message = std::string(what) + " did not finish";
            qCritical("%s", message.c_str()); // QtTest names no exception that ends a test
            throw AwaitTimeout(message);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

template<typename T> struct TaskOutcome {
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
};

// Catches inside a coroutine: QCoro 0.8's waitFor never returns when the task throws. The
// outcome is shared, so a task still running when the wait gives up writes to live memory.
template<typename T> QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value = co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

} // namespace detail

// Spins the event loop until the future is done, then returns its result or rethrows its
// exception.
template<typename T> T await(QFuture<T> future)
{
    detail::spinUntil([&future] { return future.isFinished(); }, "a future");
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// Spins the event loop until the task ends, then returns its result or rethrows its failure.
// No nested QEventLoop (QCoro::waitFor runs one): objects deleted later are deleted as the
// program's own loop would, so a coroutine waiting on a dialog that is gone shows up here.
template<typename T> T await(QCoro::Task<T> task, int limitMs = awaitLimitMs)
{
    auto outcome = std::make_shared<detail::TaskOutcome<T>>();
    QCoro::Task<> runner = detail::capture(std::move(task), outcome);
    detail::spinUntil([&outcome] { return outcome->done; }, "a task", limitMs);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

// True when the task failed; for tests whose point is the failure. A task that never ends
// is no failure of the operation: its AwaitTimeout goes through.
template<typename T> bool failed(QCoro::Task<T> task, int limitMs = awaitLimitMs)
{
    try {
        await(std::move(task), limitMs);
    } catch (const AwaitTimeout &) {
        throw;
    } catch (const std::exception &) {
        return true;
    }
    return false;
}

} // namespace quorvel::testing
