/*
 * Wires this host's implementations into the registry as factories. Each lambda builds its service
 * only when the registry calls it, so no D-Bus, file or sound setup happens here.
 */
#include "platform/platform_services.h"

#include "platform/canberra_alert_sound.h"
#include "platform/desktop_url_opener.h"
#include "platform/logind_resume_source.h"
#include "platform/settings_preferences.h"
#include "platform/standard_documents_folder.h"
#include "quorvel/toolkit/plugin_registry.h"

namespace quorvel::host {

void registerPlatformServices(toolkit::PluginRegistry &registry)
{
    registry.registerDocumentsFolder([] { return std::make_shared<StandardDocumentsFolder>(); });
    registry.registerPreferences([] { return SettingsPreferences::open(); });
    registry.registerUrlOpener([] { return std::make_shared<DesktopUrlOpener>(); });
    registry.registerAlertSound([] { return std::make_shared<CanberraAlertSound>(); });
    registry.registerClock([] { return std::make_shared<toolkit::SystemClock>(); });
    // Falls back to a silent source when there is no system bus, so a missing bus never makes this
    // factory fail.
    registry.registerSystemResume([] { return createSystemResumeSource(); });
}

} // namespace quorvel::host
