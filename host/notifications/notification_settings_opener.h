#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace quorvel::host {

// Opens the desktop's notification settings. Whether it opened is not reported.
class NotificationSettingsOpener {
public:
    virtual ~NotificationSettingsOpener() = default;
    virtual void open() = 0;
};

class NullNotificationSettingsOpener final : public NotificationSettingsOpener {
public:
    void open() override {}
};

// Starts the first known settings tool found on PATH at its notifications page.
class DesktopNotificationSettingsOpener final : public NotificationSettingsOpener {
public:
    struct Tool {
        QString program;
        QStringList arguments;
    };
    void open() override;
    // The command that open() would start; nullopt-like empty program when none is known.
    static Tool findTool();
};

std::unique_ptr<NotificationSettingsOpener> createNotificationSettingsOpener();

} // namespace quorvel::host
