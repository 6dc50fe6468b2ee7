#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace quorvel::host {

// The session ending (logout, shutdown, `kill`, Ctrl+C in a terminal) is a Quit: SIGTERM,
// SIGINT and SIGHUP, and the session manager's save request, run `quit` on the event loop,
// so held-back edits are written and the store closed as the menu's "Quit" does.
class SessionEnd final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SessionEnd)
public:
    // One at a time: it owns the process's handlers of the three signals.
    explicit SessionEnd(std::function<void()> quit, QObject *parent = nullptr);
    ~SessionEnd() override;

private:
    void readSignals();

    std::function<void()> m_quit;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quorvel::host
