#pragma once

#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/plugin_registry.h"

namespace quorvel {

class Navigator;
class NotificationService;
class SettingsProvider;
class ThemeProvider;

// What the root view holds for the screens it builds: the host's channels, the platform
// services, the one SettingsProvider and NotificationService, the shown theme and the page
// stack. Only the root view and its first screens (app/main) take it; a view takes the
// few objects it uses, never the whole context.
struct AppContext {
    toolkit::BinaryMessenger *messenger = nullptr;
    toolkit::PluginRegistry *plugins = nullptr;
    SettingsProvider *settings = nullptr;
    NotificationService *notifications = nullptr;
    ThemeProvider *theme = nullptr;
    Navigator *navigator = nullptr;
};

} // namespace quorvel
