#pragma once

namespace quorvel::toolkit {
class PluginRegistry;
}

namespace quorvel::host {

// Registers this OS's implementations of App's platform services. A service that fails
// is reported on the console; the rest still register.
void registerPlatformServices(toolkit::PluginRegistry &registry);

} // namespace quorvel::host
