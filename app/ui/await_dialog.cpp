#include "ui/await_dialog.h"

#include <QDialog>
#include <QPointer>

#include <coroutine>

namespace quorvel {

namespace {

// Watches one dialog for the first way out and then resumes the waiting coroutine once,
// from a queued call: the destroyed signal comes while the parent is half torn down.
class DialogWatch final : public QObject {
public:
    DialogWatch(QDialog *dialog, std::coroutine_handle<> waiter, int *result)
        : m_waiter(waiter)
        , m_result(result)
    {
        connect(dialog, &QDialog::finished, this, &DialogWatch::end);
        connect(dialog, &QObject::destroyed, this, [this] { end(QDialog::Rejected); });
    }

private:
    void end(int code)
    {
        if (m_ended)
            return;
        m_ended = true;
        QMetaObject::invokeMethod(
            this,
            [this, code] {
                *m_result = code;
                const std::coroutine_handle<> waiter = m_waiter;
                deleteLater();
                waiter.resume();
            },
            Qt::QueuedConnection);
    }

    std::coroutine_handle<> m_waiter;
    int *m_result;
    bool m_ended = false;
};

struct DialogEnd {
    QPointer<QDialog> dialog;
    int result = QDialog::Rejected;

    bool await_ready() const noexcept { return !dialog; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        new DialogWatch(dialog, waiter, &result);
        // Opened once watched, so that no way out can come first.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    }
    int await_resume() const noexcept { return result; }
};

} // namespace

QCoro::Task<int> awaitDialog(QDialog *dialog)
{
    DialogEnd end{dialog};
    const int result = co_await end;
    co_return result;
}

} // namespace quorvel
