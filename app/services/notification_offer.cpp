#include "services/notification_offer.h"

#include "settings/app_settings.h"

namespace quorvel {

NotificationOfferAsker::~NotificationOfferAsker() = default;

QCoro::Task<> offerNotifications(NotificationService service,
                                 std::shared_ptr<toolkit::Preferences> preferences,
                                 std::function<bool()> stillOnScreen,
                                 std::shared_ptr<NotificationOfferAsker> asker)
{
    // 1.
    if (preferences->boolValue(PreferenceKeys::notificationOnboardingAsked).value_or(false) ||
        !stillOnScreen())
        co_return;
    // 2.
    preferences->setBool(PreferenceKeys::notificationOnboardingAsked, true);
    // 3.
    if (!stillOnScreen())
        co_return;
    const bool allow = co_await asker->askToAllowNotifications();
    // 4.
    if (allow)
        co_await service.requestPermission();
}

} // namespace quorvel
