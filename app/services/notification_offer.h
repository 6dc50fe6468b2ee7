#pragma once

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

#include "quorvel/toolkit/plugins.h"
#include "services/notification_service.h"

namespace quorvel {

// Shows the one-time notifications offer and yields the user's answer.
class NotificationOfferAsker {
public:
    virtual ~NotificationOfferAsker();
    // True for "Allow notifications"; "Not now" or closing the dialog any other way is false.
    virtual QCoro::Task<bool> askToAllowNotifications() = 0;
};

// The one-time offer, run after the workspace's first frame on every start. The flag is
// written before anything is shown, so the offer appears at most once whatever happens.
// Failures (a preference write, the channel) reach the caller.
QCoro::Task<> offerNotifications(NotificationService service,
                                 std::shared_ptr<toolkit::Preferences> preferences,
                                 std::function<bool()> stillOnScreen,
                                 std::shared_ptr<NotificationOfferAsker> asker);

} // namespace quorvel
