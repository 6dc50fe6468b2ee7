#include "main/startup_probe.h"

#ifdef QUORVEL_STARTUP_PROBE

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "main/startup_mark.h"

namespace quorvel {
namespace {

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
            startupMark("window");
        }
        if (!m_rowsDrawn && watched->inherits("quorvel::TaskRow")) {
            m_rowsDrawn = true;
            startupMark("rows");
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
    startupMark("app");
    qApp->installEventFilter(new StartupProbe(qApp));
}

} // namespace quorvel

#else

namespace quorvel {
void installStartupProbe() {}
} // namespace quorvel

#endif
