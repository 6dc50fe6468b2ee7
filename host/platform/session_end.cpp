/*
 * Routes end signals to the event loop with a self-pipe. The constructor makes a nonblocking
 * socket pair, installs onEndSignal for the three signals and watches the read end. The handler
 * writes one byte per signal, and readSignals() drains the socket and calls quit. The destructor
 * restores the default handlers before closing both ends.
 */
#include "platform/session_end.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSessionManager>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

Q_LOGGING_CATEGORY(lcSessionEnd, "quorvel.host.session")

namespace quorvel::host {

namespace {

constexpr int endSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only write: the event loop does the rest when the byte arrives.
int g_writeEnd = -1;
int g_readEnd = -1;

void onEndSignal(int signal)
{
    // write() may change errno; restoring it keeps the interrupted code's error value intact.
    const int saved = errno;
    const char byte = char(signal);
    ssize_t ignored = ::write(g_writeEnd, &byte, 1);
    (void)ignored;
    errno = saved;
}

} // namespace

SessionEnd::SessionEnd(std::function<void()> quit, QObject *parent)
    : QObject(parent)
    , m_quit(std::move(quit))
{
    int ends[2];
    // Nonblocking keeps the handler from stalling on a full buffer, and lets the drain loop in
    // readSignals() stop once the socket is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
        qCWarning(lcSessionEnd, "No pipe for the end signals: they end the program at once");
    } else {
        g_readEnd = ends[0];
        g_writeEnd = ends[1];
        m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::readSignals);
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART makes system calls interrupted by these signals resume instead of failing
        // with EINTR.
        action.sa_flags = SA_RESTART;
        for (int signal : endSignals)
            sigaction(signal, &action, nullptr);
    }
    // The session may end without a signal of its own once its manager has asked us to save.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { m_quit(); });
}

SessionEnd::~SessionEnd()
{
    if (g_writeEnd < 0)
        return;
    // The default handlers go back before the descriptors close, so a late signal never writes to
    // a closed or reused descriptor.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int signal : endSignals)
        sigaction(signal, &fallback, nullptr);
    delete m_notifier;
    ::close(g_readEnd);
    ::close(g_writeEnd);
    g_readEnd = g_writeEnd = -1;
}

void SessionEnd::readSignals()
{
    char bytes[16];
    bool any = false;
    // Several signals that arrive before the loop runs still lead to a single quit call.
    while (::read(g_readEnd, bytes, sizeof bytes) > 0)
        any = true;
    if (any)
        m_quit();
}

} // namespace quorvel::host
