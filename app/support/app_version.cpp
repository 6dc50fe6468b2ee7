#include "support/app_version.h"

namespace quorvel {

AppVersion::AppVersion(toolkit::BinaryMessenger &messenger)
    : m_channel(messenger, channelName)
{
}

QCoro::Task<QString> AppVersion::getVersionInfo() const
{
    // Copied: the coroutine may outlive this object.
    const toolkit::MethodChannel channel = m_channel;
    QVariant answer;
    try {
        answer = co_await channel.invokeMethod(QStringLiteral("getVersionInfo"));
    } catch (const toolkit::ChannelError &e) {
        // Only the host's own error answer is shown as text; a call that never got an
        // answer is the caller's to handle.
        if (!e.isErrorAnswer())
            throw;
        const QString message = e.message().isValid() ? e.message().toString() : QStringLiteral("null");
        co_return QStringLiteral("Failed to get version info: ") + message;
    }
    if (answer.typeId() != QMetaType::QString)
        throw toolkit::MalformedAnswerError("the version answer is not text");
    co_return answer.toString();
}

} // namespace quorvel
