#include "services/notification_offer.h"

#include "settings/app_settings.h"

namespace quorvel {

NotificationOfferAsker::~NotificationOfferAsker() = default;

QCoro::Task<> offerNotifications(NotificationService service,
                                 std::shared_ptr<toolkit::Preferences> preferences,
                                 std::function<bool()> stillOnScreen,
                                 std::shared_ptr<NotificationOfferAsker> asker)
{
    // Offered once in a lifetime: a flag already set, or a workspace already gone, ends it.
    if (preferences->boolValue(PreferenceKeys::notificationOnboardingAsked).value_or(false) ||
        !stillOnScreen())
        co_return;
    // Set before anything is shown, so the offer never comes twice, whatever the user does.
    preferences->setBool(PreferenceKeys::notificationOnboardingAsked, true);
    // Checked again right before the dialog: it must not open over a screen that is gone.
    if (!stillOnScreen())
        co_return;
    const bool allow = co_await asker->askToAllowNotifications();
    // Only a yes asks the system, which switches notifications on when it grants them.
    if (allow)
        co_await service.requestPermission();
}

} // namespace quorvel
