#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/method_channel.h"

namespace quorvel {

// App's client of the host's "app_version" channel.
class AppVersion final {
public:
    static inline const QString channelName = QStringLiteral("app_version");

    explicit AppVersion(toolkit::BinaryMessenger &messenger);

    // The host's version line. An error answer becomes "Failed to get version info: " and
    // its message; any other failure (missing channel or method, an answer that is not
    // text, the channel closed before answering) reaches the caller.
    QCoro::Task<QString> getVersionInfo() const;

private:
    toolkit::MethodChannel m_channel;
};

} // namespace quorvel
