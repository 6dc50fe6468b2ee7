/*
 * Stands in for the platform notification centre in handler tests. Each call is logged by name in
 * calls, and every added request is kept in added and, if it has a trigger, also in pending.
 * Completions run on new threads with the answer set beforehand in status, grant, requestError or
 * addError. Each completion captures those values when it is called, so changing a field later
 * does not alter a reply already on its way. Call joinWorkers, or destroy the fake, before reading
 * what the completions wrote.
 */
#pragma once

#include <QStringList>

#include <thread>
#include <vector>

#include "notifications/notification_center.h"

// Records what the handler asks of the centre; completes on a worker thread, as the real
// centre may.
class FakeNotificationCenter final : public quorvel::host::NotificationCenter {
public:
    // Joining here keeps a still-joinable std::thread from being destroyed, which would call
    // std::terminate.
    ~FakeNotificationCenter() override { joinWorkers(); }

    void setDelegate(quorvel::host::NotificationCenterDelegate *) override {}
    void getAuthorizationStatus(std::function<void(quorvel::host::AuthorizationStatus)> completion) override
    {
        calls << QStringLiteral("getAuthorizationStatus");
        later([completion, s = status] { completion(s); });
    }
    void requestAuthorization(std::function<void(bool, QString)> completion) override
    {
        calls << QStringLiteral("requestAuthorization");
        later([completion, g = grant, e = requestError] { completion(g, e); });
    }
    void addRequest(const quorvel::host::NotificationRequest &request,
                    std::function<void(QString)> completion) override
    {
        calls << QStringLiteral("addRequest");
        added.push_back(request);
        if (request.trigger)
            pending.push_back(request);
        later([completion, e = addError] { completion(e); });
    }
    void removePendingRequests(const QStringList &identifiers) override
    {
        calls << QStringLiteral("removePending:") + identifiers.join(QLatin1Char(','));
        // Only pending is pruned; added keeps every request ever made.
        std::erase_if(pending, [&](const auto &r) { return identifiers.contains(r.identifier); });
    }
    void joinWorkers()
    {
        for (auto &t : workers)
            t.join();
        workers.clear();
    }

    quorvel::host::AuthorizationStatus status = quorvel::host::AuthorizationStatus::notDetermined;
    bool grant = false;
    QString requestError;
    QString addError;
    QStringList calls;
    std::vector<quorvel::host::NotificationRequest> added;
    std::vector<quorvel::host::NotificationRequest> pending;

private:
    // Starts one thread for each call, kept until joinWorkers.
    template<typename F> void later(F f) { workers.emplace_back(std::move(f)); }
    std::vector<std::thread> workers;
};
