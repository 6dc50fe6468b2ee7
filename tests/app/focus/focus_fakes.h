/*
 * Test doubles for the focus feature. FakeSessionStore hands PomodoroTimer a record hook that logs
 * each call, can be held until release() and can throw. FakeNotificationsHost connects a
 * NotificationService to a real messenger whose channel handler answers with scripted results.
 * Tests set the public fields before driving the code, then read the logs.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <stdexcept>

#include "focus/pomodoro_timer.h"
#include "quorvel/testing/await.h"
#include "quorvel/testing/fake_alert_sound.h"
#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/method_channel.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "services/notification_service.h"

namespace quorvel::test {

using testing::await;
using testing::FakeAlertSound;

// Stands in for "database.recordFocusSession, then loadTasks": every call is logged at
// once; like the store, only positive seconds become a session. While held, calls wait
// for release() before storing.
class FakeSessionStore final : public QObject {
    Q_OBJECT
public:
    // One record request: whether the session finished, and the seconds counted.
    struct Call {
        bool completed;
        qint64 seconds;
    };
    // Every request lands here, including zero-second, held and failing ones.
    QList<Call> calls;
    // Only requests that got past the hold and the failure check with seconds > 0, so
    // record(false, 0) adds to calls but never to stored.
    QList<Call> stored;
    // Set before the hook runs so that record suspends on released(); one release() resumes every
    // call that is waiting at that moment.
    bool held = false;
    bool failing = false;

    void release() { Q_EMIT released(); }

    // The lambda captures this, so the store must outlive whatever keeps the hook; the sheet
    // fixture declares the store before the timer for that reason.
    PomodoroTimer::RecordHook hook()
    {
        return [this](bool completed, qint64 seconds) { return record(this, completed, seconds); };
    }

    // "completed:90" / "incomplete:90", comma separated, for compact expectations.
    QString storedText() const
    {
        QStringList parts;
        for (const Call &c : stored)
            parts << (c.completed ? QStringLiteral("completed:") : QStringLiteral("incomplete:")) +
                         QString::number(c.seconds);
        // For example, a stop after 90 s followed by a full 1500 s session gives
        // "incomplete:90,completed:1500".
        return parts.join(QLatin1Char(','));
    }

Q_SIGNALS:
    void released();

private:
    // The call is logged before any suspension, so calls shows it while it is held. failing is
    // read only after the hold, so a held failing call throws only once released.
    static QCoro::Task<> record(FakeSessionStore *store, bool completed, qint64 seconds)
    {
        store->calls.append({completed, seconds});
        // Waits for the next released() emission, so a release() that comes before the call starts
        // does not free it.
        if (store->held)
            co_await qCoro(store, &FakeSessionStore::released);
        if (store->failing)
            throw std::runtime_error("disk I/O error");
        if (seconds > 0)
            store->stored.append({completed, seconds});
    }
};

// The real messenger with a handler on "quorvel/notifications" that answers like the host
// and logs every method called.
class FakeNotificationsHost final {
public:
    // Members are built in declaration order, so messenger and preferences exist before the
    // channel and the service take them.
    FakeNotificationsHost()
        : channel(messenger, NotificationService::channelName)
        , service(messenger, preferences)
    {
        // failing is checked before unimplemented, so a method listed in both gets the error.
        // status and request answer from the fields below, and any other method succeeds with
        // true.
        channel.setMethodCallHandler([this](const toolkit::MethodCall &call, toolkit::MethodResult result) {
            calls << call.method;
            if (failing.contains(call.method)) {
                result.error(QStringLiteral("unavailable"), QStringLiteral("no answer"));
            } else if (unimplemented.contains(call.method)) {
                result.notImplemented();
            } else if (call.method == QLatin1String("status")) {
                result.success(status);
            } else if (call.method == QLatin1String("request")) {
                result.success(grant);
            } else {
                result.success(true);
            }
        });
    }

    toolkit::Messenger messenger;
    toolkit::MethodChannel channel;
    toolkit::InMemoryPreferences preferences;
    NotificationService service;
    // Any text may be set here; the prompt tests use an unknown value to check how the service
    // reads it.
    QString status = QStringLiteral("authorized");
    bool grant = true;
    QStringList failing;
    QStringList unimplemented;
    QStringList calls;
};

} // namespace quorvel::test
