/*
 * Runs store jobs on a one-thread pool against a single StoreSession and hands back QFutures that
 * complete on the creating thread. run() starts a promise at once and queues the job. On the
 * worker thread it captures the value or exception into a shared Outcome, then posts a queued call
 * to m_receiver that sets the result or exception and finishes the promise.
 */
#pragma once

#include "database/app_database.h"
#include "database/store_session.h"

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace quorvel {

// One worker thread that owns the connection. Jobs run first in, first out; each result is
// handed back to the thread that created the worker and completes its future there.
class DatabaseWorker final {
public:
    explicit DatabaseWorker(DatabaseConnection connection);
    ~DatabaseWorker();
    Q_DISABLE_COPY_MOVE(DatabaseWorker)

    template<typename T, typename Job> QFuture<T> run(Job job);

    QString filePath() const { return m_session->filePath(); }

private:
    // Carries a job's result or exception across threads; a void job stores true instead.
    template<typename T> struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };

    QThreadPool m_pool;
    QObject m_receiver; // lives on the creating thread; results are posted to it
    std::unique_ptr<StoreSession> m_session;
};

template<typename T, typename Job> QFuture<T> DatabaseWorker::run(Job job)
{
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    StoreSession *session = m_session.get();
    QObject *receiver = &m_receiver;
    m_pool.start([promise, session, receiver, job = std::move(job)]() mutable {
        auto outcome = std::make_shared<Outcome<Stored>>();
        try {
            if constexpr (std::is_void_v<T>) {
                job(*session);
                outcome->value = true;
            } else {
                outcome->value = job(*session);
            }
        } catch (const DatabaseError &error) {
            session->afterFailure(error);
            outcome->error = std::current_exception();
        } catch (const std::exception &error) {
            outcome->error = std::make_exception_ptr(
                DatabaseError(QString::fromUtf8(error.what()), 0, session->filePath()));
        }
        // Runs after a result or a caught exception, before anything is posted.
        session->afterOperation();
        // Queued on m_receiver, so promises finish on the creating thread in the order their jobs
        // ended.
        QMetaObject::invokeMethod(
            receiver,
            [promise, outcome]() {
                if (outcome->error) {
                    promise->setException(outcome->error);
                } else if constexpr (!std::is_void_v<T>) {
                    promise->addResult(std::move(*outcome->value));
                }
                promise->finish();
            },
            Qt::QueuedConnection);
    });
    return future;
}

} // namespace quorvel
