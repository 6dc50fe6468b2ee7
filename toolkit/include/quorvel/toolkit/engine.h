#pragma once

#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "quorvel/toolkit/toolkit_export.h"

class QWidget;

namespace quorvel::toolkit {

// What App receives from the view controller that hosts it.
struct Engine {
    BinaryMessenger &messenger;
    PluginRegistry &plugins;
};

// The one entry App exports (C linkage, so the host resolves it by name at run time).
// It runs App's start-up and returns App's root view, parented to `parent`.
using AppEntryFunction = QWidget *(*)(Engine *engine, QWidget *parent);
inline constexpr const char *appEntrySymbol = "quorvel_app_main";

} // namespace quorvel::toolkit
