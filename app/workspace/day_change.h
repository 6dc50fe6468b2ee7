#pragma once

#include <QDateTime>

namespace quorvel {

// Milliseconds from `now` until one second after the next local midnight. Both ends are
// instants, so 23- and 25-hour days come out right.
qint64 dayChangeDelayMs(const QDateTime &now);

} // namespace quorvel
