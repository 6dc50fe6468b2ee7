#include "database/database_worker.h"

namespace quorvel {

DatabaseWorker::DatabaseWorker(DatabaseConnection connection)
    : m_session(std::make_unique<StoreSession>(std::move(connection)))
{
    // One thread that never expires: the connection and the snapshot stay on it.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

DatabaseWorker::~DatabaseWorker()
{
    m_pool.start([session = m_session.get()]() { session->close(); });
    m_pool.waitForDone();
    // Complete the futures whose results are still on their way, rather than cancel them.
    if (m_receiver.thread() == QThread::currentThread())
        QCoreApplication::sendPostedEvents(&m_receiver, QEvent::MetaCall);
}

} // namespace quorvel
