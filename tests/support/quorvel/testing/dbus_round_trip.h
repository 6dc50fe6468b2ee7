#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>

#include "quorvel/testing/await.h"

namespace quorvel::testing {

// Returns once `call` has been answered over `bus`. Messages between two connections keep
// their order, and QtDBus hands answers and signals to this thread in the order they came,
// so whatever the callee sent to `bus` before this answer (answers to earlier calls,
// signals) has been delivered by then: tests whose point is that something did not happen
// wait for this instead of for a while. Call a method the callee serves on this thread, not
// org.freedesktop.DBus.Peer, which the library answers at once. An error answer counts too.
inline void roundTrip(const QDBusConnection &bus, const QDBusMessage &call)
{
    QDBusPendingCallWatcher watcher(bus.asyncCall(call));
    bool answered = false;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&answered] { answered = true; });
    detail::spinUntil([&answered] { return answered; }, "a D-Bus round trip");
}

} // namespace quorvel::testing
