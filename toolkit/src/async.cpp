#include "quorvel/toolkit/async.h"

#include <exception>

Q_LOGGING_CATEGORY(lcAsync, "quorvel.async")

namespace quorvel::toolkit {

namespace {

QCoro::Task<> guarded(QCoro::Task<> task, const char *what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qCWarning(lcAsync).noquote() << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcAsync).noquote() << what << "failed with an unknown error";
    }
}

} // namespace

void startDetached(QCoro::Task<> task, const char *what)
{
    // The wrapper is itself a task that starts at once; dropping it is fine because it
    // never lets anything escape.
    [[maybe_unused]] auto wrapper = guarded(std::move(task), what);
}

} // namespace quorvel::toolkit
