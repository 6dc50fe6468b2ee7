/*
 * Finds a desktop's notification settings tool on PATH and starts it detached, without waiting for
 * it.
 */
#include "notifications/notification_settings_opener.h"

#include <QProcess>
#include <QStandardPaths>

namespace quorvel::host {

DesktopNotificationSettingsOpener::Tool DesktopNotificationSettingsOpener::findTool()
{
    // GNOME, then KDE (Plasma 6 and 5), then Xfce.
    const Tool candidates[] = {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}},
        {QStringLiteral("kcmshell6"), {QStringLiteral("kcm_notifications")}},
        {QStringLiteral("kcmshell5"), {QStringLiteral("kcm_notifications")}},
        {QStringLiteral("xfce4-notifyd-config"), {}},
    };
    // The first candidate found wins, so GNOME is preferred when several are installed. The
    // absolute path found is returned together with the arguments.
    for (const Tool &tool : candidates) {
        const QString found = QStandardPaths::findExecutable(tool.program);
        if (!found.isEmpty())
            return {found, tool.arguments};
    }
    // An empty program means no known tool is installed.
    return {};
}

void DesktopNotificationSettingsOpener::open()
{
    // The lookup runs on every open, so a tool installed after start-up is still found.
    const Tool tool = findTool();
    if (!tool.program.isEmpty())
        QProcess::startDetached(tool.program, tool.arguments);
}

std::unique_ptr<NotificationSettingsOpener> createNotificationSettingsOpener()
{
    return std::make_unique<DesktopNotificationSettingsOpener>();
}

} // namespace quorvel::host
