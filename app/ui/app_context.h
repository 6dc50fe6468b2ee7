#pragma once

#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/plugin_registry.h"

namespace quorvel {

class Navigator;
class SettingsProvider;
class ThemeProvider;

// What every screen of App may reach: the host's channels, the platform services, the
// one SettingsProvider, the shown theme and the page stack. Handed down explicitly, never global.
struct AppContext {
    toolkit::BinaryMessenger *messenger = nullptr;
    toolkit::PluginRegistry *plugins = nullptr;
    SettingsProvider *settings = nullptr;
    ThemeProvider *theme = nullptr;
    Navigator *navigator = nullptr;
};

} // namespace quorvel
