/*
 * Builds the workspace screen, handing it the plugins, notifications and navigator, plus a
 * settings-page bundle: the context's settings, theme, notifications and messenger, and the
 * plugins' URL opener.
 */
#include "main/workspace_factory.h"

#include "main/navigator.h"
#include "workspace/views/macos_workspace_screen.h"

namespace quorvel {

MacosWorkspaceScreen *createWorkspaceScreen(const AppContext &context)
{
    SettingsPageServices settingsPage;
    settingsPage.settings = context.settings;
    settingsPage.theme = context.theme;
    settingsPage.notifications = context.notifications;
    settingsPage.messenger = context.messenger;
    settingsPage.urls = context.plugins->urlOpenerPtr();
    return new MacosWorkspaceScreen(*context.plugins, *context.notifications, *context.navigator,
                                    std::move(settingsPage));
}

} // namespace quorvel
