#include "main/startup_probe.h"

#ifdef QUORVEL_STARTUP_PROBE

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace quorvel {
namespace {

void mark(const char *event)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "quorvel-startup %s %lld\n", event,
                 static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
    std::fflush(stderr);
}

// Paint events reach the widgets in the same pass that flushes the frame to the screen, so
// a widget's first paint is its first frame within the flush's few microseconds.
class StartupProbe final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        if (!m_windowDrawn) {
            m_windowDrawn = true;
            mark("window");
        }
        if (!m_rowsDrawn && watched->inherits("quorvel::TaskRow")) {
            m_rowsDrawn = true;
            mark("rows");
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    bool m_windowDrawn = false;
    bool m_rowsDrawn = false;
};

} // namespace

void installStartupProbe()
{
    mark("app");
    qApp->installEventFilter(new StartupProbe(qApp));
}

} // namespace quorvel

#else

namespace quorvel {
void installStartupProbe() {}
} // namespace quorvel

#endif
