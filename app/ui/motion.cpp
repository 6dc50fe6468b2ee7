#include "ui/motion.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace quorvel {

namespace {
// Only ever touched on the UI thread, like the animations that ask.
std::optional<bool> chosen;
} // namespace

bool Motion::enabled()
{
    if (chosen)
        return *chosen;
    const QByteArray reduced = qgetenv("QUORVEL_REDUCED_MOTION");
    return reduced.isEmpty() || reduced == "0";
}

void Motion::setEnabled(bool enabled)
{
    chosen = enabled;
}

void Motion::reset()
{
    chosen.reset();
}

} // namespace quorvel
